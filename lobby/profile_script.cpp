/*
 * Shows the player's profile and changes the name and the picture. SetProfiledata fills the view
 * from GS, and OnEditButtonClick takes the buttons of the main panel by name. A new picture goes
 * from the chooser through TakePicture or PickImage to OnImagePath, is loaded and cut round by
 * LoadProfilePicture, and is put to use and saved by usePicture. The answers to these requests
 * come later, so those callbacks check alive_ before they touch the screen. Changes to name or
 * picture are written to GS first and then passed on by refreshLobby.
 */
#include "lobby/profile_script.h"
#include "lobby/statistics_ui.h"

#include <algorithm>
#include <cmath>

#include "lobby/dashboard.h"
#include "platform/button.h"
#include "platform/file_chooser.h"
#include "platform/files.h"
#include "platform/image_header.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "progression/level_manager.h"
#include "services/leaderboard_manager.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

ProfileScript* ProfileScript::Inst = nullptr;

namespace {

constexpr Vec2 kBody{860, 540};
constexpr float kLeftX = -250;
// The right column's rows share these edges: the name, chips, level, its bar
// and the two statistics boxes start at the left one, and the bar, the
// boxes and the Edit button end at the right one.
constexpr float kColumnLeft = -80;
constexpr float kColumnRight = 370;
// The column is 450 wide, so two boxes of 210 leave a gap of 30 between them.
constexpr float kStatBoxWidth = 210;

// Returns the value's text and not the box, so that the caller can name it and SetProfiledata can
// fill it. It reads "0" until then.
platform::Text& statBox(platform::Element& body, const char* name, const char* caption, Vec2 at) {
  auto& box = ui::MakePanel(body, name, {kStatBoxWidth, 104}, ui::PanelStyle::Dark);
  box.setPosition(at);
  auto& label = ui::MakeLabel(box, caption, 19, pal::kMuted, true);
  label.setPosition({0, 24});
  auto& value = ui::MakeLabel(box, "0", 32, pal::kGold, true);
  value.setPosition({0, -16});
  return value;
}

// The picture sits in round frames (lobby, profile, seats): the corners of
// the square go transparent, with a one-pixel soft edge, so none shows past
// the ring. Kept so in profilepic.png, which then loads round as well.
void cutToCircle(platform::Picture& picture) {
  // The shorter side sets the radius, so the circle fits whole even in a picture that is not
  // square.
  const float r = static_cast<float>(std::min(picture.width(), picture.height())) / 2;
  const float cx = static_cast<float>(picture.width()) / 2, cy = static_cast<float>(picture.height()) / 2;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // The distance is taken from the middle of the pixel, hence the half added to both
      // coordinates. Without it the circle would sit half a pixel off.
      const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      // With r = 50 a pixel at distance 49.5 is fully covered, one at 50 half and one at 50.5 not
      // at all. The clamp keeps the inside at 1 and the corners at 0.
      const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      if (cover >= 1) continue;
      auto px = picture.pixel(x, y);
      // The alpha is multiplied and not replaced, so parts that were already transparent stay so.
      // The colour is left alone.
      px.a = static_cast<uint8_t>(std::lround(px.a * cover));
      picture.setPixel(x, y, px);
    }
}

}  // namespace

