/*
 * Checks where the data and asset folders are found and how files are written and read. The folder
 * tests compare paths, while the write tests replace a file and read it back, once with success
 * and once with the write blocked. Each test that writes to the disk works in a temporary folder
 * of its own.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Files, DataDirOverrideIsCreated) {
  testing::TempFolder folder;
  const fs::path wanted = folder / "a" / "b";
  EXPECT_EQ(dataDir(wanted), wanted);
  EXPECT_TRUE(fs::is_directory(wanted));
}

TEST(Files, AssetsDirFollowsTheEnvironment) {
  const char* before = std::getenv("THOLA_ASSETS");
  // Copied, since setenv() may invalidate the pointer that getenv() returned.
  const std::string saved = before ? before : "";
  setenv("THOLA_ASSETS", "/some/where", 1);
  EXPECT_EQ(assetsDir(), fs::path("/some/where"));
  unsetenv("THOLA_ASSETS");
  EXPECT_EQ(assetsDir().filename(), "assets");
  if (before) setenv("THOLA_ASSETS", saved.c_str(), 1);
}

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemp) {
  testing::TempFolder folder;
  const fs::path file = folder / "data.bin";
  ASSERT_TRUE(writeFileAtomic(file, std::string_view("first version, longer")));
  // Shorter than the first text, so leftover bytes of it would show.
  ASSERT_TRUE(writeFileAtomic(file, std::string_view("second")));
  EXPECT_EQ(readFile(file).value(), "second");
  EXPECT_FALSE(fs::exists(atomicTempPath(file)));

  // The length is given because the leading zero byte would otherwise end the text.
  const std::string binary("\0\1\2\xff", 4);
  ASSERT_TRUE(writeFileAtomic(file, binary));
  EXPECT_EQ(readFile(file).value(), binary);
  EXPECT_FALSE(readFile(folder / "missing").has_value());
}

TEST(Files, FailedAtomicWriteKeepsTheOldFile) {
  testing::TempFolder folder;
  Log log;
  log.setQuiet(true);
  const fs::path file = folder / "data.txt";
  ASSERT_TRUE(writeFileAtomic(file, std::string_view("old")));
  EXPECT_FALSE(writeFileAtomic(folder / "no-folder" / "x.txt", std::string_view("y"), &log));
  EXPECT_TRUE(log.contains("cannot write"));
  fs::create_directory(atomicTempPath(file));  // blocks the temp file
  EXPECT_FALSE(writeFileAtomic(file, std::string_view("new"), &log));
  EXPECT_EQ(readFile(file).value(), "old");
}

}  // namespace
}  // namespace platform
