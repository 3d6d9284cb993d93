/*
 * Shows the title art for a moment, settles the player's session and moves on to the lobby. The
 * constructor builds the picture and schedules loadingStep, which starts the session and schedules
 * the scene change, both in game time. The lobby is thus asked for 2.5 s after construction, or 3
 * s on a first run.
 */
#include "screens/splash.h"

#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "screens/preloader.h"
#include "screens/ui_kit.h"
#include "state/gs.h"

Splash* Splash::Inst = nullptr;

Splash::Splash(platform::Scene& scene) : Element(scene, "Splash") {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  ui::MakePicture(*this, "background", "ui/splash_bg", platform::Scene::kCanvasSize);
  auto& version = ui::MakeLabel(*this, "v" + (GS::Inst ? GS::Inst->config().versionText : std::string("1.0")), 18,
                                ui::palette::kMuted);
  version.setPosition({590, -340});
  preloader_ = &MakePreloader(*this);
  // Small and low: clear of the title art's tagline.
  preloader_->place({0, -302}, false, 92);
  _loader = preloader_->child;
  _loader->setActive(false);
  // Only picks the wait; loadingStep reads the session again before acting on it.
  const bool firstRun = GS::Inst && GS::Inst->session() == GameSession::None;
  after(firstRun ? kFirstRunWait : kReturningWait, [this] { loadingStep(); }, platform::TimeKind::Game,
        "loading");
}

Splash::~Splash() {
  if (Inst == this) Inst = nullptr;
}

void Splash::loadingStep() {
  GS& gs = *GS::Inst;
  auto& prefs = gs.host().prefs;
  if (gs.session() != GameSession::None) {
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    // The stored number is used as the session; with none stored it falls back to 2.
    gs.startSession(static_cast<GameSession>(prefs.getInt("session", 2)));
  } else {
    // Stored and saved before the session starts, so the next run finds a session.
    prefs.setInt("session", static_cast<int32_t>(GameSession::Guest));
    prefs.save();
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    gs.startSession(GameSession::Guest);
  }
  after(kToLobby, [] { GS::Inst->LoadNextScene("Dashboard"); }, platform::TimeKind::Game, "toLobby");
}