// Reads, checks, crops and rounds one picture, or returns null with the reason in *why if the
// caller gave one. It works on its arguments alone and touches neither the scene nor GS, because
// OnImagePath may run it on a decoder thread. Keep it so. The checks go from cheap to costly, and
// the pixels are decoded only after the size limits have passed.
std::shared_ptr<platform::Picture> LoadProfilePicture(const std::filesystem::path& path, int side, std::string* why,
                                                      platform::Log* log) {
  // The reasons are sentence parts: usePicture puts them after "That picture cannot be used: ".
  auto fail = [why](std::string reason) -> std::shared_ptr<platform::Picture> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  // Opened without waiting on it: a FIFO or a device is refused, never read.
  const platform::ReadableFile file(path);
  if (!file) return fail("cannot be read");
  if (file.size() > platform::kMaxPictureFileBytes) return fail("file too large");
  platform::FileStream in(file);
  // Only the header is needed for the dimensions, so a small file that claims huge ones is turned
  // away before memory is taken for its pixels.
  const auto header = platform::readImageHeader(in);
  if (!header) return fail("not a PNG or JPEG picture");
  // The sides are tested on their own first, then their product in 64 bits, so the multiplication
  // cannot overflow.
  if (header->width > platform::kMaxPictureSide || header->height > platform::kMaxPictureSide ||
      static_cast<int64_t>(header->width) * header->height > platform::kMaxPicturePixels)
    return fail("picture too large (" + std::to_string(header->width) + " x " + std::to_string(header->height) + ")");
  // The limit is given again for the read itself, as the size was taken earlier and a file can
  // grow in between.
  const auto content = file.readAll(platform::kMaxPictureFileBytes);
  if (!content) return fail("cannot be read");
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(content->data()), content->size());
  auto decoded = platform::decodeImage(data, "profile_pic", log);
  if (!decoded) return fail("damaged picture");
  // The centre square, then down to the profile size.
  const int w = decoded->width(), h = decoded->height(), s = std::min(w, h);
  // The crop is centred: 640 x 480 gives s = 480, x0 = 80 and y0 = 0, so 80 columns are dropped on
  // both sides. An odd remainder loses its extra column or row at the far end.
  const int x0 = (w - s) / 2, y0 = (h - s) / 2;
  const auto src = decoded->pixels();
  std::vector<uint8_t> square(static_cast<size_t>(s) * static_cast<size_t>(s) * 4);
  for (int y = 0; y < s; ++y) {
    // Skips y0 + y whole source rows and x0 pixels, four bytes each. In the 640 x 480 case row 2
    // starts at byte (2 * 640 + 80) * 4 = 5440.
    const auto* row = src.data() + (static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(x0)) * 4;
    std::copy(row, row + static_cast<size_t>(s) * 4, square.begin() + static_cast<std::ptrdiff_t>(y) * s * 4);
  }
  auto cropped = std::make_shared<platform::Picture>("profile_pic", s, s, std::move(square));
  auto fitted = platform::scaledToFit(cropped, side);
  // Cut after the scaling, so the soft edge is one pixel wide at the final size. The cut works in
  // place, which disturbs nobody, as the pixels were made in this function.
  cutToCircle(*fitted);
  fitted->setName("profile_pic");
  fitted->setPivot({0.5f, 0.5f});
  return fitted;
}

