// The lobby's share button opens our own share sheet: the text with the store
// link, the icon, copying the text and opening the icon's folder; however long
// the store link, the sheet's texts stay inside its panel.
#include "game_harness.h"
#include "platform/affine.h"
#include "platform/text.h"
#include "screens/share_sheet.h"

namespace {

class ShareSheetTest : public GameHarness {};

TEST_F(ShareSheetTest, TheLobbysShareOpensTheSheetWithTheTextAndTheIconsFolder) {
  startInLobby();
  run("tap share\nwait 0.6");
  ASSERT_NE(ShareSheet::Inst, nullptr);
  EXPECT_EQ(ShareSheet::Inst->text(), gs().shareText() + gs().getShareRateUrl());
  EXPECT_EQ(ShareSheet::Inst->file(), std::filesystem::path(gs().iconPath()));
  run("tap copyText");
  // Headless there is no clipboard; the sheet says so instead of claiming a copy.
  EXPECT_EQ(toasts().back().text, "The clipboard is not available here.");
  run("tap openFolder");
  EXPECT_EQ(state()["openedUrls"].back(),
            "file://" + std::filesystem::path(gs().iconPath()).parent_path().string());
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

TEST_F(ShareSheetTest, TheTextAndTheStoreLinkStayInsideThePanelHoweverLong) {
  struct Case {
    const char* what;
    std::string text, link;
    bool whole;  // shown whole, or cut with an ellipsis
  };
  std::string words;
  for (int i = 0; i < 200; ++i) words += "word ";
  const std::string query =
      "https://play.google.com/store/apps/details?id=com.thola.cards&referrer=utm_source%3Dshare%26utm_medium%3Dlobby"
      "%26utm_campaign%3Dwinter_holidays_2026";
  const std::vector<Case> cases = {
      {"the default store page", GameConfig{}.shareText, GameConfig{}.androidAppLink, true},
      {"a page with a long query", GameConfig{}.shareText, query, true},
      {"one word without separators", GameConfig{}.shareText, "https://" + std::string(60, 'w'), true},
      {"a link longer than four lines", GameConfig{}.shareText, "https://" + std::string(400, 'w'), false},
      {"a text of a thousand characters", words, query, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start how;
    how.backend = platform::PlatformOptions::Backend::Offscreen;
    how.config.shareText = c.text;
    how.config.androidAppLink = c.link;
    startInLobby(how);
    run("tap share\nwait 0.6");
    ASSERT_NE(ShareSheet::Inst, nullptr);
    const platform::Element& body = *ShareSheet::Inst->_rect;
    const auto* copy = ShareSheet::Inst->find("copyText");
    ASSERT_NE(copy, nullptr);
    const float buttonsTop = copy->position().y + copy->size().y / 2;
    for (const char* name : {"subject", "message", "link"}) {
      const auto* text = ShareSheet::Inst->findAs<platform::Text>(name);
      ASSERT_NE(text, nullptr) << name;
      ExpectInsidePanel(body, *text);
      EXPECT_GT(text->position().y - text->measuredSize().y / 2, buttonsTop) << name << " runs into the buttons";
    }
    // Broken into lines for the eye only: every character is there (or as
    // many as fit, then "..."), and the text is shared whole.
    std::string shown = ShareSheet::Inst->findAs<platform::Text>("link")->text();
    std::erase(shown, '\n');
    if (c.whole) {
      EXPECT_EQ(shown, c.link);
    } else {
      ASSERT_GT(shown.size(), 3u);
      EXPECT_EQ(shown.substr(shown.size() - 3), "...");
      EXPECT_EQ(c.link.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    }
    EXPECT_EQ(ShareSheet::Inst->text(), c.text + c.link);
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
                        Case{"?ref=utm%3Dshare%26lobby", "?ref=utm\n%3Dshare\n%26lobby"},
                        Case{"", ""}}) {
    EXPECT_EQ(BreakAddress(c.address, 100, measure), c.lines) << c.address;
  }
}

}  // namespace
