// Screen changes (deferred, destroying the old screen and its popups, keeping
// the persistent layer) and toasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/finger.h"
#include "platform/toasts.h"
#include "scene_fixture.h"

namespace platform {
namespace {

using testing::SceneTest;

// A screen root that logs its life, like a screen with a class-wide Inst.
struct LoggedScreen : Element {
  LoggedScreen(Scene& scene, std::string name, std::vector<std::string>& events)
      : Element(scene, name), events_(events) {
    events_.push_back("make " + name);
  }
  ~LoggedScreen() override { events_.push_back("end " + this->name()); }
  std::vector<std::string>& events_;
};

// Declared before the scene so the log outlives the screens that write to it.
struct EventLog {
  std::vector<std::string> events;
};

class Screens : public EventLog, public SceneTest {
 protected:
  Screens() {
    for (const char* name : {"Splash", "Dashboard"}) {
      scene.screens().registerScreen(name, [this, n = std::string(name)](Scene& s) {
        return std::make_unique<LoggedScreen>(s, n, events);
      });
    }
  }
};

TEST_F(Screens, LoadIsDeferredAndReplacesTheWholeScreen) {
  scene.screens().load("Splash");
  EXPECT_EQ(scene.screens().current(), "");
  frame();
  ASSERT_EQ(scene.screens().current(), "Splash");
  Element* splash = scene.screens().currentRoot();
  ASSERT_NE(splash, nullptr);

  // A popup with running work, and a button that changes the screen.
  auto& popup = splash->add<LoggedScreen>("popup", events);
  bool popupWorkRan = false;
  popup.after(0.5, [&] { popupWorkRan = true; });
  auto& go = popup.add<Button>("play");
  go.setOnClick([&] {
    scene.screens().load("Dashboard");
    EXPECT_EQ(scene.screens().current(), "Splash") << "still the old screen inside the handler";
  });
  auto& kept = scene.persistentLayer().add<LoggedScreen>("kept", events);

  ASSERT_EQ(fingerTap(scene.input(), go), "");
  frame();
  EXPECT_EQ(scene.screens().current(), "Dashboard");
  seconds(1);
  EXPECT_FALSE(popupWorkRan);
  EXPECT_EQ(events, (std::vector<std::string>{"make Splash", "make popup", "make kept", "end Splash",
                                              "end popup", "make Dashboard"}))
      << "the old screen is gone before the new one is made";
  EXPECT_EQ(scene.persistentLayer().find("kept"), &kept);
  EXPECT_EQ(scene.screenLayer().childCount(), 1u);
}

using ToastTest = SceneTest;

TEST_F(ToastTest, ToastsAreRecordedShownInTurnAndTimedInRealTime) {
  Toasts& toasts = scene.toasts();
  scheduler.setTimeScale(5);  // a sped-up match must not shorten them
  seconds(1);
  scene.showToast("Please check your internet connection!", 2);
  scene.showToast("2500 chips added to your account.", 3);
  ASSERT_EQ(toasts.history().size(), 2u);
  EXPECT_EQ(toasts.history()[1].text, "2500 chips added to your account.");
  EXPECT_EQ(toasts.history()[1].duration, 3);
  EXPECT_NEAR(toasts.history()[0].time, 1.0, 1e-6);
  EXPECT_EQ(toasts.showing(), "Please check your internet connection!");
  EXPECT_TRUE(toasts.activeInHierarchy());
  seconds(1.9);
  EXPECT_EQ(toasts.showing(), "Please check your internet connection!");
  seconds(0.2);
  EXPECT_EQ(toasts.showing(), "2500 chips added to your account.") << "3 is the short duration too";
  seconds(2.1);
  EXPECT_EQ(toasts.showing(), "");
  EXPECT_FALSE(toasts.activeInHierarchy());
}

TEST(ToastDurations, ValuesMapToShortOrLong) {
  struct Row {
    int value;
    double seconds;
  };
  for (const Row row : {Row{2, 2.0}, Row{3, 2.0}, Row{0, 2.0}, Row{1, 3.5}}) {
    EXPECT_DOUBLE_EQ(Toasts::secondsFor(row.value), row.seconds) << row.value;
  }
}

}  // namespace
}  // namespace platform
