/*
 * Builds the share popup and carries out its three actions. OpenShareSheet adds a sheet to the
 * given parent and opens it; the constructor lays out the picture, subject and text it was given.
 * The buttons and the back key all lead to OnShareClick, which picks the action by the button's
 * name, so a renamed button has to be renamed there too.
 */
#include "lobby/share_sheet.h"

#include "platform/desktop.h"
#include "platform/image_element.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

ShareSheet* ShareSheet::Inst = nullptr;

namespace {

constexpr Vec2 kBody{760, 440};

}  // namespace

ShareSheet::ShareSheet(platform::Scene& scene, std::string subject, std::string text, std::filesystem::path file)
    : PopupScreen(scene, "ShareSheet", kBody),
      subject_(std::move(subject)),
      text_(std::move(text)),
      file_(std::move(file)) {
  // The newest sheet takes Inst. The destructor clears it only if it still points at itself, so an
  // older sheet going away does not wipe a newer one.
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Share", 320);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnShareClick(n); });

  // The gold plate is 176 wide and the picture's box 164 at the same centre, so a rim of 6 is left
  // on each side.
  auto& frame = body.add<platform::Image>("pictureFrame", nullptr, pal::kGoldDeep);
  frame.setSize({176, 176});
  frame.setCornerRadius(22);
  frame.setPosition({-230, 40});
  // Reads file_, since the parameter has already been moved from.
  auto& picture = body.add<platform::Image>("picture", platform::loadPicture(file_, &scene.log()));
  picture.setSize({164, 164});
  picture.setCornerRadius(18);
  picture.setPreserveAspect(true);
  picture.setPosition({-230, 40});

  auto& subjectText = ui::MakeLabel(body, subject_, 30, pal::kGold, true);
  subjectText.setName("subject");
  subjectText.setAlign(platform::TextAlign::Left);
  subjectText.setSize({420, 40});
  subjectText.setPosition({100, 100});
  auto& message = ui::MakeLabel(body, text_, 22, pal::kCream);
  message.setName("message");
  message.setAlign(platform::TextAlign::Left);
  message.setWrapWidth(420);
  message.setSize({420, 120});
  message.setPosition({100, 20});

  auto& copy = ui::MakeButton(body, "copyText", "COPY TEXT", ui::ButtonStyle::Green, {250, 70});
  copy.setPosition({-140, -kBody.y / 2 + 62});
  copy.setOnClick([this](const std::string& n) { OnShareClick(n); });
  auto& folder = ui::MakeButton(body, "openFolder", "SHOW PICTURE", ui::ButtonStyle::Blue, {250, 70});
  folder.setPosition({140, -kBody.y / 2 + 62});
  folder.setOnClick([this](const std::string& n) { OnShareClick(n); });
  // The back key passes the close button's name, so it also plays the click.
  setOnBack([this] { OnShareClick("close"); });
}

ShareSheet::~ShareSheet() {
  if (Inst == this) Inst = nullptr;
}

void ShareSheet::OnShareClick(const std::string& name) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (name == "copyText") {
    const bool copied = platform::CopyToClipboard(text_);
    gs.ShowToastMsg(copied ? "Copied to the clipboard." : "The clipboard is not available here.", 2);
  } else if (name == "openFolder") {
    gs.OpenUrl("file://" + file_.parent_path().string());
  } else if (name == "close") {
    onCloseScreen();
  }
}

ShareSheet& OpenShareSheet(platform::Element& parent, std::string subject, std::string text,
                           std::filesystem::path file) {
  auto& sheet = parent.add<ShareSheet>(std::move(subject), std::move(text), std::move(file));
  sheet.open();
  return sheet;
}
