// GS: the small services every screen uses.
#include "platform/log.h"
#include "platform/network.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "state/gs.h"

// Steps the player's settings and passes sounds, toasts, scene changes, usage events and links on
// to the host or to registered callbacks. The cycle methods add one modulo the count, so value
// count - 1 wraps to 0; the new choice reaches the disk only with a later save.
void GS::cycleRobotLevel() {
  robotLevel_ = static_cast<RobotLevel>((static_cast<int32_t>(robotLevel_) + 1) % kRobotLevelCount);
}

void GS::cycleMatchSpeed() {
  matchSpeed_ = static_cast<MatchSpeed>((static_cast<int32_t>(matchSpeed_) + 1) % kMatchSpeedCount);
}

void GS::cycleCardFaces() {
  cardFaces_ = static_cast<CardFaces>((static_cast<int32_t>(cardFaces_) + 1) % kCardFacesCount);
}

void GS::PlaySFX(int id) {
  if (!sound_) return;
  if (id < 0 || static_cast<size_t>(id) >= soundClips_.size()) {
    log().warn("no sound effect " + std::to_string(id));
    return;
  }
  host_.audio.play(soundClips_[static_cast<size_t>(id)]);
}

PictureRef GS::GetProfileImage() {
  if (avatars_.empty()) return nullptr;
  // Passing size() as the upper bound relies on intRange excluding it.
  return avatars_[static_cast<size_t>(random().intRange(0, static_cast<int32_t>(avatars_.size())))];
}

void GS::LoadNextScene(const std::string& scene) {
  if (host_.loadScreen) host_.loadScreen(scene);
}

void GS::ShowToastMsg(const std::string& str, int duration) {
  if (host_.showToast) host_.showToast(str, duration);
}

// PlaySFX reads the sound switch when the timer fires, so muting during the wait silences the
// sound but not the toast.
void GS::ShowCustomToastMessage(int64_t chips, float wait) {
  after(
      wait,
      [this, chips] {
        PlaySFX(2);
        ShowToastMsg(std::to_string(chips) + " chips added to your account.", 2);
      },
      platform::TimeKind::Real, "ShowCustomToastMessage");
}

bool GS::internetAvail() const { return host_.network.reachable(); }

void GS::FabricCustomeEvents(const std::string& ename) { FabricCustomeEvents(ename, platform::Json::object()); }

void GS::FabricCustomeEvents(const std::string& ename, const platform::Json& obj) {
  log().info("analytics event " + ename);
  // An event raised offline is logged but dropped, not queued for later.
  if (!internetAvail()) return;
  usageEvents_.announce({ename, obj});
}

void GS::OpenMoreGames(platform::Element& parent) {
  // Without a registered popup template the store page opens too, even if the list has games.
  if (_moreGames.empty() || !moreGamePrefeb) {
    OpenUrl(getSTORELink());
    return;
  }
  moreGamePrefeb(parent);
}

void GS::OpenUrl(const std::string& url) {
  if (url.empty()) return;
  if (urlOpener_) {
    urlOpener_(url);
  } else {
    log().info("would open " + url);
  }
}
