// The profile popup in the running game: the name editor, a picture from the
// gallery (the in-game picker answered by `choose-file` or a tap), the camera's
// failure path, and pictures that must be refused.
#include <sys/stat.h>

#include "../platform/jpeg_scan_bomb.h"
#include "../platform/test_temp_folder.h"
#include "../platform/watchdog.h"
#include "game_harness.h"
#include "lobby/dashboard.h"
#include "lobby/picture_picker.h"
#include "lobby/profile_script.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/text_input.h"

namespace {

// A picture of w x h: left half red, right half blue, a green centre column.
void writePicture(const std::filesystem::path& file, int w, int h) {
  platform::Picture p("p", w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.setPixel(x, y, x == w / 2 ? platform::Rgba8{0, 255, 0, 255}
                                  : (x < w / 2 ? platform::Rgba8{255, 0, 0, 255} : platform::Rgba8{0, 0, 255, 255}));
  ASSERT_TRUE(platform::writePng(p, file));
}

class GameProfile : public GameHarness {
 protected:
  void SetUp() override {
    setenv("THOLA_PICTURES_DIR", pictures.path().c_str(), 1);
    startInLobby();
    run("tap profile\nwait 0.6");
    ASSERT_TRUE(ProfileScript::Inst);
  }
  void TearDown() override { unsetenv("THOLA_PICTURES_DIR"); }
  std::shared_ptr<platform::Picture> stored() {
    const auto bytes = platform::readFile(gs().profilePicturePath());
    if (!bytes) return nullptr;
    return platform::decodeImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
                                 "stored");
  }

  platform::testing::TempFolder pictures;
};

TEST_F(GameProfile, NameEditorCommitsWhatWasTypedAndRefreshesTheLobby) {
  run("tap editName\ntap save");  // twice without typing: unchanged
  EXPECT_EQ(gs()._profileInfo.myInfo->username, "Guest");
  run("tap editName\ntype Ada\ntap save");  // the whole name was selected: typing replaces it
  EXPECT_EQ(gs()._profileInfo.myInfo->username, "Ada");
  EXPECT_EQ(Dashboard::Inst->NameText->text(), "Ada");
  EXPECT_EQ(ProfileScript::Inst->NameText->text(), "Ada");
  run("tap editName\ntype \"Ada Lovelace the Great\"\ntap save");  // the field holds 16 characters
  EXPECT_EQ(gs()._profileInfo.myInfo->username, "Ada Lovelace the");
  run("tap close\nwait 0.6");
  EXPECT_FALSE(ProfileScript::Inst);
}

// Sixteen W's fill the field (it says so) and are shown cut with an
// ellipsis where they do not fit; the stored name stays whole.
TEST_F(GameProfile, ALongNameFillsTheFieldAndIsShownWithAnEllipsis) {
  run("tap editName\ntype WWWWWWWWWWWWWWWWWW");
  auto* field = ProfileScript::Inst->findAs<platform::TextInput>("nameField");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->full());
  run("tap save");
  EXPECT_EQ(gs()._profileInfo.myInfo->username, "WWWWWWWWWWWWWWWW");
  for (auto* name : {Dashboard::Inst->NameText, ProfileScript::Inst->NameText}) {
    EXPECT_EQ(name->text(), "WWWWWWWWWWWWWWWW");
    EXPECT_TRUE(name->shownText().ends_with("...")) << name->shownText();
  }
  run("tap editName\ntype Ada\ntap save");
  EXPECT_EQ(Dashboard::Inst->NameText->shownText(), "Ada") << "a name that fits is shown whole";
}

