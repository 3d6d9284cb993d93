/*
 * Checks how the game finds its folders and reads, replaces and appends to files, using real
 * files, links, pipes and folders on disk. Writes go to a temporary name beside the target, which
 * the tests occupy with a folder or a link to see what then happens to the real file. Reads are
 * tried on things that would block or never end, so a watchdog guards those steps. Apart from the
 * test of the assets folder, which changes the environment and puts it back, the tests work inside
 * their own temporary folder.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"
#include "test_temp_folder.h"
#include "watchdog.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Files, DataDirOverrideIsCreated) {
  testing::TempFolder folder;
  // Neither level exists yet, so the parent has to be created too.
  const fs::path wanted = folder / "a" / "b";
  EXPECT_EQ(dataDir(wanted), wanted);
  EXPECT_TRUE(fs::is_directory(wanted));
}

TEST(Files, AssetsDirFollowsTheEnvironment) {
  const char* before = std::getenv("THOLA_ASSETS");
  // The value is copied first, because setenv may invalidate the pointer that getenv returned.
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
  // The second text is shorter on purpose: writing over the old bytes in place would leave the
  // tail of the first one behind.
  ASSERT_TRUE(writeFileAtomic(file, std::string_view("second")));
  EXPECT_EQ(readFile(file).value(), "second");
  EXPECT_FALSE(fs::exists(atomicTempPath(file)));

  // The length is given because the text starts with a zero byte, where a plain C string would
  // end.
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

// Everything the game reads goes through readFile: only a regular file, and
// only up to the reader's cap. A FIFO must be refused at once, never waited on.
TEST(Files, OnlyARegularFileWithinItsCapIsRead) {
  testing::TempFolder folder;
  writeFileAtomic(folder / "small.json", std::string_view("{}"));
  writeFileAtomic(folder / "large.json", std::string(5000, ' '));
  // Opening a FIFO to read normally blocks until a writer comes, and none ever does here.
  ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0644), 0);
  // The link leads to a device that never reaches an end of file, so the answer must depend on
  // what the link points at.
  fs::create_symlink("/dev/zero", folder / "zero.json");
  fs::create_directory(folder / "folder.json");
  struct Case {
    const char* name;
    bool read;
    const char* why;
  };
  const Case cases[] = {
      {"small.json", true, ""},
      {"large.json", false, "over the cap of 4096 bytes"},
      {"missing.json", false, "missing"},
      {"fifo.json", false, "not a regular file"},
      {"zero.json", false, "not a regular file"},
      {"folder.json", false, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::Watchdog watchdog(std::string("reading ") + c.name);
    std::string why;
    const auto text = readFile(folder / c.name, 4096, &why);
    EXPECT_EQ(text.has_value(), c.read);
    EXPECT_EQ(why, c.why);
    const ReadableFile file(folder / c.name);
    // ReadableFile is given no cap, so large.json opens here although readFile refused its 5000
    // bytes.
    EXPECT_EQ(static_cast<bool>(file), c.read || std::string(c.name) == "large.json");
  }
  EXPECT_EQ(readFile(folder / "small.json", 2).value(), "{}");  // exactly at the cap
}

// A link put where the game writes is never written through: appends and
// atomic writes replace it, and what it pointed at stays as it was.
TEST(Files, WritesNeverGoThroughALink) {
  testing::TempFolder folder;
  const fs::path target = folder / "target.txt";
  writeFileAtomic(target, std::string_view("precious"));

  fs::create_symlink(target, folder / "events.jsonl");
  EXPECT_TRUE(appendToFile(folder / "events.jsonl", "line\n"));
  EXPECT_EQ(readFile(target).value(), "precious");
  EXPECT_FALSE(fs::is_symlink(folder / "events.jsonl"));
  // The first append put a regular file in place of the link, so this one must add to that file
  // and not replace it again.
  EXPECT_TRUE(appendToFile(folder / "events.jsonl", "more\n"));
  EXPECT_EQ(readFile(folder / "events.jsonl").value(), "line\nmore\n");

  const fs::path saved = folder / "saved.json";
  // Here the link sits at the temporary name, where a plain open for writing would overwrite
  // target.txt.
  fs::create_symlink(target, atomicTempPath(saved));
  EXPECT_TRUE(writeFileAtomic(saved, std::string_view("new")));
  EXPECT_EQ(readFile(target).value(), "precious");
  EXPECT_EQ(readFile(saved).value(), "new");

  ASSERT_EQ(::mkfifo((folder / "fifo.log").c_str(), 0644), 0);
  const testing::Watchdog watchdog("appending to a FIFO");
  // Opening a FIFO to write can block while nobody reads it, so the append has to fail without
  // waiting.
  EXPECT_FALSE(appendToFile(folder / "fifo.log", "x\n"));
}

}  // namespace
}  // namespace platform
