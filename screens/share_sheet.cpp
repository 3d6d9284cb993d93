#include "screens/share_sheet.h"

#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#endif

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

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
// The picture's box (its frame fits the picture's shape inside) and the text column.
constexpr Vec2 kPictureBox{240, 200};
constexpr float kPictureX = -225;
constexpr float kPictureY = 20;
constexpr float kColumnLeft = -75;
constexpr float kColumnWidth = 420;

bool BreaksAfter(char c) { return c == '/' || c == '?' || c == '&' || c == '=' || c == '.' || c == '-'; }

// The picture's size inside the box, keeping its shape.
Vec2 FitInBox(const platform::Picture* picture, Vec2 box) {
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return {box.y, box.y};
  const float w = static_cast<float>(picture->width()), h = static_cast<float>(picture->height());
  const float k = std::min(box.x / w, box.y / h);
  return {w * k, h * k};
}

// Lines of `t` at its size: `lines` lines of its text's height.
float LinesHeight(platform::Text& t, int lines) {
  const std::string kept = t.text();
  std::string probe = "Ag";
  for (int i = 1; i < lines; ++i) probe += "\nAg";
  t.setText(probe);
  const float h = t.measuredSize().y;
  t.setText(kept);
  return h;
}

bool Fits(const platform::Text& t, Vec2 box) {
  const Vec2 m = t.measuredSize();
  return m.x <= box.x && m.y <= box.y;
}

// Cuts `t`'s text at its end, with an ellipsis, to the longest start that
// fits `box` (found by halving, since a shorter start never needs more room).
void FitText(platform::Text& t, Vec2 box) {
  if (t.text().empty() || Fits(t, box)) return;
  const std::string whole = t.text();
  std::vector<size_t> cuts;  // where each code point starts
  for (size_t i = 0; i < whole.size(); ++i) {
    if ((static_cast<unsigned char>(whole[i]) & 0xC0) != 0x80) cuts.push_back(i);
  }
  auto shown = [&](size_t n) {
    std::string start = whole.substr(0, cuts[n]);
    while (!start.empty() && std::isspace(static_cast<unsigned char>(start.back()))) start.pop_back();
    return start + "...";
  };
  size_t lo = 0, hi = cuts.size() - 1;  // shown(lo) is tried last when nothing longer fits
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    t.setText(shown(mid));
    if (Fits(t, box)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  t.setText(shown(lo));
}

}  // namespace

std::string BreakAddress(const std::string& address, float width, const std::function<float(std::string_view)>& measure) {
  std::string out, line;
  size_t i = 0;
  while (i < address.size()) {
    // The next piece: up to and including the next separator, or up to a "%" escape.
    size_t j = i;
    while (j < address.size() && !BreaksAfter(address[j]) && !(j > i && address[j] == '%')) ++j;
    if (j < address.size() && address[j] != '%') ++j;
    std::string piece = address.substr(i, j - i);
    i = j;
    if (measure(line + piece) <= width) {
      line += piece;
      continue;
    }
    if (!line.empty()) {
      out += line + "\n";
      line.clear();
    }
    // A piece wider than a whole line is cut where the line is full.
    for (char c : piece) {
      if (!line.empty() && measure(line + c) > width) {
        out += line + "\n";
        line.clear();
      }
      line += c;
    }
  }
  return out + line;
}

ShareSheet::ShareSheet(platform::Scene& scene, std::string subject, std::string text, std::string link,
                       std::filesystem::path file)
    : PopupScreen(scene, "ShareSheet", kBody),
      subject_(std::move(subject)),
      text_(text + link),
      file_(std::move(file)) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Share", 320);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnShareClick(n); });

  auto shown = platform::loadPicture(file_, &scene.log());
  const Vec2 fitted = FitInBox(shown.get(), kPictureBox - Vec2{12, 12});
  auto& frame = body.add<platform::Image>("pictureFrame", nullptr, pal::kGoldDeep);
  frame.setSize(fitted + Vec2{12, 12});
  frame.setCornerRadius(22);
  frame.setPosition({kPictureX, kPictureY});
  auto& picture = body.add<platform::Image>("picture", std::move(shown));
  picture.setSize(fitted);
  picture.setCornerRadius(18);
  picture.setPreserveAspect(true);
  picture.setPosition({kPictureX, kPictureY});

  // The column beside the picture, centred on it: the subject, the text, then
  // the link on lines of its own.
  auto& subjectText = ui::MakeLabel(body, subject_, 30, pal::kGold, true);
  subjectText.setName("subject");
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  auto& message = ui::MakeLabel(body, text, 22, pal::kCream);
  message.setName("message");
  message.setWrapWidth(kColumnWidth);
  auto& address = ui::MakeLabel(body, "", 19, pal::kMuted);
  address.setName("link");
  address.setText(BreakAddress(link, kColumnWidth, [&address](std::string_view s) {
    address.setText(std::string(s));
    return address.measuredSize().x;
  }));
  // Outside texts of any length: the subject on one line, the text on three, the link on four.
  FitText(subjectText, {kColumnWidth, LinesHeight(subjectText, 1)});
  FitText(message, {kColumnWidth, LinesHeight(message, 3)});
  FitText(address, {kColumnWidth, LinesHeight(address, 4)});
  const std::pair<platform::Text*, float> column[] = {{&subjectText, 18}, {&message, 6}, {&address, 0}};
  float height = 0;
  for (const auto& [t, gap] : column) height += t->measuredSize().y + gap;
  float top = kPictureY + height / 2;
  for (const auto& [t, gap] : column) {
    t->setAlign(platform::TextAlign::Left);
    const Vec2 m = t->measuredSize();
    t->setSize({kColumnWidth, m.y});
    t->setPosition({kColumnLeft + kColumnWidth / 2, top - m.y / 2});
    top -= m.y + gap;
  }

  auto& copy = ui::MakeButton(body, "copyText", "COPY TEXT", ui::ButtonStyle::Green, {250, 70});
  copy.setPosition({-140, -kBody.y / 2 + 62});
  copy.setOnClick([this](const std::string& n) { OnShareClick(n); });
  auto& folder = ui::MakeButton(body, "openFolder", "SHOW PICTURE", ui::ButtonStyle::Blue, {250, 70});
  folder.setPosition({140, -kBody.y / 2 + 62});
  folder.setOnClick([this](const std::string& n) { OnShareClick(n); });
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

ShareSheet* OpenShareSheet(platform::Element& parent, std::string subject, std::string text, std::string link,
                           std::filesystem::path file) {
#ifdef __EMSCRIPTEN__
  // In a page: the browser's own share sheet where it has one.
  if (platform::web::ShareThroughBrowser(subject, text, link)) return nullptr;
#endif
  auto& sheet = parent.add<ShareSheet>(std::move(subject), std::move(text), std::move(link), std::move(file));
  sheet.open();
  return &sheet;
}
