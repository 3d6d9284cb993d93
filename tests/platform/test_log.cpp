/*
 * Checks a Log against real files in a temporary folder, comparing what is on disk with the recent
 * lines held in memory. Each Log is given its file by setFile, whose result tells whether it could
 * be opened, and then takes lines through info, warn and error.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Log, WritesTimedLevelLinesToFileAndKeepsRecentOnes) {
  testing::TempFolder folder;
  Log log(3);
  log.setQuiet(true);
  // A fixed clock lets the whole file be compared to the letter. The lines kept in memory carry
  // the level but not this time.
  log.setTimeSource([] { return std::string("12.500"); });
  ASSERT_TRUE(log.setFile(folder / "thola.log"));
  log.info("first");
  log.warn("second");
  log.error("third");
  log.info("fourth");
  log.closeFile();

  EXPECT_EQ(readFile(folder / "thola.log").value(),
            "[12.500] INFO first\n[12.500] WARN second\n[12.500] ERROR third\n[12.500] INFO fourth\n");
  // Only the last three stay in memory, oldest first.
  EXPECT_EQ(std::vector<std::string>(log.recent().begin(), log.recent().end()),
            (std::vector<std::string>{"WARN second", "ERROR third", "INFO fourth"}));
  EXPECT_TRUE(log.contains("third"));
  // The fourth line pushed the oldest out of memory, so contains misses it although the file still
  // has it.
  EXPECT_FALSE(log.contains("first"));
}

TEST(Log, AppendsAcrossRunsAndStartsAfreshWhenTooLarge) {
  testing::TempFolder folder;
  const fs::path file = folder / "thola.log";
  {
    Log log;
    log.setQuiet(true);
    ASSERT_TRUE(log.setFile(file));
    log.info("run one");
  }
  {
    Log log;
    log.setQuiet(true);
    ASSERT_TRUE(log.setFile(file));
    log.info("run two");
  }
  const std::string both = readFile(file).value();
  EXPECT_NE(both.find("run one"), std::string::npos);
  EXPECT_NE(both.find("run two"), std::string::npos);

  // The temporary stream closes at the end of this statement, so the file is already past
  // kMaxFileBytes, by the length of the first two lines, when setFile meets it.
  std::ofstream(file, std::ios::app) << std::string(Log::kMaxFileBytes, 'x');
  Log log;
  log.setQuiet(true);
  ASSERT_TRUE(log.setFile(file));
  log.info("run three");
  // Read while the log still has the file open, so the line must be on disk without a closeFile.
  const std::string fresh = readFile(file).value();
  EXPECT_LT(fresh.size(), 100u);
  EXPECT_NE(fresh.find("run three"), std::string::npos);
  // The previous log is kept once, so the last run before a problem stays readable.
  EXPECT_NE(readFile(folder / "thola.log.old").value_or("").find("run two"), std::string::npos);
}

// A thola.log that is a link is replaced by the log's own file: lines never
// reach what the link pointed at.
TEST(Log, NeverAppendsThroughALink) {
  testing::TempFolder folder;
  const fs::path target = folder / "elsewhere.txt";
  std::ofstream(target) << "untouched";
  fs::create_symlink(target, folder / "thola.log");
  Log log;
  log.setQuiet(true);
  ASSERT_TRUE(log.setFile(folder / "thola.log"));
  log.info("a line");
  log.closeFile();
  EXPECT_EQ(readFile(target).value(), "untouched");
  EXPECT_FALSE(fs::is_symlink(folder / "thola.log"));
  EXPECT_NE(readFile(folder / "thola.log").value().find("a line"), std::string::npos);
}

TEST(Log, UnopenableFileLeavesStandardErrorLogging) {
  testing::TempFolder folder;
  Log log;
  log.setQuiet(true);
  EXPECT_FALSE(log.setFile(folder / "no" / "such" / "thola.log"));
  log.warn("still kept");
  EXPECT_TRUE(log.contains("still kept"));
}

}  // namespace
}  // namespace platform