TEST_F(GameProfile, AGalleryPictureIsCroppedScaledSavedAndShownEverywhere) {
  writePicture(pictures / "holiday.png", 400, 200);
  run("tap picEdit\ntap gallery");
  ASSERT_TRUE(PicturePickerUI::Inst);
  ASSERT_EQ(PicturePickerUI::Inst->files().size(), 1u);
  run("choose-file " + (pictures / "holiday.png").string() + "\nwait 0.6");
  EXPECT_FALSE(PicturePickerUI::Inst);
  auto shown = gs().profilePicture();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width(), ProfileScript::kPictureSize);
  EXPECT_EQ(shown->height(), ProfileScript::kPictureSize);
  // The centre square of a 400 x 200: red on the left, blue on the right.
  EXPECT_EQ(shown->pixel(4, 64).r, 255);
  EXPECT_EQ(shown->pixel(123, 64).b, 255);
  // Round for its round frames: the corners are see-through, the middle is not.
  const int last = ProfileScript::kPictureSize - 1;
  for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}, {10, 10}}) EXPECT_EQ(shown->pixel(x, y).a, 0);
  EXPECT_EQ(shown->pixel(64, 64).a, 255);
  EXPECT_EQ(shown->pixel(64, 1).a, 255);
  EXPECT_EQ(Dashboard::Inst->ProfilePic->picture(), shown);
  EXPECT_EQ(ProfileScript::Inst->ProfilePic->picture(), shown);
  auto file = stored();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->width(), ProfileScript::kPictureSize);
  EXPECT_EQ(file->pixel(0, 0).a, 0) << "saved round, so it loads round";
  EXPECT_FALSE(std::filesystem::exists(platform::atomicTempPath(gs().profilePicturePath())));
  // The next start shows it too.
  run("quit");
  startInLobby();
  ASSERT_TRUE(gs().profilePicture());
  EXPECT_EQ(gs().profilePicture()->width(), ProfileScript::kPictureSize);
}

TEST_F(GameProfile, TheInGamePickerAnswersByTapAndCancels) {
  writePicture(pictures / "a.png", 64, 64);
  run("tap picEdit\ntap gallery\ntap cancel\nwait 0.6");
  EXPECT_FALSE(PicturePickerUI::Inst);
  EXPECT_NE(gs().profilePicture()->width(), 64);
  run("tap picEdit\ntap gallery\ntap file0\nwait 0.6");
  EXPECT_EQ(gs().profilePicture()->width(), 64);
}

// Fourteen pictures: the picker opens at the first, and the wheel and a drag
// over the list bring the last into view, where a click takes it.
TEST_F(GameProfile, TheInGamePickerOpensAtItsTopAndScrollsToTheLast) {
  for (int i = 0; i < 14; ++i) writePicture(pictures / ("p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png"), 48 + i, 48 + i);
  run("tap picEdit\ntap gallery\nwait 0.6");
  ASSERT_TRUE(PicturePickerUI::Inst);
  auto* list = PicturePickerUI::Inst->find("pictures");
  ASSERT_TRUE(list);
  const auto inView = [&](const std::string& row) {
    auto* e = list->find(row);
    const float top = e->localToWorld({0, e->size().y / 2}).y, bottom = e->localToWorld({0, -e->size().y / 2}).y;
    return top <= list->localToWorld({0, list->size().y / 2}).y + 0.5f &&
           bottom >= list->localToWorld({0, -list->size().y / 2}).y - 0.5f;
  };
  EXPECT_TRUE(inView("file0"));
  EXPECT_TRUE(inView("file3"));
  EXPECT_FALSE(inView("file13"));
  auto& input = scene().input();
  const platform::Vec2 centre = list->worldPosition();
  for (int i = 0; i < 20; ++i) input.injectWheel(centre, -1);
  EXPECT_TRUE(inView("file13")) << "the wheel reaches the end";
  EXPECT_FALSE(inView("file0"));
  for (int i = 0; i < 3; ++i) input.injectDrag(centre + platform::Vec2{0, 150}, centre + platform::Vec2{0, -150}, 6);
  EXPECT_TRUE(inView("file0")) << "dragged back to the top";
  for (int i = 0; i < 20; ++i) input.injectWheel(centre, -1);
  input.injectTap(list->find("file13")->worldPosition());
  advance(0.6);
  EXPECT_FALSE(PicturePickerUI::Inst);
  EXPECT_EQ(gs().profilePicture()->width(), 61) << "the last picture, chosen by a click where it shows";
}