ProfileScript::ProfileScript(platform::Scene& scene) : PopupScreen(scene, "ProfileScript", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Profile", 380);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnEditButtonClick(n); });

  // Left: the picture in its ring, and the button that changes it.
  auto& glow = ui::MakePicture(body, "picGlow", "ui/glow", {300, 300});
  glow.setPosition({kLeftX, 60});
  glow.setOpacity(0.5f);
  // Added between the glow and the ring, so that the ring lies over the picture's edge.
  ProfilePic = &body.add<platform::Image>("ProfilePic");
  ProfilePic->setSize({190, 190});
  ProfilePic->setPosition({kLeftX, 60});
  auto& ring = ui::MakePicture(body, "picRing", "ui/seat_frame", {224, 224});
  ring.setPosition({kLeftX, 60});
  auto& picEdit = ui::MakeButton(body, "picEdit", "Change Picture", ui::ButtonStyle::Blue, {250, 64});
  picEdit.setPosition({kLeftX, -100});
  picEdit.setOnClick([this](const std::string& n) { OnEditButtonClick(n); });

  // Right: the name with its editor, chips, level, statistics.
  NameText = &ui::MakeLabel(body, "", 36, pal::kCream, true);
  NameText->setName("NameText");
  NameText->setAlign(platform::TextAlign::Left);
  NameText->setSize({320, 46});
  NameText->setEllipsis(true);
  NameText->setPosition({kColumnLeft + 160, 150});
  // Takes the same place as NameText. showEditor shows one of the two, and likewise either Edit or
  // Save, which also share a spot.
  NameInput = &body.add<platform::TextInput>("nameField", 28);
  NameInput->setSize({320, 54});
  NameInput->setPosition({kColumnLeft + 160, 150});
  NameInput->setMaxLength(16);
  NameInput->setPlaceholder("Your name");
  NameInput->setOnSubmit([this](const std::string&) {
    // "nameEdit" is a toggle. A submit that arrives while the field is hidden would open the
    // editor instead of closing it, hence the test.
    if (NameInput->active()) OnEditButtonClick("nameEdit");
  });
  auto& edit = ui::MakeButton(body, "editName", "Edit", ui::ButtonStyle::Gold, {110, 54});
  // Half of the 110 width is 55, which puts the right edge on kColumnRight. Save repeats the same
  // numbers.
  edit.setPosition({kColumnRight - 55, 150});
  edit.setOnClick([this] { OnEditButtonClick("nameEdit"); });
  editButton_ = &edit;
  auto& save = ui::MakeButton(body, "save", "Save", ui::ButtonStyle::Green, {110, 54});
  save.setPosition({kColumnRight - 55, 150});
  save.setOnClick([this] { OnEditButtonClick("nameEdit"); });
  saveButton_ = &save;

  auto& coin = ui::MakePicture(body, "chipIcon", "ui/coin", {34, 34});
  coin.setPosition({kColumnLeft + 17, 92});
  ChipsText = &ui::MakeLabel(body, "", 30, pal::kGold, true);
  ChipsText->setName("ChipsText");
  ChipsText->setAlign(platform::TextAlign::Left);
  ChipsText->setSize({300, 40});
  // The coin covers -80 to -46. This text is 300 wide around x = 110, so its left edge is at -40,
  // 6 units after the coin.
  ChipsText->setPosition({kColumnLeft + 190, 92});

  auto& levelCaption = ui::MakeLabel(body, "LEVEL", 18, pal::kMuted, true);
  levelCaption.setAlign(platform::TextAlign::Left);
  levelCaption.setSize({100, 24});
  levelCaption.setName("levelCaption");
  levelCaption.setPosition({kColumnLeft + 50, 40});
  levelText = &ui::MakeLabel(body, "1", 26, pal::kGold, true);
  levelText->setName("levelText");
  levelText->setAlign(platform::TextAlign::Left);
  levelText->setSize({80, 30});
  levelText->setPosition({kColumnLeft + 110, 40});
  // Drawn at half scale, so its rim keeps the lobby bar's thickness.
  const Vec2 barSize{(kColumnRight - kColumnLeft) * 2, 44};
  // The centre between the column edges is 145. The bar is 900 wide at half scale, so 450 on
  // screen, and reaches exactly from -80 to 370.
  const Vec2 barAt{(kColumnLeft + kColumnRight) / 2, 6};
  auto& frame = body.add<platform::Image>("progressFrame", ui::UiPicture(body, "ui/progress_frame"));
  frame.setBorders({24, 24, 24, 24});
  frame.setSize(barSize);
  frame.setScale(0.5f);
  frame.setPosition(barAt);
  ProgressBar = &body.add<platform::Image>("ProgressBar", ui::UiPicture(body, "ui/progress_fill"));
  ProgressBar->setBorders({24, 24, 24, 24});
  ProgressBar->setSize(barSize);
  ProgressBar->setScale(0.5f);
  ProgressBar->setPosition(barAt);
  ProgressBar->setFill(platform::Image::Fill::Horizontal);

  GamePlayText = &statBox(body, "playedBox", "GAMES PLAYED", {kColumnLeft + kStatBoxWidth / 2, -80});
  GamePlayText->setName("GamePlayText");
  GameWonText = &statBox(body, "wonBox", "GAMES WON", {kColumnRight - kStatBoxWidth / 2, -80});
  GameWonText->setName("GameWonText");

  auto& statistics = ui::MakeButton(body, "statistics", "Statistics", ui::ButtonStyle::Blue, {250, 64});
  statistics.setPosition({kLeftX, -kBody.y / 2 + 60});
  statistics.setOnClick([this](const std::string& n) { OnEditButtonClick(n); });
  auto& store = ui::MakeButton(body, "store", "Get More Chips", ui::ButtonStyle::Gold, {300, 68});
  store.setPosition({(kColumnLeft + kColumnRight) / 2, -kBody.y / 2 + 60});
  store.setOnClick([this](const std::string& n) { OnEditButtonClick(n); });

  // Built after the rest of the body, so the chooser lies over it. The calls that follow rely on
  // this order: showEditor needs the field and both buttons, the back key handler needs
  // ProfileSelectPopup, and SetProfiledata needs the texts and the bar.
  buildChooser();
  showEditor(false);
  setOnBack([this] {
    // The back key closes one layer at a time: first the chooser if it is open, and only then the
    // profile.
    if (ProfileSelectPopup->active()) {
      OnProfileSelectUIClick("cancel");
    } else {
      OnEditButtonClick("close");
    }
  });
  SetProfiledata();
}

ProfileScript::~ProfileScript() {
  // Leaves Inst alone when a later profile screen has already put itself there.
  if (Inst == this) Inst = nullptr;
}

