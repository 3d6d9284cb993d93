// Two games on one data folder: the second says so and ends with status 3;
// the first plays on undisturbed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "../platform/test_temp_folder.h"
#include "run_binary.h"
#include "app/data_folder_guard.h"

namespace {

// A headless game reading its script from a pipe, so it runs (holding its
// data folder) for as long as the test keeps the pipe open.
class RunningGame {
 public:
  explicit RunningGame(const std::string& dataDir) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(THOLA_BINARY, THOLA_BINARY, "--headless", "--offline", "--data-dir", dataDir.c_str(), "--script", "-",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toGame_ = in[1];
    fromGame_ = ::fdopen(out[0], "r");
  }
  ~RunningGame() {
    end();
    if (fromGame_) std::fclose(fromGame_);
  }

  // Sends a line and returns the next line the game prints (blocks until then).
  std::string ask(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(toGame_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
    std::array<char, 65536> buf{};
    return std::fgets(buf.data(), buf.size(), fromGame_) ? std::string(buf.data()) : std::string();
  }
  // Closes the script (the game saves and ends); its exit status.
  int end() {
    if (pid_ <= 0) return -1;
    if (toGame_ >= 0) ::close(toGame_);
    toGame_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    end();
  }

 private:
  pid_t pid_ = -1;
  int toGame_ = -1;
  FILE* fromGame_ = nullptr;
};

using Outcome = testbin::Run;
using testbin::thola;

TEST(DataFolderInUse, ASecondGameSaysSoAndExitsThree) {
  platform::testing::TempFolder dir;
  const auto data = (dir / "data").string();
  RunningGame first(data);
  ASSERT_NE(first.ask("until-screen Dashboard 10\nstate").find("\"screen\":\"Dashboard\""), std::string::npos);

  const Outcome second = thola("--headless --offline --data-dir " + data);
  EXPECT_EQ(second.status, kDataFolderInUseStatus);
  EXPECT_NE(second.out.find("is in use by another Thola (process "), std::string::npos) << second.out;

  // The first game still runs and saves normally.
  EXPECT_NE(first.ask("state").find("\"screen\":\"Dashboard\""), std::string::npos);
  EXPECT_EQ(first.end(), 0);
  EXPECT_EQ(thola("--headless --offline --data-dir " + data).status, 0);
}

TEST(DataFolderInUse, AGameKilledMidRunNeverBlocksTheNextStart) {
  platform::testing::TempFolder dir;
  const auto data = (dir / "data").string();
  RunningGame first(data);
  ASSERT_NE(first.ask("until-screen Dashboard 10\nstate").find("\"screen\""), std::string::npos);
  first.kill();
  const Outcome next = thola("--headless --offline --data-dir " + data);
  EXPECT_EQ(next.status, 0) << next.out;
}

}  // namespace

namespace {

// A folder that cannot hold the lock file (read-only, or its thola.lock a
// folder, as here: root writes into read-only folders) is no second game: it
// ends with a status of its own, not the "in use" one.
TEST(DataFolderInUse, AFolderThatCannotBeLockedExitsFourNotThree) {
  platform::testing::TempFolder dir;
  const auto data = dir / "data";
  std::filesystem::create_directories(data / platform::DataFolderLock::kFileName);
  const Outcome r = thola("--headless --offline --data-dir " + data.string());
  EXPECT_EQ(r.status, kDataFolderUnusableStatus) << r.out;
  EXPECT_NE(r.out.find("cannot be locked"), std::string::npos) << r.out;
}

}  // namespace
