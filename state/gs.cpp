// GS start-up and its reach into the platform.
#include "state/gs.h"

#include <cassert>

#include "platform/files.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/prefs.h"

GS* GS::Inst = nullptr;

GS::GS(GSHost host, GameConfig config)
    : platform::TaskOwner(host.scheduler),
      host_(std::move(host)),
      config_(std::move(config)),
      dataFolder_(host_.dataDir),
      assetsFolder_(host_.assetsDir),
      cardColors_(&host_.log) {
  assert(Inst == nullptr && "there is one GS per run");
  Inst = this;
  startUp();
}

GS::~GS() {
  if (Inst == this) Inst = nullptr;
}

platform::Log& GS::log() const { return host_.log; }
platform::Prefs& GS::prefs() const { return host_.prefs; }
platform::Random& GS::random() const { return host_.random; }

std::filesystem::path GS::rosterPath() const {
  return config_.rosterFile.empty() ? assetsFolder_ / "robots.json" : config_.rosterFile;
}

void GS::startUp() {
  sound_ = prefs().getInt("sound", 1) == 1;
  vibration_ = prefs().getInt("vibrate", 1) == 1;
  const int32_t robots = prefs().getInt("robots", static_cast<int32_t>(RobotLevel::Classic));
  robotLevel_ = robots >= 0 && robots < kRobotLevelCount ? static_cast<RobotLevel>(robots) : RobotLevel::Classic;
  hints_ = prefs().getInt("hints", 0) == 1;
  matchSpeed_ = MatchSpeedFromStored(prefs().getInt("speed", 0));
  cardFaces_ = CardFacesFromStored(prefs().getInt("faces", 0));
  loadPictures();
  iconPath_ = (dataFolder_ / "icon.png").string();
  profilePicturePath_ = (dataFolder_ / "profilepic.png").string();
  session_ = static_cast<GameSession>(prefs().getInt("session", 0));
  LoadData();
  // What the first frame does not need waits until it is on screen: the
  // card faces and portraits (82 files whose headers are read), and the
  // files written on a first run.
  afterFirstFrame([this] {
    loadFacesAndPortraits();
    writeIcon();
    if (defaultPictureDue_) writeDefaultPicture();
    defaultPictureDue_ = false;
  });
}

void GS::loadPictures() {
  auto& audio = host_.audio;
  soundClips_ = {audio.clip("sfx_0"), audio.clip("sfx_1"), audio.clip("sfx_2")};
  gameIcon = platform::loadPicture(assetsFolder_ / "ui" / "icon.png", &log());
  defaultPic_ = platform::loadPicture(assetsFolder_ / "ui" / "default_profile.png", &log());
}

void GS::loadFacesAndPortraits() {
  loadCardFaces();
  avatars_.clear();
  for (auto& picture : platform::loadPictureFolder(assetsFolder_ / "Avatar", &log())) avatars_.push_back(picture);
}

void GS::loadCardFaces() {
  const auto folder = assetsFolder_ / std::string(CardFacesFolder(cardFaces_));
  std::vector<PictureRef> faces;
  for (auto& picture : platform::loadPictureFolder(folder, &log())) faces.push_back(picture);
  if (faces.size() != 52 && cardFaces_ != CardFaces::Classic) {
    // A deck missing from the assets: the classic one rather than blank cards.
    log().warn("expected 52 card faces in " + folder.string() + ", found " + std::to_string(faces.size()) +
               "; showing the classic deck");
    cardFaces_ = CardFaces::Classic;
    loadCardFaces();
    return;
  }
  if (faces.size() != 52)
    log().warn("expected 52 card faces in " + folder.string() + ", found " + std::to_string(faces.size()));
  faces_ = std::move(faces);
  // The deck starts as the loaded faces.
  OneDeckCard = faces_;
}

void GS::afterFirstFrame(std::function<void()> work) {
  // Called before the first frame, this runs during the first frame's update,
  // which comes before its drawing; the call it makes from there runs in the
  // second frame, after the first one was presented.
  after(0, [this, work = std::move(work)]() mutable { after(0, std::move(work), platform::TimeKind::Real, "afterFirstFrame"); },
        platform::TimeKind::Real, "afterFirstFrame");
}

void GS::writeIcon() {
  if (!gameIcon) {
    log().warn("no game icon to write to " + iconPath_);
    return;
  }
  // The icon ships as a PNG already: copy its bytes (re-encoding it cost most
  // of the start-up), and leave an identical file alone.
  const auto shipped = platform::readFile(assetsFolder_ / "ui" / "icon.png");
  if (!shipped) {
    platform::writePng(*gameIcon, iconPath_, &log());
    return;
  }
  if (platform::readFile(iconPath_) == shipped) return;
  platform::writeFileAtomic(iconPath_, *shipped, &log());
}

PictureRef GS::avatarFor(int32_t id) const {
  const std::string name = "U_" + std::to_string(id);
  for (const auto& picture : avatars_) {
    if (picture && picture->name() == name) return picture;
  }
  return nullptr;
}

float GS::appVersion() const {
  try {
    return std::stof(config_.versionText);
  } catch (const std::exception&) {
    assert(false && "the application version text must be a decimal number");
    return 0;
  }
}
