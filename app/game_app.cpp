#include "app/game_app.h"


#include <utility>

#include "app/game_services.h"
#include "app/match_hooks.h"
#include "app/service_host_of.h"
#include "cards/ui/rules_script.h"
#include "cards/ui/rules_template.h"
#include "lobby/lobby_templates.h"
#include "lobby/purchase_sheet.h"
#include "lobby/more_game_ui.h"
#include "lobby/shell_screens.h"
#include "lobby/store_wiring.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "progression/level_manager.h"
#include "progression/quest_manager.h"
#include "progression/spinner_wheel.h"
#include "progression/timer_controller.h"
#include "progression/ui/reward_templates.h"
#include "services/advert.h"
#include "screens/advert_view.h"
#include "screens/templates.h"
#include "screens/ui_kit.h"
#include "screens/alert_ui.h"
#include "services/billing/local_store.h"
#include "services/in_app_purchase.h"
#include "services/leaderboard_manager.h"
#include "services/promotions.h"
#include "state/gs.h"

namespace {

// The local rewarded-video provider, wired to the advert screen, the
// watch-video quest and the bonus wheel's free spin.
std::unique_ptr<FacebookadsManager> makeAdverts(platform::Platform& p, GS& gs) {
  const GameConfig& config = gs.config();
  AdvertSettings settings;
  settings.loadSeconds = config.advertLoadSeconds;
  settings.playSeconds = config.advertPlaySeconds;
  settings.fails = config.advertFails;
  settings.bannerPlacementId = config.bannerPlacementId;
  settings.rewardedPlacementId = config.rewardedPlacementId;
  auto ads = std::make_unique<FacebookadsManager>(ServiceHostOf(gs), settings);
  ads->present = [&p] { AdvertView::Show(p.scene()); };
  ads->onPlayedToEnd = [] {
    if (QuestManager::Inst) QuestManager::Inst->UpdateQuest(QuestType::WatchVideo, 1, Varient::Classic);
  };
  ads->onRewarded = [] {
    if (SpinWheel::Inst) SpinWheel::Inst->OnSpinBtnClick();
  };
  return ads;
}

}  // namespace

platform::PlatformOptions GameApp::platformOptions(const AppOptions& options) {
  platform::PlatformOptions p;
  p.backend = options.backend;
  if (options.dataDir) p.dataDir = *options.dataDir;
  p.seed = options.seed;
  p.now = options.now;
  p.offline = options.offline;
  if (options.cloudDir) p.cloudDir = *options.cloudDir;
  return p;
}

