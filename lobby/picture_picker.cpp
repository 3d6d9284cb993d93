/*
 * Lists the pictures of a folder as tappable rows and hands the chosen file to the pending gallery
 * request. The constructor reads the folder once into files_, and a row's name carries its index
 * into that list. Row taps, cancel, close and the back key all meet in OnButtonClick, which turns
 * the name into a path or into no path and gives it to PictureSources.
 */
#include "lobby/picture_picker.h"

#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/scroll.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

PicturePickerUI* PicturePickerUI::Inst = nullptr;

namespace {

constexpr Vec2 kBody{720, 580};
constexpr Vec2 kList{640, 380};
constexpr float kRowHeight = 84;
constexpr int kPreviewSide = 72;

}  // namespace

PicturePickerUI::PicturePickerUI(platform::Scene& scene, const platform::PictureSources::Request& request,
                                 const std::filesystem::path& folder)
    : PopupScreen(scene, "PicturePickerUI", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, request.title, 460);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnButtonClick(n); });
  auto& where = ui::MakeLabel(body, folder.string(), 18, pal::kMuted);
  where.setSize({kList.x, 24});
  where.setPosition({0, kBody.y / 2 - 84});

  // The list is read once and must keep its order afterwards, because row "file3" means files_[3].
  // At most kMaxRows entries are asked for.
  files_ = platform::PictureSources::listPictures(folder, request.mimeType, kMaxRows);
  auto& scroll = body.add<platform::ScrollView>("pictures");
  scroll.setSize(kList);
  scroll.setPosition({0, 0});
  scroll.setHorizontal(false);
  scroll.setVertical(true);
  auto& list = scroll.content();
  // Each row takes 90 units, its height and a gap of 6. Ten files need 900, while three need just
  // 270, so the content is kept at the list's own 380.
  const float height = std::max(kList.y, static_cast<float>(files_.size()) * (kRowHeight + 6));
  list.setSize({kList.x, height});
  // Positions are measured from the content's centre with y upwards. For ten files the first row
  // sits at 450 - 42 - 3 = 405 and the last at -405, which leaves 3 units free at both ends.
  float y = height / 2 - kRowHeight / 2 - 3;
  for (size_t i = 0; i < files_.size(); ++i) {
    auto& row = list.add<platform::Button>("file" + std::to_string(i));
    row.setSize({kList.x - 10, kRowHeight});
    row.setPosition({0, y});
    row.setPressedLook(false);
    row.setOnClick([this](const std::string& n) { OnButtonClick(n); });
    ui::MakePanel(row, "frame", {kList.x - 10, kRowHeight}, ui::PanelStyle::Dark);
    // A preview only for files whose header passes the caps; decoded small.
    if (auto header = platform::loadPicture(files_[i])) {
      auto& preview = row.add<platform::Image>("preview", platform::scaledToFit(header, kPreviewSide));
      preview.setSize({68, 68});
      preview.setPreserveAspect(true);
      preview.setPosition({-(kList.x - 10) / 2 + 50, 0});
    }
    auto& name = ui::MakeLabel(row, files_[i].filename().string(), 24, pal::kCream);
    name.setAlign(platform::TextAlign::Left);
    name.setSize({kList.x - 130, 32});
    name.setPosition({45, 0});
    y -= kRowHeight + 6;
  }
  scroll.setNormalizedPosition({0, 0});  // the first picture at the top
  if (files_.empty()) {
    auto& none = ui::MakeLabel(body, "No pictures found in this folder.", 26, pal::kCream);
    none.setName("noPictures");
    none.setPosition({0, 0});
  }
  auto& cancel = ui::MakeButton(body, "cancel", "Cancel", ui::ButtonStyle::Grey, {220, 64});
  cancel.setPosition({0, -kBody.y / 2 + 56});
  cancel.setOnClick([this](const std::string& n) { OnButtonClick(n); });
  setOnBack([this] { OnButtonClick("cancel"); });
}

PicturePickerUI::~PicturePickerUI() {
  if (Inst == this) Inst = nullptr;
}

void PicturePickerUI::OnButtonClick(const std::string& name) {
  GS::Inst->PlaySFX(0);
  // A tap that lands while the popup is closing still clicks, but must not answer a request again.
  if (closing()) return;
  auto* sources = platform::PictureSources::Inst;
  std::optional<std::filesystem::path> chosen;
  // "file12" gives index 12. Names with this prefix must go on with digits, as stoul needs them.
  // The other buttons leave chosen empty, which is the answer for no picture.
  if (name.starts_with("file")) {
    const size_t index = std::stoul(name.substr(4));
    if (index < files_.size()) chosen = files_[index];
  }
  // Answering closes the picker (hideInGamePicker); without a request it closes itself.
  if (!sources || !sources->answer(chosen)) onCloseScreen();
}

PicturePickerUI& OpenPicturePicker(platform::Element& parent, const platform::PictureSources::Request& request) {
  // The folder is looked up at each opening, so a new picker lists what is there now. The picker
  // is a child of parent, and open() is called once its constructor has built the rows.
  auto& picker = parent.add<PicturePickerUI>(request, platform::PictureSources::picturesFolder());
  picker.open();
  return picker;
}
