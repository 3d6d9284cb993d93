// GS: loading and saving the stored settings, the roster, the profile picture.
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/prefs.h"
#include "state/gs.h"
#include "state/robot_roster.h"

namespace {

template <class T>
std::optional<T> parseNumber(const std::string& text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void GS::LoadData() {
  _profileInfo = ProfileData{};
  _tableInfo = TableInfo{};
  defaultPictureDue_ = false;
  loadProfile();
  _profileInfo.myInfo->profileUrl = profilePicturePath_;
  // A first run, or a missing file, shows the default; start-up writes it as
  // soon as the first frame is on screen.
  if (!std::filesystem::exists(profilePicturePath_)) defaultPictureDue_ = true;
  if (defaultPictureDue_) {
    profilePic_ = defaultPic_;
  } else {
    loadProfilePicture();
  }
  loadLevel();
  loadQuests();
  loadStatistics();
  const std::string versionText = prefs().getString("version", "0");
  if (const auto stored = parseNumber<float>(versionText)) {
    storedVersion_ = *stored;
  } else {
    storedVersion_ = 0;
    log().warn("stored version " + platform::quotedForLog(versionText) + " is not a number; read as 0");
  }
  if (currentLevel < 2) currentLevel = 1;
}

void GS::loadProfile() {
  if (!prefs().hasKey("playerInfo")) {
    // First run. The roster is fresh, so it counts as rebuilt: otherwise the
    // second start would throw away the robots' chips of the first session.
    _profileInfo.userStatistic = UserStatistics{};
    if (AddRobot(_profileInfo)) prefs().setInt("isRoboUpdate", 1);
    defaultPictureDue_ = true;
    return;
  }
  const std::string stored = prefs().getString("playerInfo");
  std::string problem;
  auto parsed = profileFromText(stored, &problem);
  if (!parsed) {
    // A profile that does not load whole is damaged: kept aside, and the last
    // good copy tried. The file holding it must not become that copy.
    log().error("playerInfo: " + problem);
    keepDamagedProfile(stored);
    prefs().keepBackupAtNextSave();
    std::string backupProblem = "there is no last good copy";
    if (const auto backup = prefs().backupString("playerInfo")) parsed = profileFromText(*backup, &backupProblem);
    if (!parsed) {
      log().error("playerInfo in the last good copy: " + backupProblem);
      useFreshProfile(problem);
      return;
    }
    log().warn("playerInfo: using the profile of the last good copy " +
               platform::Prefs::backupPath(prefs().file()).string());
  }
  _profileInfo = std::move(*parsed);
  if (prefs().getInt("isRoboUpdate", 0) == 0) {
    // A profile saved before the roster was versioned gets a fresh roster once.
    _profileInfo.RoboPlayerDetails.clear();
    if (!AddRobot(_profileInfo)) {
      keepDamagedProfile(stored);
      useFreshProfile("the robot roster could not be rebuilt");
      return;
    }
    prefs().setInt("isRoboUpdate", 1);
  }
}

void GS::useFreshProfile(const std::string& why) {
  log().error("playerInfo: starting a fresh guest profile");
  // The message is rarely JSON; then the event goes without parameters.
  const auto data = platform::parseJson(why);
  FabricCustomeEvents("SearilizationException",
                      data && data->is_object() ? *data : platform::Json::object());
  _profileInfo = ProfileData{};
  _profileInfo.userStatistic = UserStatistics{};
  _profileInfo.myInfo->username = "Guest";
  AddRobot(_profileInfo);
}

void GS::keepDamagedProfile(const std::string& storedText) {
  // One file per occurrence beside the store; an earlier one is never replaced.
  std::string stamp = host_.clock.now().format();
  for (char& c : stamp) {
    if (c == ' ') c = '_';
    if (c == ':') c = '-';
  }
  std::filesystem::path path = dataFolder_ / ("playerInfo.damaged-" + stamp + ".json");
  for (int n = 2; std::filesystem::exists(path); ++n)
    path = dataFolder_ / ("playerInfo.damaged-" + stamp + "-" + std::to_string(n) + ".json");
  if (platform::writeFileAtomic(path, std::string_view(storedText), &log())) {
    log().warn("the unreadable playerInfo was kept in " + path.string());
  } else {
    // Last resort: keep it in the store itself, written with the next save.
    prefs().setString("playerInfo.damaged", storedText);
    log().error("could not write " + path.string() + "; the unreadable playerInfo was kept in the key playerInfo.damaged");
  }
}

bool GS::AddRobot(ProfileData& data) {
  const auto path = rosterPath();
  const auto text = platform::readFile(path);
  if (!text) {
    log().error("robot roster missing: " + path.string());
    return false;
  }
  RosterParse roster = parseRoster(*text);
  if (!roster.ok()) {
    log().error(path.string() + ": " + roster.error);
    return false;
  }
  for (auto& robot : roster.robots) data.RoboPlayerDetails.push_back(std::move(robot));
  return true;
}

bool GS::writeDefaultPicture() {
  if (!defaultPic_) {
    log().error("no default profile picture to write to " + profilePicturePath_);
    return false;
  }
  // The default ships as a PNG already: its bytes are copied, not decoded and
  // encoded again.
  if (const auto shipped = platform::readFile(assetsFolder_ / "ui" / "default_profile.png"))
    return platform::writeFileAtomic(profilePicturePath_, *shipped, &log());
  return platform::writePng(*defaultPic_, profilePicturePath_, &log());
}

void GS::loadProfilePicture() {
  const auto& path = _profileInfo.myInfo->profileUrl;
  const auto bytes = platform::readFile(path, platform::kMaxPictureFileBytes);
  platform::PicturePtr picture;
  if (bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    const std::span<const uint8_t> content(data, bytes->size());
    if (path.ends_with(".png") && !content.empty() && content[0] == 0xFF)
      log().warn("profile picture " + path + " holds a JPEG, not a PNG; read by its content");
    picture = platform::decodeImageFitting(content, "profile_pic", kProfilePictureSide, &log());
  }
  if (picture) {
    picture->setPivot({0.5f, 0.5f});
    profilePic_ = std::move(picture);
  } else {
    // The file stays as it is (it may be recoverable); show the default meanwhile.
    log().warn("profile picture " + path + " could not be read; showing the default");
    profilePic_ = defaultPic_;
  }
}

void GS::loadLevel() {
  CurrentLevelChips = 0;
  pendingLevelUp = 0;
  if (!prefs().hasKey("currentLevel")) return;
  const std::string levelText = prefs().getString("currentLevel");
  if (const auto level = parseNumber<int32_t>(levelText)) {
    currentLevel = *level;
  } else {
    log().warn("stored currentLevel " + platform::quotedForLog(levelText) + " is not a number");
  }
  const std::string chipsText = prefs().getString("CurrentLevelChips", "0");
  if (const auto chips = parseNumber<int64_t>(chipsText); chips && *chips >= 0) {
    CurrentLevelChips = *chips;
  } else {
    // No play takes level chips away: a negative count is as damaged as text.
    log().warn("stored CurrentLevelChips " + platform::quotedForLog(chipsText) + " is not a count; read as 0");
  }
  const std::string pendingText = prefs().getString("PendingLevelUp", "0");
  if (const auto pending = parseNumber<int32_t>(pendingText); pending && *pending >= 0) {
    pendingLevelUp = *pending;
  } else {
    log().warn("stored PendingLevelUp " + platform::quotedForLog(pendingText) + " is not a level; none is pending");
  }
}

void GS::loadQuests() {
  DailyQuests.clear();
  mileStoneQuests.clear();
  if (!prefs().hasKey("Quest")) return;
  firstInQuest_ = false;
  auto data = questDataFromText(prefs().getString("Quest"));
  if (!data) {
    log().warn("stored Quest is not readable; fresh quests follow shortly");
    return;
  }
  DailyQuests = std::move(data->DailyQuest);
  mileStoneQuests = std::move(data->MilestoneQuest);
}

void GS::loadStatistics() {
  statistics_ = {};
  if (!prefs().hasKey("statistics")) return;
  const std::string text = prefs().getString("statistics");
  std::vector<std::string> damaged;
  statistics_ = statisticsFromText(text, damaged);
  if (damaged.empty()) return;
  for (const auto& part : damaged) log().warn("stored statistics: " + part + " did not read; counted again from zero");
  // The stored text is kept beside them before the next save replaces it.
  prefs().setString("statisticsDamaged", text);
}

bool GS::SaveData() {
  // Every key in memory first, then one save: the store replaces its file in
  // one atomic step, so no half-updated set ever reaches the disk.
  stageData();
  if (prefs().save()) return true;
  log().error("saving the game failed; the previous save is kept");
  return false;
}

void GS::stageData() {
  auto& store = prefs();
  store.setString("version", config_.versionText);
  store.setString("CurrentLevelChips", std::to_string(CurrentLevelChips));
  store.setString("currentLevel", std::to_string(currentLevel));
  store.setString("PendingLevelUp", std::to_string(pendingLevelUp));
  QuestData quests;
  quests.DailyQuest = DailyQuests;
  quests.MilestoneQuest = mileStoneQuests;
  store.setString("Quest", questDataToText(quests));
  store.setInt("vibrate", vibration_ ? 1 : 0);
  store.setInt("sound", sound_ ? 1 : 0);
  store.setInt("robots", static_cast<int32_t>(robotLevel_));
  store.setInt("hints", hints_ ? 1 : 0);
  store.setInt("speed", static_cast<int32_t>(matchSpeed_));
  store.setInt("faces", static_cast<int32_t>(cardFaces_));
  // Written once there is something to keep (or a reset to keep).
  if (statistics_.all.matches > 0 || store.hasKey("statistics")) store.setString("statistics", statisticsToText(statistics_));
  store.setString("playerInfo", profileToText(_profileInfo));
}

void GS::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void GS::OnApplicationQuit() { SaveData(); }

void GS::FBLogOutGuestLogin() {
  session_ = GameSession::Guest;
  _profileInfo.myInfo->username = "Guest";
  writeDefaultPicture();
  _profileInfo.myInfo->profileUrl = profilePicturePath_;
  loadProfilePicture();
  if (onProfileChanged) onProfileChanged();
}
