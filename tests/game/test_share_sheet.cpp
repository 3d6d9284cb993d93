// The lobby's share button opens our own share sheet: the text with the store
// link, the icon, copying the text and opening the icon's folder.
#include "game_harness.h"
#include "lobby/share_sheet.h"

namespace {

class ShareSheetTest : public GameHarness {};

TEST_F(ShareSheetTest, TheLobbysShareOpensTheSheetWithTheTextAndTheIconsFolder) {
  startInLobby();
  run("tap share\nwait 0.6");
  ASSERT_NE(ShareSheet::Inst, nullptr);
  EXPECT_EQ(ShareSheet::Inst->text(), gs()._shareTxt + gs().getShareRateUrl());
  run("tap copyText");
  // Headless there is no clipboard; the sheet says so instead of claiming a copy.
  EXPECT_EQ(toasts().back().text, "The clipboard is not available here.");
  run("tap openFolder");
  EXPECT_EQ(state()["openedUrls"].back(),
            "file://" + std::filesystem::path(gs().GameIconPath).parent_path().string());
  run("tap close\nwait 0.6");
  EXPECT_EQ(ShareSheet::Inst, nullptr);
}

}  // namespace
