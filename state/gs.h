// GS, the global game state: one object for the whole run, reached as
// GS::Inst. It holds the fixed tables, the saved profile with the robot
// roster, the table choice and its seats, the sound switches, level progress,
// quest lists and the pictures loaded at start, and offers the small services
// every screen uses (sounds, toasts, scene changes, number formatting).
//
// Persistence: everything is loaded from the stored settings when GS is made
// (LoadData) and written back by SaveData on pause and on quit, and after each
// settlement. SaveData sets every key in memory and then saves the store once:
// the store replaces its file atomically, so the disk holds either the whole
// old save or the whole new one, never a mix.
//
// A stored profile that cannot be read is replaced by a fresh guest profile
// (and the event "SearilizationException"), but its text is first kept in a
// file "playerInfo.damaged-<date>.json" beside the store (one per occurrence,
// none ever deleted) and the path is logged, so it can be recovered by hand.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/card_faces.h"
#include "cards/match_speed.h"
#include "cards/shuffle.h"
#include "cards/varient.h"
#include "platform/audio.h"
#include "platform/json.h"
#include "platform/math.h"
#include "platform/task_owner.h"
#include "state/colors.h"
#include "state/game_config.h"
#include "state/gs_host.h"
#include "state/offer_records.h"
#include "state/match_statistics.h"
#include "state/player_records.h"
#include "state/quest_records.h"
#include "state/table_records.h"
#include "state/promotion_records.h"
#include "state/usage_event.h"
#include "state/wallet.h"

namespace platform {
class Element;
class Log;
class Picture;
class Platform;
class Prefs;
class Random;
}  // namespace platform

using PictureRef = std::shared_ptr<const platform::Picture>;

class GS : public platform::TaskOwner {
 public:
  static GS* Inst;

  // A screen or element layout: builds its subtree under `parent` and returns
  // its root. Registered by the screen layer; empty until then.
  using Template = std::function<platform::Element&(platform::Element& parent)>;

  // Runs the whole start-up (stored switches, pictures, icon file, session,
  // LoadData). What the host refers to must outlive GS.
  explicit GS(GSHost host, GameConfig config = {});
  // The game's GS on the platform's parts (gs_platform.cpp). The app shell wires
  // the platform's pause and quit events to OnApplicationPause / OnApplicationQuit.
  explicit GS(platform::Platform& platform, GameConfig config = {});
  static GSHost hostFor(platform::Platform& platform);
  // Where the roster resource is read: config.rosterFile, else <assets>/robots.json.
  std::filesystem::path rosterPath() const;
  ~GS() override;

  const GSHost& host() const { return host_; }
  const GameConfig& config() const { return config_; }

  // ---- persistence (gs_persistence.cpp)
  void LoadData();
  // True when the whole game is on disk; false (logged) keeps the previous save.
  bool SaveData();
  // Every key of SaveData set in the store's memory, without saving.
  void stageData();
  // Appends every robot of the roster resource, in file order, with its
  // starting chips. False (logged) when the resource is missing or bad.
  bool AddRobot(ProfileData& data);
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();
  // The guest again: default picture written and reloaded, name "Guest".
  void FBLogOutGuestLogin();
  // Folder of the stored settings, the profile picture and the icon.
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  const std::filesystem::path& assetsFolder() const { return assetsFolder_; }
  // The game's icon and the player's picture, as files in the data folder.
  const std::string& iconPath() const { return iconPath_; }
  const std::string& profilePicturePath() const { return profilePicturePath_; }

  // ---- services (gs_services.cpp)
  void PlaySFX(int id);
  PictureRef GetProfileImage();
  void LoadNextScene(const std::string& scene);
  void ShowToastMsg(const std::string& str, int duration);
  // After `wait` real seconds: sound 2 and "<chips> chips added to your account."
  void ShowCustomToastMessage(int64_t chips, float wait);
  bool internetAvail() const;
  // A usage event: logged, and announced to the listeners when online (the analytics service).
  void FabricCustomeEvents(const std::string& ename);
  void FabricCustomeEvents(const std::string& ename, const platform::Json& obj);
  [[nodiscard]] std::shared_ptr<void> listenUsageEvents(Announcer<UsageEvent>::Listener listener) {
    return usageEvents_.listen(std::move(listener));
  }
  // The configuration's store links, share text and game name.
  const std::string& getShareRateUrl() const { return config_.androidAppLink; }
  const std::string& getSTORELink() const { return config_.storePage; }
  const std::string& shareText() const { return config_.shareText; }
  const std::string& gameName() const { return config_.gameName; }