void ProfileScript::buildChooser() {
  ProfileSelectPopup = &_rect->add<platform::Element>("ProfileSelectPopup");
  ProfileSelectPopup->setSize(kBody);
  auto& shade = ProfileSelectPopup->add<platform::Image>("shade", nullptr, platform::Color::rgba8(4, 10, 8, 170));
  shade.setSize(kBody);
  shade.setCornerRadius(24);
  shade.setAcceptsPointer(true);  // the profile behind stays untouched while choosing
  auto& panel = ui::MakePanel(*ProfileSelectPopup, "chooser", {460, 300});
  auto& title = ui::MakeLabel(panel, "Choose a picture", 30, pal::kGold, true);
  title.setPosition({0, 100});
  const struct {
    const char* name;
    const char* label;
    ui::ButtonStyle style;
    Vec2 at;
  } buttons[] = {{"camera", "Camera", ui::ButtonStyle::Blue, {-105, 10}},
                 {"gallery", "Gallery", ui::ButtonStyle::Green, {105, 10}},
                 {"cancel", "Cancel", ui::ButtonStyle::Grey, {0, -92}}};
  // The three buttons pass on their own name, so an entry added to the table also needs a branch
  // in OnProfileSelectUIClick. Without one it would just close the chooser, as "cancel" does.
  for (const auto& b : buttons) {
    auto& button = ui::MakeButton(panel, b.name, b.label, b.style, {190, 68});
    button.setPosition(b.at);
    button.setOnClick([this](const std::string& n) { OnProfileSelectUIClick(n); });
  }
  showChooser(false);
}

void ProfileScript::showChooser(bool show) {
  ProfileSelectPopup->setScale(show ? 1.0f : 0.0f);
  // The active flag is also what the back key handler reads to tell whether the chooser is open.
  ProfileSelectPopup->setActive(show);
}

void ProfileScript::showEditor(bool show) {
  // The field is made active before it gets the focus further down. Selecting the whole text lets
  // the first key typed replace the old name.
  NameInput->setActive(show);
  NameText->setActive(!show);
  editButton_->setActive(!show);
  saveButton_->setActive(show);
  if (show) {
    NameInput->focus();
    NameInput->selectAll();
  } else {
    NameInput->unfocus();
  }
}

// Copies the present state of GS into the view and changes nothing there. It needs
// _profileInfo.myInfo to be set.
void ProfileScript::SetProfiledata() {
  GS& gs = *GS::Inst;
  const auto& me = *gs._profileInfo.myInfo;
  NameText->setText(me.username);
  ChipsText->setText(GS::FormatNumber(me.chip));
  ProfilePic->setPicture(gs.profilePicture());
  // Without level data the text keeps the "1" from the constructor, and the bar's fill amount is
  // not set.
  if (LevelManager::Inst && LevelManager::Inst->CurrentLevelData) {
    levelText->setText(std::to_string(LevelManager::Inst->CurrentLevelData->Level));
    // GetLevelPer is a percentage and the fill runs from 0 to 1: 45 becomes 0.45.
    ProgressBar->setFillAmount(static_cast<float>(LevelManager::Inst->GetLevelPer()) / 100.0f);
  }
  GamePlayText->setText(GS::FormatNumber(gs._profileInfo.userStatistic.totalGamePlay));
  GameWonText->setText(GS::FormatNumber(gs._profileInfo.userStatistic.totalGameWon));
}

void ProfileScript::OnEditButtonClick(const std::string& name) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  // The tap still clicks, but nothing may be edited or opened while the screen is on its way out.
  if (closing()) return;
  if (name == "nameEdit") {
    // An active field means the editor is open, so this press ends it and the label takes the
    // typed text. Otherwise the field is loaded from the label and opened.
    if (NameInput->active()) {
      NameText->setText(NameInput->value());
      showEditor(false);
    } else {
      NameInput->setValue(NameText->text());
      showEditor(true);
    }
    // Runs on both presses. On the first the field has just been loaded from the label, so the
    // real change comes with the second, and refreshLobby has to follow the assignment to show it.
    gs._profileInfo.myInfo->username = NameInput->value();
    refreshLobby();
  } else if (name == "picEdit") {
    showChooser(true);
  } else if (name == "store") {
    if (Dashboard::Inst) Dashboard::Inst->OnDashboardButtonClick("chipsStore");
  } else if (name == "statistics") {
    // Opened under the profile's own parent, so it is a sibling of this screen and not a part of
    // it. The profile must be attached to a parent by then.
    OpenStatistics(*parent());
  } else if (name == "close") {
    NameInput->unfocus();
    onCloseScreen();
  }
}

void ProfileScript::OnProfileSelectUIClick(const std::string& name) {
  GS::Inst->PlaySFX(0);
  if (name == "camera") {
    TakePicture(kPictureSize);
  } else if (name == "gallery") {
    PickImage(kPictureSize);
  }
  // The chooser goes away on any of the three buttons, without waiting for the picture. That comes
  // later through the callback, or not at all.
  showChooser(false);
}

