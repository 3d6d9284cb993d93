#include "platform/data_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

// Both locks live in this process, so the refusal must name our own pid.
TEST(DataFolderLock, OneHolderAtATimeAndTheSecondIsToldWho) {
  testing::TempFolder folder;
  {
    DataFolderLock first(folder.path());
    ASSERT_TRUE(first.held()) << first.problem();
    DataFolderLock second(folder.path());
    EXPECT_FALSE(second.held());
    EXPECT_NE(second.problem().find("in use by another Thola (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.problem();
  }
  EXPECT_TRUE(DataFolderLock(folder.path()).held());  // released with its holder
}

TEST(DataFolderLock, AKilledHolderLeavesNoLockBehind) {
  testing::TempFolder folder;
  // The holder has to be a real process, as only its death by signal skips the destructor.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock lock(folder.path());
    ::raise(SIGKILL);  // no destructor, no clean-up
    ::_exit(lock.held() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The file outlives the child, so its mere presence must not count as a lock.
  EXPECT_TRUE(std::filesystem::exists(folder / DataFolderLock::kFileName));
  DataFolderLock after(folder.path());
  EXPECT_TRUE(after.held()) << after.problem();
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileSaysWhy) {
  DataFolderLock lock("/nonexistent/thola-folder");
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(lock.inUse());
  EXPECT_NE(lock.problem().find("cannot be locked"), std::string::npos);
}

// A thola.lock that is a link is replaced by a lock file of the game's own:
// the file it pointed at is neither locked nor truncated to the process id.
TEST(DataFolderLock, ALinkInItsPlaceIsReplacedAndItsTargetKept) {
  testing::TempFolder folder;
  const auto target = folder / "precious.txt";
  ASSERT_TRUE(writeFileAtomic(target, std::string_view("keep me")));
  std::filesystem::create_symlink(target, folder / DataFolderLock::kFileName);
  DataFolderLock lock(folder.path());
  EXPECT_TRUE(lock.held()) << lock.problem();
  EXPECT_EQ(readFile(target).value(), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(folder / DataFolderLock::kFileName));
  EXPECT_EQ(readFile(folder / DataFolderLock::kFileName).value(), std::to_string(::getpid()) + "\n");
}

// The last holder's id (here a longer one) is written over and cut to the
// new holder's: the file holds exactly its process id.
TEST(DataFolderLock, TheFileHoldsTheHoldersIdAlone) {
  testing::TempFolder folder;
  ASSERT_TRUE(writeFileAtomic(folder / DataFolderLock::kFileName, std::string_view("123456789012345\n")));
  DataFolderLock lock(folder.path());
  ASSERT_TRUE(lock.held()) << lock.problem();
  EXPECT_EQ(readFile(folder / DataFolderLock::kFileName).value(), std::to_string(::getpid()) + "\n");
  DataFolderLock second(folder.path());
  EXPECT_NE(second.problem().find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
      << second.problem();
}

}  // namespace
}  // namespace platform
