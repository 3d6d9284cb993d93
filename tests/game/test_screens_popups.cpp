// Settings, rate-us and the rules pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cards/ui/rules_script.h"
#include "game_harness.h"
#include "lobby/rate_us.h"
#include "lobby/setting_ui.h"
#include "platform/datetime.h"
#include "platform/prefs.h"
#include "platform/text.h"
#include "screens/alert_ui.h"

namespace {

// Settings, rate-us and the rules pages are opened from a lobby and driven by script taps or by
// direct calls to their handlers. The tests step the game's time by small amounts to look at a
// popup on both sides of an animation's end. The two helpers read the number of sounds played and
// the names of the open popups, which the tests compare before and after a press.
class PopupTest : public GameHarness {
 protected:
  int64_t clicks() { return plat().audio().playedCount(); }
  platform::Json popups() { return state()["popups"]; }
};

TEST_F(PopupTest, SettingsShowTheVersionAndFlipTheSwitches) {
  startInLobby();
  run("tap settings\nwait 0.6\nexpect-text Version: 1.0");
  EXPECT_EQ(popups(), platform::Json::array({"SettingUI"}));
  ASSERT_NE(SettingUI::Inst, nullptr);
  auto& s = *SettingUI::Inst;
  // Picture 0 is the switch's "on" look and picture 1 its "off" look; the vibration switch uses
  // the same pair.
  EXPECT_EQ(s.soundOnOff->picture(), s.sounds[0]);
  run("tap vibrate");
  EXPECT_FALSE(gs().vibrationOn());
  EXPECT_EQ(s.viabrateOnOff->picture(), s.sounds[1]);
  // Nothing is stored until the global save.
  EXPECT_FALSE(plat().prefs().hasKey("vibrate"));
  run("pause");
  EXPECT_EQ(plat().prefs().getInt("vibrate", 1), 0);
}

TEST_F(PopupTest, TheClickPlaysWithTheSoundSettingBeforeThePress) {
  startInLobby();
  run("tap settings\nwait 0.6");
  // A difference is compared because opening the settings may already have played sounds.
  const auto before = clicks();
  run("tap sound");
  EXPECT_FALSE(gs().soundOn());
  EXPECT_EQ(clicks(), before + 1);  // switching off still clicks
  run("tap sound");
  EXPECT_TRUE(gs().soundOn());
  EXPECT_EQ(clicks(), before + 1);  // switching on does not
  EXPECT_EQ(SettingUI::Inst->soundOnOff->picture(), SettingUI::Inst->sounds[0]);
}

TEST_F(PopupTest, SettingsCloseWithBackAndTheBackKey) {
  startInLobby();
  run("tap settings\nwait 0.6\ntap back");
  advance(0.45);
  EXPECT_EQ(popups().size(), 1u);  // still shrinking
  // The two steps bracket the end of the closing: the popup is there at 0.45 s and gone by 0.55 s.
  advance(0.1);
  EXPECT_EQ(popups().size(), 0u);
  run("tap settings\nwait 0.6\nback\nwait 0.6");
  EXPECT_EQ(popups().size(), 0u);
}

TEST_F(PopupTest, RateUsStarsAndSubmit) {
  startInLobby();
  gs().rateUsPrefeb(PopupParent(scene()));
  advance(0.6);
  auto& r = *RateUs::Inst;
  // The handler takes a zero-based index and lights every star up to it: index 0 gives one star,
  // index 4 gives five. A lower choice later reduces the count, as star2 does with three.
  r.OnStarClick(0);
  EXPECT_EQ(r.litStars(), 1);
  r.OnStarClick(4);
  EXPECT_EQ(r.litStars(), 5);
  run("tap star2");
  EXPECT_EQ(r.litStars(), 3);
  // Choosing stars stores nothing; the key appears with the submit.
  EXPECT_FALSE(plat().prefs().hasKey("rate"));
  run("tap submit");
  EXPECT_EQ(plat().prefs().getInt("rate"), 1);
  const auto when = platform::LocalDateTime::parse(plat().prefs().getString("rateDate"));
  ASSERT_TRUE(when.has_value());
  EXPECT_EQ(when->year, 2026);
  EXPECT_EQ(state()["openedUrls"].back(), gs().getShareRateUrl());
  EXPECT_TRUE(logged("no browser in this run"));
  EXPECT_EQ(popups(), platform::Json::array({"RateUs"}));  // stays open
  run("tap close");
  advance(0.25);
  EXPECT_EQ(popups().size(), 1u);
  advance(0.1);
  EXPECT_EQ(popups().size(), 0u);
}

class RulesTest : public PopupTest {
 protected:
  // Returns while the opening animation is still running, so callers that need a settled screen
  // must advance about 0.6 s first. The reference is good only while the popup exists.
  RulesScript& open() {
    startInLobby();
    run("tap settings\nwait 0.6\ntap help");
    return *RulesScript::Inst;
  }
  // A negative dx drags to the left and asks for the next page, a positive one for the previous
  // page. The 0.3 s afterwards lets the turn finish before the page is read.
  void swipe(float dx) {
    plat().input().injectDrag({0, 0}, {dx, 0});
    advance(0.3);
  }
};

TEST_F(RulesTest, SwipesDuringTheOpeningAreIgnoredAndShortOnesDoNotTurn) {
  RulesScript& r = open();
  ASSERT_TRUE(r.isANim);
  swipe(-300);  // still opening for the first 0.3 s of it
  EXPECT_EQ(r.page, 0);
  advance(0.3);
  ASSERT_FALSE(r.isANim);
  // A drag of 100 is too short to turn a page, while 200 is enough.
  swipe(-100);
  EXPECT_EQ(r.page, 0);
  swipe(-200);
  EXPECT_EQ(r.page, 1);
  // Five pages make four steps, so the scroll value is page / 4: page 1 gives 0.25 and page 4
  // gives 1.0.
  EXPECT_NEAR(r.sb->value(), 0.25f, 1e-4);
  swipe(200);
  EXPECT_EQ(r.page, 0);
  swipe(200);  // nothing before the first page
  EXPECT_EQ(r.page, 0);
}

TEST_F(RulesTest, ButtonsTurnWithinTheFivePagesAndDotsFollow) {
  RulesScript& r = open();
  advance(0.6);
  const auto before = clicks();
  // On the first page the back arrow is hidden; the button's handler alone does nothing but click.
  EXPECT_FALSE(r.find("back")->active());
  EXPECT_TRUE(r.find("next")->active());
  r.OnHelpBtnClick("back");
  EXPECT_EQ(r.page, 0);
  EXPECT_EQ(clicks(), before + 1);
  // Each turn is given 0.25 s to finish before the next tap; four turns lead from page 0 to page
  // 4.
  for (int i = 0; i < 4; ++i) run("tap next\nwait 0.25");
  EXPECT_EQ(r.page, 4);
  EXPECT_FALSE(r.find("next")->active()) << "no next arrow on the last page";
  EXPECT_TRUE(r.find("back")->active());
  // The handler is called directly because the hidden arrow cannot be tapped; it has to keep the
  // page within range by itself.
  r.OnHelpBtnClick("next");
  EXPECT_EQ(r.page, 4);
  EXPECT_NEAR(r.sb->value(), 1.0f, 1e-4);
  EXPECT_EQ(r.Rounds[4]->color(), r.roundClr[1]);
  EXPECT_EQ(r.Rounds[0]->color(), r.roundClr[0]);
  run("expect-text Winning\ntap back\nwait 0.25");
  EXPECT_EQ(r.page, 3);
}

TEST_F(RulesTest, TheBackKeyClosesIt) {
  open();
  advance(0.6);
  run("back\nwait 0.6");
  EXPECT_EQ(RulesScript::Inst, nullptr);
  // The rules were opened from the settings, so the back key must remove just the top popup and
  // leave the settings open.
  EXPECT_EQ(popups(), platform::Json::array({"SettingUI"}));
}

TEST_F(RulesTest, EveryPageExplainsInWordsAndCards) {
  RulesScript& r = open();
  advance(0.6);
  int cards = 0;
  // visit walks the whole tree under the container, so the cards of all pages are counted, not
  // just those of the page in view.
  r.rendContainer->visit([&](platform::Element& e) { cards += e.name() == "card" ? 1 : 0; });
  EXPECT_GE(cards, 10);
  std::vector<std::string> texts;
  r.rendContainer->visit([&](platform::Element& e) {
    if (auto* t = dynamic_cast<platform::Text*>(&e)) texts.push_back(t->text());
  });
  for (const char* title : {"The Goal", "The Opening", "Follow Suit", "Thola!", "Winning"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << title;
}

// Each caption under a page's picture fits inside the picture's felt, with room to spare.
TEST_F(RulesTest, EveryCaptionFitsInsideItsPicture) {
  RulesScript& r = open();
  advance(0.6);
  int captions = 0;
  // Each felt is the starting point: its sibling texts are its captions, and their horizontal
  // positions are measured against half of the felt's width.
  r.rendContainer->visit([&](platform::Element& e) {
    if (e.name() != "felt") return;
    const float half = e.size().x / 2;
    for (const auto& child : e.parent()->children()) {
      const auto* t = dynamic_cast<const platform::Text*>(child.get());
      if (!t) continue;
      ++captions;
      // The reach is the distance from the middle to the text's outer edge. A text 200 wide placed
      // at x = 30 reaches 130, which needs a felt at least 292 wide to keep the margin of 16.
      const float reach = std::abs(t->position().x) + t->measuredSize().x / 2;
      EXPECT_LE(reach, half - 16) << "\"" << t->text() << "\" reaches " << reach << " of " << half;
    }
  });
  // Without a minimum count the test would pass when no felt or caption was found at all.
  EXPECT_GE(captions, 8);
}

}  // namespace