  // ---- promotions (gs_services.cpp; the promotions service fills the lists)
  // The more-games popup under `parent`, or the maker's store page when the list is empty.
  void OpenMoreGames(platform::Element& parent);
  std::vector<MoreGames> _moreGames;  // the maker's other games; replaced by each good reply
  // Opens an address in the browser or store app, with the opener the app sets (without one it is only logged).
  void OpenUrl(const std::string& url);
  void setUrlOpener(std::function<void(const std::string& url)> opener) { urlOpener_ = std::move(opener); }

  // The one way the player's chips change (state/wallet.h).
  Wallet& wallet() { return *wallet_; }

  // ---- shared helpers (gs_helpers.cpp)
  static std::string FormatNumber(int64_t num);
  platform::Color HexToColor(std::string_view hex) const;
  static platform::Vec3 CalculateBezierPoint(float t, platform::Vec3 p0, platform::Vec3 p1,
                                             platform::Vec3 p2, platform::Vec3 p3);
  static std::vector<platform::Vec3> AddCurve(const std::vector<platform::Vec3>& points,
                                              int segmentsCount);
  // In place, with the platform's shared random generator.
  template <class Range>
  void Shuffle(Range&& array) {
    rules::Shuffle(std::forward<Range>(array), random());
  }

  // ---- fixed tables
  static constexpr std::array<int64_t, 14> betOptions = {100,   500,   1000,  2000,   3000,   5000,    10000,
                                                         15000, 20000, 25000, 50000, 100000, 500000, 1000000};
  static constexpr std::array<int32_t, 4> magic_time = {60, 180, 360, 480};
  static constexpr std::array<int32_t, 4> respective_chips = {1000, 2000, 3500, 5000};
  static constexpr int32_t HiLoRewardXChips = 5;

  // ---- templates, each registered by its popup's owner at start
  Template RulesPrefeb, SettingPrefeb, ChipsStorePrefeb, ProfilePrefeb, ChipsMc,
      HiLoGamePrefeb, moreGamePrefeb, offerPrefeb, rateUsPrefeb, LevelUpPrefeb, QuestPopup;
  Template alertPrefeb;

  // ---- pictures and sounds, loaded at start
  PictureRef gameIcon;  // a web page reads it again once its assets have arrived
  const PictureRef& defaultPicture() const { return defaultPic_; }
  // The 52 faces of the chosen deck ("Cards/" for the classic one).
  const std::vector<PictureRef>& cardFacePictures() const { return faces_; }
  std::vector<PictureRef> OneDeckCard;  // the deck the deal shuffles in place
  // The robots' portraits ("Avatar/": "U_" + robot id).
  const std::vector<PictureRef>& avatars() const { return avatars_; }
  // The player's picture: the one the profile screen chose, else the default.
  const PictureRef& profilePicture() const { return profilePic_; }
  void useProfilePicture(PictureRef picture) { profilePic_ = std::move(picture); }
  // Largest side of the player's picture as loaded: the game shows it smaller
  // everywhere, and a huge photo would cost its full size in memory.
  static constexpr int kProfilePictureSide = 256;
  // The avatar named "U_" + id, or null.
  PictureRef avatarFor(int32_t id) const;