// The gallery asks for "image/png" under its title "Select a PNG image": it
// offers the PNG files of the folder only, whatever the case of their ending.
TEST_F(GameProfile, TheGalleryOffersOnlyThePngPicturesItsTitleAsksFor) {
  for (const char* name : {"a.png", "b.jpg", "c.JPEG", "d.PNG", "e.jpeg"}) writePicture(pictures / name, 32, 32);
  run("tap picEdit\ntap gallery\nwait 0.6");
  ASSERT_TRUE(PicturePickerUI::Inst);
  run("expect-text \"Select a PNG image\"");
  std::vector<std::string> offered;
  for (const auto& file : PicturePickerUI::Inst->files()) offered.push_back(file.filename().string());
  EXPECT_EQ(offered, (std::vector<std::string>{"a.png", "d.PNG"}));
}

// The right column reads as one: its rows start at one left edge, and the
// level bar, the statistics boxes and the Edit button end at one right edge.
TEST_F(GameProfile, TheRightColumnsRowsShareTheirEdges) {
  auto edges = [](const char* name) {
    const auto* e = ProfileScript::Inst->find(name);
    EXPECT_NE(e, nullptr) << name;
    if (!e) return std::pair{0.0f, 0.0f};
    return std::pair{e->localToWorld(e->size() * -0.5f).x, e->localToWorld(e->size() * 0.5f).x};
  };
  const float left = edges("NameText").first, right = edges("wonBox").second;
  for (const char* name : {"chipIcon", "levelCaption", "progressFrame", "playedBox"})
    EXPECT_NEAR(edges(name).first, left, 0.5f) << name;
  for (const char* name : {"progressFrame", "editName"}) EXPECT_NEAR(edges(name).second, right, 0.5f) << name;
  EXPECT_LE(edges("NameText").second, edges("editName").first - 10) << "the name keeps clear of its button";
}

TEST_F(GameProfile, TheCameraReportsNoneAndNothingChanges) {
  const auto before = gs().profilePicture();
  const auto bytesBefore = platform::readFile(gs().profilePicturePath());
  run("tap picEdit\ntap camera\nwait 0.2");
  EXPECT_EQ(gs().profilePicture(), before);
  EXPECT_EQ(platform::readFile(gs().profilePicturePath()), bytesBefore);
  EXPECT_EQ(toasts().back().text, "No camera found on this device.");
  EXPECT_TRUE(logged("Permission result: Granted"));
  EXPECT_NE(line("choose-file /tmp/x.png"), "");  // no picker is waiting
}

TEST_F(GameProfile, PicturesThatMustBeRefusedLeaveEverythingAsItWas) {
  const auto before = gs().profilePicture();
  const auto bytesBefore = platform::readFile(gs().profilePicturePath());
  ASSERT_TRUE(platform::writeFileAtomic(pictures / "notes.png", std::string_view("not a picture at all")));
  // A PNG header claiming 20000 x 20000, with nothing behind it.
  const unsigned char bomb[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(platform::writeFileAtomic(pictures / "bomb.png", std::span<const uint8_t>(bomb, sizeof bomb)));
  // A progressive JPEG of 20,000 scans (a "scan bomb"), and a FIFO where a picture should be.
  ASSERT_TRUE(platform::writeFileAtomic(pictures / "scans.jpg", platform::testing::jpegScanBomb(512, 20000)));
  ASSERT_EQ(::mkfifo((pictures / "fifo.png").c_str(), 0644), 0);
  const platform::testing::Watchdog watchdog("picking a FIFO or a scan bomb as the profile picture");
  for (const char* name : {"notes.png", "bomb.png", "missing.png", "scans.jpg", "fifo.png"}) {
    run("tap picEdit\ntap gallery");
    run(std::string("choose-file ") + (pictures / name).string() + "\nwait 0.6");
    EXPECT_EQ(gs().profilePicture(), before) << name;
    EXPECT_EQ(platform::readFile(gs().profilePicturePath()), bytesBefore) << name;
    EXPECT_TRUE(logged("Couldn't load texture from " + (pictures / name).string())) << name;
  }
  EXPECT_TRUE(logged("more than 100 scans"));
}

}  // namespace
