// The desktop's opener: its answer by exit status, its output kept from ours,
// and the opener service's report of an address nothing could open.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/desktop.h"
#include "scene_fixture.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

// PATH holds only a folder with the given xdg-open (or none) while it lives.
class FakeOpener {
 public:
  explicit FakeOpener(const std::string& script) {
    if (const char* path = std::getenv("PATH")) saved_ = path;
    if (!script.empty()) {
      const auto file = folder_.path() / "xdg-open";
      std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
      std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    // The folder comes first, so the fake is found before an xdg-open installed in /usr/bin.
    setenv("PATH", (folder_.path().string() + ":/bin:/usr/bin").c_str(), 1);
    // With no script the system folders must go as well, or an installed xdg-open would still be
    // found and start.
    if (script.empty()) setenv("PATH", folder_.path().c_str(), 1);
  }
  // The body runs before folder_ is destroyed, so PATH stops naming the folder before the folder
  // object goes.
  ~FakeOpener() { setenv("PATH", saved_.c_str(), 1); }

 private:
  testing::TempFolder folder_;
  std::string saved_;
};

TEST(OpenerProcess, AnswersByItsExitStatusAndItsOutputNeverReachesOurs) {
  Log log;
  log.setQuiet(true);
  struct Case {
    const char* what;
    const char* script;
    bool opened;
  };
  for (const Case& c : {Case{"a handler opened it", "exit 0", true},
                        Case{"no handler installed", "echo \"xdg-open: no method available for $1\" >&2; echo out; exit 3", false}}) {
    SCOPED_TRACE(c.what);
    FakeOpener fake(c.script);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Both captures are already on: a child that inherited our stdout or stderr would write into
    // them, and the second case writes to both.
    auto process = OpenerProcess::start("https://example.invalid/thola", log);
    ASSERT_TRUE(process);
    EXPECT_EQ(process->wait(), c.opened);
    // The exit status is kept after wait() has collected it, so asking again gives the same
    // answer.
    EXPECT_EQ(process->finished(), c.opened);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  FakeOpener none("");
  EXPECT_FALSE(OpenerProcess::start("https://example.invalid/thola", log)) << "no opener installed";
}

class DesktopOpenerTest : public testing::SceneTest {
 protected:
  DesktopOpener opener{scheduler, log, [this](const std::string& url) { failed.push_back(url); }};
  std::vector<std::string> failed;
};

TEST_F(DesktopOpenerTest, ReportsWhatNothingCouldOpenAndStopsAskingOnceAnswered) {
  // Waits for the opener's end without taking its status: the service reaps it.
  const auto ended = [] {
    siginfo_t info{};
    // Blocks until a child ends. P_ALL takes any child, so the opener must be the only one running
    // here.
    return waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) == 0;
  };
  {
    FakeOpener fake("exit 4");
    opener.open("file:///tmp/pictures");
    // Waiting inside the block keeps the fake and its PATH in place until the script has run.
    ASSERT_TRUE(ended());
  }
  EXPECT_TRUE(failed.empty()) << "not before it is asked";
  // The child has ended, but its failure is reported only once the scheduler's time moves on.
  seconds(0.3);
  EXPECT_EQ(failed, (std::vector<std::string>{"file:///tmp/pictures"}));
  EXPECT_EQ(opener.running(), 0u);
  {
    FakeOpener none("");
    opener.open("https://example.invalid/more");
  }
  // No seconds() comes before this check: with no child to wait for, open() itself must report the
  // failure.
  EXPECT_EQ(failed.size(), 2u) << "no opener at all: said at once";
  {
    FakeOpener fake("exit 0");
    opener.open("https://example.invalid/rate");
    ASSERT_TRUE(ended());
  }
  seconds(0.3);
  // The count stays at the two earlier failures, since a successful open adds nothing.
  EXPECT_EQ(failed.size(), 2u) << "opened";
  EXPECT_EQ(opener.running(), 0u);
}

}  // namespace
}  // namespace platform
