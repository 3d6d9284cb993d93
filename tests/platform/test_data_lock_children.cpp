// The programs the game starts (the desktop's opener for a link, the file
// chooser) must not inherit the data folder's lock: one that outlives the game
// would keep the next start out of its own folder. Nor another's pipe; and the
// chooser is asked for the files of the request's type.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/data_lock.h"
#include "platform/desktop.h"
#include "platform/file_chooser.h"
#include "scene_fixture.h"
#include "test_temp_folder.h"
#include "watchdog.h"

namespace platform {
namespace {

// Fake xdg-open and zenity that wait on a pipe until the test lets them end;
// PATH and DISPLAY point at them while the fixture lives.
class LockAndChildren : public testing::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(gate().c_str(), 0600), 0);
    for (const char* name : {"xdg-open", "zenity"}) fakeProgram(name, "");
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
    setenv("PATH", (programs_.path().string() + ":/bin:/usr/bin").c_str(), 1);
    setenv("DISPLAY", ":thola-test", 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    if (savedDisplay_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", savedDisplay_.c_str(), 1);
    }
  }
  std::filesystem::path gate() const { return programs_.path() / "gate"; }
  // A fake that runs `first` (a line of sh) and then waits at the gate.
  void fakeProgram(const std::string& name, const std::string& first) {
    const auto file = programs_.path() / name;
    std::ofstream(file) << "#!/bin/sh\n" << first << "\nexec cat '" << gate().string() << "' >/dev/null\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  // A FIFO a fake writes its report into; reading it waits for the fake.
  std::filesystem::path reportPipe(const std::string& name) {
    const auto path = programs_.path() / (name + ".report");
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  static std::string readReport(const std::filesystem::path& path) {
    testing::Watchdog watchdog("reading " + path.filename().string());
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Lets a waiting child read the end of its pipe and exit.
  void openGate() {
    const int fd = ::open(gate().c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  }

  testing::TempFolder data_;

 private:
  testing::TempFolder programs_;
  std::string savedPath_, savedDisplay_;
};

TEST_F(LockAndChildren, AnOpenerStillRunningWhenTheGameEndsHoldsNoLock) {
  std::unique_ptr<OpenerProcess> opener;
  {
    DataFolderLock game(data_.path());
    ASSERT_TRUE(game.held()) << game.problem();
    opener = OpenerProcess::start("https://example.invalid/thola", log);
    ASSERT_TRUE(opener);
  }
  DataFolderLock next(data_.path());
  EXPECT_TRUE(next.held()) << next.problem();
  openGate();
  opener->wait();
}

TEST_F(LockAndChildren, AFileChooserStillOpenWhenTheGameEndsHoldsNoLock) {
  PictureSources sources(scheduler, log, /*desktopChooser=*/true);
  sources.showInGamePicker = [](const PictureSources::Request&) { ADD_FAILURE() << "the desktop chooser did not start"; };
  std::optional<std::filesystem::path> picked = std::filesystem::path("unanswered");
  {
    DataFolderLock game(data_.path());
    ASSERT_TRUE(game.held()) << game.problem();
    sources.pickImage("Choose a picture", "image/*", [&](std::optional<std::filesystem::path> p) { picked = p; });
  }
  DataFolderLock next(data_.path());
  EXPECT_TRUE(next.held()) << next.problem();
  sources.answer(std::nullopt);  // ends the chooser
  EXPECT_EQ(picked, std::nullopt);
}

// The chooser's pipe is the game's own: a program started while the chooser is
// open (here the opener for a link) must not hold its read end, or the game
// would never see the chooser's end of file while that program runs.
TEST_F(LockAndChildren, AProgramStartedWhileTheChooserIsOpenGetsNoEndOfItsPipe) {
  const auto chooserReport = reportPipe("zenity"), openerReport = reportPipe("xdg-open");
  fakeProgram("zenity", "p=$(readlink /proc/$$/fd/1); echo \"$p\" >'" + chooserReport.string() + "'");
  fakeProgram("xdg-open", "ls -l /proc/$$/fd/ >'" + openerReport.string() + "'");
  PictureSources sources(scheduler, log, /*desktopChooser=*/true);
  sources.showInGamePicker = [](const PictureSources::Request&) { ADD_FAILURE() << "the desktop chooser did not start"; };
  sources.pickImage("Choose a picture", "image/*", [](std::optional<std::filesystem::path>) {});
  std::string chooserPipe = readReport(chooserReport);
  while (!chooserPipe.empty() && chooserPipe.back() == '\n') chooserPipe.pop_back();
  ASSERT_TRUE(chooserPipe.starts_with("pipe:[")) << chooserPipe;

  auto opener = OpenerProcess::start("https://example.invalid/thola", log);
  ASSERT_TRUE(opener);
  const std::string openerFiles = readReport(openerReport);
  EXPECT_NE(openerFiles.find("/dev/null"), std::string::npos) << openerFiles;
  EXPECT_EQ(openerFiles.find(chooserPipe), std::string::npos) << openerFiles;

  sources.answer(std::nullopt);  // ends the chooser
  openGate();
  opener->wait();
}

TEST_F(LockAndChildren, TheChooserOffersTheFilesOfTheRequestedTypeOnly) {
  struct Case {
    const char* mimeType;
    const char* report;
    const char* filter;
  };
  for (const Case c : {Case{"image/png", "png", "--file-filter=Pictures | *.png *.PNG"},
                       Case{"image/*", "any", "--file-filter=Pictures | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG"}}) {
    const auto report = reportPipe(std::string("zenity-") + c.report);
    fakeProgram("zenity", "for a in \"$@\"; do echo \"$a\"; done >'" + report.string() + "'");
    PictureSources sources(scheduler, log, /*desktopChooser=*/true);
    sources.showInGamePicker = [](const PictureSources::Request&) { ADD_FAILURE() << "the desktop chooser did not start"; };
    sources.pickImage("Select a PNG image", c.mimeType, [](std::optional<std::filesystem::path>) {});
    const std::string args = readReport(report);
    EXPECT_NE(args.find("--title=Select a PNG image\n"), std::string::npos) << args;
    EXPECT_NE(args.find(std::string(c.filter) + "\n"), std::string::npos) << args;
    sources.answer(std::nullopt);
  }
}

}  // namespace
}  // namespace platform