GameApp::GameApp(platform::PlatformOptions options, std::optional<GameConfig> config,
                 std::optional<std::filesystem::path> configFile) {
  const bool window = options.backend == platform::PlatformOptions::Backend::Window;
  platform_ = std::make_unique<platform::Platform>(std::move(options));
  auto& p = *platform_;
  // Nothing more is made: the program reports the missing display and ends.
  if (p.noDisplay()) return;
  GSHost host = GS::hostFor(p);
  // A screen that is not built yet is logged instead of asserted: the game stays where it is.
  host.loadScreen = [&p](const std::string& screen) {
    if (!p.screens().has(screen)) {
      p.log().error("no screen named \"" + screen + "\"");
      return;
    }
    p.screens().load(screen);
  };
  if (!config) config = LoadGameConfig(configFile, p.dataDir(), p.log());
  gs_ = std::make_unique<GS>(std::move(host), config ? std::move(*config) : GameConfig{});
  // The more-games and offer-list requests go once, at start (when online and configured).
  promotions_ = std::make_unique<PromotionService>(ServiceHostOf(*gs_), p.http());
  promotions_->RequestMoreGames();
  promotions_->RequestOffers();
  levels_ = std::make_unique<LevelManager>(gs_->currentLevel, gs_->CurrentLevelChips, gs_->pendingLevelUp);
  levels_->Start();
  gs_->wallet().countLevelChipsWith({[this](int64_t chips) { if (levels_) levels_->UpdateLevelChips(chips); },
                                     [this] { if (levels_) levels_->LevelDetailUpdated(); }});
  quests_ = std::make_unique<QuestManager>(gs_->DailyQuests, gs_->mileStoneQuests, p.scheduler());
  quests_->Start(gs_->firstInQuest(), gs_->storedVersion(), gs_->appVersion());
  services_ = std::make_unique<GameServices>(p, *gs_);
  timer_ = std::make_unique<TimerController>(p.scheduler(), p.prefs(), p.clock(), p.audio());
  timer_->Start();
  adverts_ = makeAdverts(p, *gs_);

  auto& skin = ui::Skin::of(p.scene());
  // A desktop opens addresses with its own opener: window runs hand them to it
  // and say when nothing could open one; headless and offscreen runs (tests)
  // only record them.
  if (window) {
    opener_ = std::make_unique<platform::DesktopOpener>(p.scheduler(), p.log(), [this](const std::string& url) {
      gs_->ShowToastMsg(url.starts_with("file:") ? "Nothing on this computer can open this folder."
                                                 : "Nothing on this computer can open this page.", 2);
    });
    skin.setUrlOpener([this](const std::string& url) { opener_->open(url); });
  }

  RegisterTemplates(*gs_);
  RegisterRewardTemplates(*gs_, *levels_, p.scene());
  RegisterLobbyTemplates(*gs_);
  RegisterRulesTemplate(*gs_);
  gs_->setUrlOpener([&skin](const std::string& url) { skin.openUrl(url); });
  RegisterShellScreens(p.screens());
  RegisterMatchScreens(p.screens());

  p.addPauseListener([this] {
    timer_->OnApplicationPause(true);
    gs_->OnApplicationPause(true);
  });
  p.addResumeListener([this] {
    timer_->OnApplicationPause(false);
    gs_->OnApplicationPause(false);
  });
  p.addQuitListener([this] { gs_->OnApplicationQuit(); });
  // F1 opens How to Play on every screen, over whatever is open (once).
  p.input().setShortcut(platform::Key::Help, [&p, this] {
    if (RulesScript::Inst && !RulesScript::Inst->closing()) return;
    if (gs_->RulesPrefeb) gs_->RulesPrefeb(PopupParent(p.scene()));
  });

  p.screens().load(kFirstScreen);
  // The splash does not sell anything: the store (whose first start writes
  // its catalogue) is set up once the first frame is on screen.
  p.afterFirstPresent([this] { startStore(); });
}

void GameApp::startStore() {
  if (purchases_) return;
  auto& p = *platform_;
  localStore_ = std::make_unique<billing::LocalStore>(p.dataDir() / billing::LocalStore::kFolderName, p.scheduler(),
                                                      p.log(), p.clock());
  InAppPurchase::KeySource key = [this] { return gs_->config().billingPublicKey; };
  if (gs_->config().billingPublicKey.empty()) {
    p.log().info("billing: no billingPublicKey configured; purchases are checked with the local store's own key");
    key = [this] { return localStore_->publicKey(); };
  }
  purchases_ = std::make_unique<InAppPurchase>(ServiceHostOf(*gs_), *localStore_, std::move(key));
  services_->leaderboard().usePurchases(purchases_.get());
  WireChipStore(*gs_, *purchases_, localStore_.get(), p.scene());
  RegisterPromotionTemplates(*gs_, purchases_.get());
}

GameApp::~GameApp() {
  // Screens and popups first: they refer to the services below.
  if (!gs_) return;
  if (auto* root = platform_->screens().currentRoot()) root->destroy();
  if (PurchaseSheet::Inst) PurchaseSheet::Inst->destroy();
  platform_->scene().endFrame();
  if (purchases_) services_->leaderboard().usePurchases(nullptr);
  purchases_.reset();
  localStore_.reset();
  adverts_.reset();
  opener_.reset();
  timer_.reset();
  services_.reset();
  quests_.reset();
  levels_.reset();
  promotions_.reset();
  gs_.reset();
  platform_.reset();
}

// A window run stays in the platform's loop. Otherwise the loop below takes at most 60 * 30 = 1800
// steps, so a start that never reaches "Dashboard" still ends; a quit request ends it sooner.
int GameApp::run() {
  auto& p = *platform_;
  if (p.options().backend == platform::PlatformOptions::Backend::Window) return p.run();
  // A headless start without a script: up to the lobby and out.
  for (int i = 0; i < 60 * 30 && p.screens().current() != "Dashboard" && !p.quitRequested(); ++i) p.step();
  p.quit();
  return 0;
}