  // ---- state
  TableInfo _tableInfo;
  std::vector<TablePlayerUIInfo> _playersUIInfo;
  // The hand's card tints (normal, raised, not playable).
  const CardColor& cardColors() const { return cardColors_; }
  ProfileData _profileInfo;
  // ---- the player's settings (stored at the next save), each changed by its switch
  bool soundOn() const { return sound_; }
  bool vibrationOn() const { return vibration_; }
  void toggleSound() { sound_ = !sound_; }
  void toggleVibration() { vibration_ = !vibration_; }
  // The robots of quick play and the public tables (stored "robots": 0 Easy,
  // 1 Classic, 2 Expert), and whether the match offers hints (stored "hints").
  RobotLevel robotLevel() const { return robotLevel_; }
  bool hintsOn() const { return hints_; }
  void cycleRobotLevel();
  void toggleHints() { hints_ = !hints_; }
  // How fast the table plays its cards (stored "speed": 0 Normal, 1 Fast, 2 Instant).
  MatchSpeed matchSpeed() const { return matchSpeed_; }
  void cycleMatchSpeed();
  // The deck the cards show (stored "faces": 0 Classic, 1 four colours, 2 large index);
  // loadCardFaces() shows the one chosen.
  CardFaces cardFaces() const { return cardFaces_; }
  void cycleCardFaces();
  // Loads the faces of `cardFaces` (the hand, the trick and the histories read them).
  void loadCardFaces();
  // The player's match statistics (stored "statistics"), counted at each settlement.
  const MatchStatistics& statistics() const { return statistics_; }
  void recordMatch(const MatchResult& result) { statistics_.record(result); }
  void resetStatistics() { statistics_ = {}; }
  int32_t deck = 0;
  int32_t numOfPlayer = 0;
  Varient Mode = Varient::Classic;
  // The session the splash started (stored "session"; None on a first run).
  GameSession session() const { return session_; }
  void startSession(GameSession session) { session_ = session; }
  // Until the first lobby has shown, the game comes from the splash.
  bool fromSplash() const { return fromSplash_; }
  void leaveSplash() { fromSplash_ = false; }
  // The offer the special-offer popup shows (an index into offerDetail), as the lobby's draw chose it.
  int32_t specialOffer() const { return specialOffer_; }
  void chooseSpecialOffer(int32_t index) { specialOffer_ = index; }
  std::vector<OfferDetail> offerDetail;  // the promotions service's offers, in its order
  // How many single taps on a card of the hand this run has seen (the throw hint waits for a few).
  int32_t hintsShown() const { return hintsShown_; }
  void countHintShown() { ++hintsShown_; }
  int32_t currentLevel = 0;
  int64_t CurrentLevelChips = 0;
  // The completed level whose bonus the lobby still offers (0: none). Stored
  // with the level, so a level-up raised by a match survives a quit before
  // the next lobby; settled by the collect that credits its bonus.
  int32_t pendingLevelUp = 0;
  std::vector<QuestVo> DailyQuests;
  std::vector<QuestVo> mileStoneQuests;
  // No quest list stored yet, and the version of the stored game (for the quest merge).
  bool firstInQuest() const { return firstInQuest_; }
  float storedVersion() const { return storedVersion_; }

  // Set by the lobby: refreshes its data (Dashboard.SetDashBoardData).
  std::function<void()> onProfileChanged;

  // The application's version text read as a number (for the quest merge).
  float appVersion() const;
  // The card faces (cardFacePictures(), OneDeckCard) and the portraits (avatars()), read again
  // by a web page once the assets it fetches after the lobby have arrived (so is the icon).
  void loadFacesAndPortraits();
  // gameIcon to iconPath() in the data folder.
  void writeIcon();

 private:
  platform::Log& log() const;
  platform::Prefs& prefs() const;
  platform::Random& random() const;

  void startUp();
  // The sounds, the icon and the default profile picture.
  void loadPictures();
  // Runs `work` on the frame after the first one (see gs.cpp).
  void afterFirstFrame(std::function<void()> work);
  void loadProfile();
  void useFreshProfile(const std::string& why);
  void keepDamagedProfile(const std::string& storedText);
  void loadLevel();
  void loadQuests();
  void loadStatistics();
  bool writeDefaultPicture();
  void loadProfilePicture();

  GSHost host_;
  GameConfig config_;
  bool defaultPictureDue_ = false;  // the default profile picture is written after the first frame
  std::unique_ptr<Wallet> wallet_ = std::make_unique<Wallet>(*this);
  Announcer<UsageEvent> usageEvents_;
  std::filesystem::path dataFolder_;
  std::filesystem::path assetsFolder_;
  std::string iconPath_;
  std::string profilePicturePath_;
  PictureRef defaultPic_;
  std::vector<platform::ClipId> soundClips_;  // sound effects by number
  std::vector<PictureRef> faces_;
  std::vector<PictureRef> avatars_;
  PictureRef profilePic_;
  CardColor cardColors_;
  std::function<void(const std::string& url)> urlOpener_;
  MatchStatistics statistics_;
  int32_t specialOffer_ = 0;
  int32_t hintsShown_ = 0;
  GameSession session_ = GameSession::None;
  bool fromSplash_ = true;
  bool firstInQuest_ = true;
  float storedVersion_ = 0;
  bool sound_ = true;
  bool vibration_ = true;
  RobotLevel robotLevel_ = RobotLevel::Classic;
  bool hints_ = false;
  MatchSpeed matchSpeed_ = MatchSpeed::Normal;
  CardFaces cardFaces_ = CardFaces::Classic;
};
