// The lobby's share button opens our own share sheet: the text with the store
// link, the icon, copying the text and opening the icon's folder; however long
// the store link, the sheet's texts stay inside its panel.
#include "game_harness.h"
#include "lobby/share_sheet.h"
#include "platform/affine.h"
#include "platform/text.h"

namespace {

class ShareSheetTest : public GameHarness {};

TEST_F(ShareSheetTest, TheLobbysShareOpensTheSheetWithTheTextAndTheIconsFolder) {
  startInLobby();
  run("tap share\nwait 0.6");
  ASSERT_NE(ShareSheet::Inst, nullptr);
  EXPECT_EQ(ShareSheet::Inst->text(), gs()._shareTxt + gs().getShareRateUrl());
  EXPECT_EQ(ShareSheet::Inst->file(), std::filesystem::path(gs().GameIconPath));
  run("tap copyText");
  // Headless there is no clipboard; the sheet says so instead of claiming a copy.
  EXPECT_EQ(toasts().back().text, "The clipboard is not available here.");
  run("tap openFolder");
  EXPECT_EQ(state()["openedUrls"].back(),
            "file://" + std::filesystem::path(gs().GameIconPath).parent_path().string());
  run("tap close\nwait 0.6");
  EXPECT_EQ(ShareSheet::Inst, nullptr);
}

// The ink of a left-aligned text, in the body's units, lies inside the body
// less its rim.
void ExpectInsidePanel(const platform::Element& body, const platform::Text& text) {
  SCOPED_TRACE(text.name() + ": " + text.text());
  const platform::Vec2 ink = text.measuredSize();
  const platform::Vec2 box = text.size();
  const platform::Affine toWorld = text.worldTransform();
  const float inner = 24;
  for (platform::Vec2 corner : {platform::Vec2{-box.x / 2, ink.y / 2}, platform::Vec2{-box.x / 2 + ink.x, -ink.y / 2}}) {
    const platform::Vec2 p = body.worldToLocal(toWorld.apply(corner));
    EXPECT_LE(std::abs(p.x), body.size().x / 2 - inner) << p.x;
    EXPECT_LE(std::abs(p.y), body.size().y / 2 - inner) << p.y;
  }
  EXPECT_LE(ink.x, box.x);
}

TEST_F(ShareSheetTest, TheStoreLinkStaysInsideThePanelHoweverLong) {
  struct Case {
    const char* what;
    std::string link;
  };
  const std::vector<Case> cases = {
      {"the default store page", GameConfig{}.androidAppLink},
      {"a page with a long query",
       "https://play.google.com/store/apps/details?id=com.thola.cards&referrer=utm_source%3Dshare%26utm_medium%3Dlobby"
       "%26utm_campaign%3Dwinter_holidays_2026"},
      {"one word without separators", "https://" + std::string(120, 'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start how;
    how.backend = platform::PlatformOptions::Backend::Offscreen;
    how.config.androidAppLink = c.link;
    startInLobby(how);
    run("tap share\nwait 0.6");
    ASSERT_NE(ShareSheet::Inst, nullptr);
    const platform::Element& body = *ShareSheet::Inst->_rect;
    for (const char* name : {"subject", "message", "link"}) {
      const auto* text = ShareSheet::Inst->findAs<platform::Text>(name);
      ASSERT_NE(text, nullptr) << name;
      ExpectInsidePanel(body, *text);
    }
    // Broken into lines for the eye only: every character is there, and shared whole.
    std::string shown = ShareSheet::Inst->findAs<platform::Text>("link")->text();
    std::erase(shown, '\n');
    EXPECT_EQ(shown, c.link);
    EXPECT_EQ(ShareSheet::Inst->text(), gs()._shareTxt + c.link);
    stop();
  }
}

TEST(ShareSheetAddress, BreaksAfterSeparatorsAndCutsWhatCannotFit) {
  // Ten units a character, lines of at most 100.
  const auto measure = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
  struct Case {
    std::string address, lines;
  };
  for (const Case& c : {Case{"http://a/b", "http://a/b"},
                        Case{"https://play.example/store?id=com.x", "https://\nplay.\nexample/\nstore?id=\ncom.x"},
                        Case{"abcdefghijklmnopqrstu", "abcdefghij\nklmnopqrst\nu"},
                        Case{"", ""}}) {
    EXPECT_EQ(BreakAddress(c.address, 100, measure), c.lines) << c.address;
  }
}

}  // namespace