void ProfileScript::TakePicture(int maxSize) {
  auto* sources = platform::PictureSources::Inst;
  if (!sources) return;
  // The answer can come after this screen is gone. The weak pointer tells whether it still exists,
  // and it has to be tested before this is used.
  std::weak_ptr<bool> alive = alive_;
  const std::string permission = sources->takePicture(maxSize, [this, alive, maxSize](auto path) {
    if (alive.expired()) return;
    // No path: the picture stays as it was; say why, so the button does not seem dead.
    if (!path) GS::Inst->ShowToastMsg("No camera found on this device.", 2);
    OnImagePath(path, maxSize);
  });
  // The returned permission text is only logged. The outcome itself reaches the callback.
  scene().log().info("Permission result: " + permission);
}

void ProfileScript::PickImage(int maxSize) {
  auto* sources = platform::PictureSources::Inst;
  if (!sources) return;
  std::weak_ptr<bool> alive = alive_;
  const std::string permission = sources->pickImage(kPickTitle, kPickType, [this, alive, maxSize](auto path) {
    // A missing path gives no message on this route, as leaving the gallery without a choice is
    // ordinary. OnImagePath returns on it.
    if (!alive.expired()) OnImagePath(path, maxSize);
  });
  scene().log().info("Permission result: " + permission);
}

void ProfileScript::refreshLobby() {
  // Without a lobby the leaderboard below is not told either.
  if (!Dashboard::Inst) return;
  Dashboard::Inst->SetDashBoardData();
  // The leaderboard hears the chips from the wallet; a new name (or picture) is told here.
  if (LeaderboardManager::Inst) LeaderboardManager::Inst->AuthenticateANDReport(GS::Inst->_profileInfo.myInfo->chip);
}

void ProfileScript::OnImagePath(const std::optional<std::filesystem::path>& path, int maxSize) {
  GS& gs = *GS::Inst;
  if (!path) return;  // cancelled or refused: nothing changes
  scene().log().info("Image path: " + path->string());
  platform::HttpClient* http = gs.host().http;
  // Without an HTTP client there is no decoder thread to use, so the picture is loaded here,
  // before this call returns. Both routes end in usePicture with the same arguments.
  if (!http) {
    std::string why;
    usePicture(*path, LoadProfilePicture(*path, maxSize, &why), why);
    return;
  }
  // Decoded off the game loop: a hostile file costs a decoder thread its caps' worth, never a frame.
  auto why = std::make_shared<std::string>();
  // The pixel bytes of a finished square at four bytes a pixel: a maxSize of 256 gives 262144.
  const size_t bytes = static_cast<size_t>(maxSize) * static_cast<size_t>(maxSize) * 4;
  // The log takes lines from any thread.
  decode_ = http->decodePicture([file = *path, maxSize, why, log = &scene().log()] {
                                  // The lambda holds its own copy of the path and a share of the
                                  // reason string, because both locals of this call are gone by
                                  // the time the decoder runs.
                                  return LoadProfilePicture(file, maxSize, why.get(), log);
                                },
                                bytes, [this, file = *path, why](std::shared_ptr<platform::Picture> picture, std::string refused) {
                                  // The reason from LoadProfilePicture is the more exact one and
                                  // goes first. It is empty if the loader gave none, for example
                                  // because it was not run, and then the client's own refusal is
                                  // shown.
                                  usePicture(file, std::move(picture), why->empty() ? refused : *why);
                                });
}

void ProfileScript::usePicture(const std::filesystem::path& path, std::shared_ptr<platform::Picture> picture,
                               const std::string& why) {
  GS& gs = *GS::Inst;
  // Without a picture nothing has been changed yet, so the old one stays in GS, on this screen and
  // on disk.
  if (!picture) {
    scene().log().warn("Couldn't load texture from " + path.string() + " (" + why + ")");
    gs.ShowToastMsg("That picture cannot be used: " + why + ".", 2);
    return;
  }
  gs.useProfilePicture(picture);
  ProfilePic->setPicture(picture);
  // Set before refreshLobby, so that the lobby and the leaderboard work with the new picture's
  // path.
  gs._profileInfo.myInfo->profileUrl = gs.profilePicturePath();
  refreshLobby();
  // Saved last. If the write fails the new picture is still in use on screen, and the player is
  // told that it was not stored.
  if (!platform::writePng(*picture, gs.profilePicturePath(), &scene().log()))
    gs.ShowToastMsg("The picture could not be saved.", 2);
}
