// The lobby's coin flight: the three paths and the credit that goes with them.
#include <utility>

#include "lobby/dashboard.h"
#include "lobby/rotate.h"
#include "platform/scene.h"
#include "progression/reward_news.h"
#include "progression/ui/level_up_popup.h"
#include "screens/coin_flight.h"
#include "screens/ui_kit.h"
#include "state/gs.h"

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int kPathSegments = 20;
// Where the coins land: the coin beside the chips counter in the header.
constexpr Vec2 kChipsCoin{-515, 297};

void makeAnchors(platform::Element& parent, const char* name, std::initializer_list<Vec2> points,
                 std::vector<platform::Element*>& out) {
  int i = 0;
  for (Vec2 p : points) {
    auto& anchor = parent.add<platform::Element>(std::string(name) + std::to_string(i++));
    anchor.setSize({0, 0});
    anchor.setPosition(p);
    out.push_back(&anchor);
  }
}

std::vector<Vec3> smoothPath(const std::vector<platform::Element*>& anchors, const platform::Element& plane) {
  std::vector<Vec3> points;
  for (const auto* anchor : anchors) points.emplace_back(plane.worldToLocal(anchor->worldPosition()));
  if (points.size() < 4) return points;
  return GS::AddCurve(points, kPathSegments);
}

}  // namespace

void Dashboard::buildCoinPaths() {
  // Hand-placed anchors: from the bonus button, from the level-up popup's
  // collect button and from the quest popup's claim column, each curving up
  // into the chips counter.
  auto& anchors = dashboardPrefebUI->add<platform::Element>("coinAnchors");
  anchors.setSize({0, 0});
  makeAnchors(anchors, "bonusAnchor", {{-520, -290}, {-640, -40}, {-600, 200}, kChipsCoin}, _curvebonusRef);
  makeAnchors(anchors, "levelAnchor", {{0, -170}, {-330, -160}, {-560, 80}, kChipsCoin}, _curveLevelRef);
  makeAnchors(anchors, "questAnchor", {{300, 0}, {180, 260}, {-260, 360}, kChipsCoin}, _curvequestRef);
}

void Dashboard::GenerateTweenPaths() {
  _bonuspath = smoothPath(_curvebonusRef, *collectParent);
  _levelpath = smoothPath(_curveLevelRef, *collectParent);
  _questpath = smoothPath(_curvequestRef, *collectParent);
}

bool Dashboard::PathAnimation(int64_t chips, const std::vector<Vec3>& path, ChipReason reason) {
  return CoinAnimations(chips, std::span<const Vec3>(path.data(), path.size()), reason);
}

bool Dashboard::CoinAnimations(int64_t chips, std::span<const Vec3> path, ChipReason reason) {
  GS& gs = *GS::Inst;
  const int64_t from = gs._profileInfo.myInfo->chip;
  // A tenth of the reward counts toward the level (chips * 10 / 100, in 64 bits).
  // The credit is on disk before anything flies: a crash now loses nothing.
  if (!gs.wallet().change(chips, reason, chips / 10)) return false;
  FlyCredited(chips, from, path);
  return true;
}

void Dashboard::FlyCredited(int64_t chips, int64_t from, std::span<const Vec3> path) {
  CoinFlight::Setup setup;
  for (const Vec3& p : path) setup.path.push_back({p.x, p.y});
  setup.from = from;
  setup.to = GS::Inst->_profileInfo.myInfo->chip;
  setup.onCount = [this](int64_t v) { CollectValueUpdate(v); };
  setup.onLastLanded = [this] { FinishAnimLevel(); };
  collectParent->add<CoinFlight>(std::move(setup));
  ShowToastDASHBOARD(chips, 0);
}

void Dashboard::listen() {
  RewardListeners rewards;
  rewards.credited = [this](RewardPath path, int64_t chips, int64_t from) {
    const auto& route = path == RewardPath::Level ? _levelpath : _questpath;
    FlyCredited(chips, from, std::span<const Vec3>(route.data(), route.size()));
  };
  rewards.changed = [this] { SetDashBoardData(); };
  rewards.questClaimed = [this] { UpdateQuest(); };
  rewardsHeard_ = ListenToRewards(std::move(rewards));
  // The counter follows every saved change but those of the two games played
  // over the lobby: the wheel counts its prize itself and refreshes the lobby
  // at its collect, Hi-Lo once the winning card has turned over.
  chipsHeard_ = GS::Inst->wallet().listen([this](const ChipChange& change) {
    if (change.reason != ChipReason::Spin && change.reason != ChipReason::HiLo) CollectValueUpdate(change.after);
  });
}

void Dashboard::CollectValueUpdate(int64_t value) { ChipsText->setText(GS::FormatNumber(value)); }

void Dashboard::ShowToastDASHBOARD(int64_t chips, float /*wait*/) {
  // Hidden for good once a flight has run in this lobby (and its rotation stops).
  if (bonusRotateObj) {
    bonusRotateObj->setActive(false);
    if (auto* turn = bonusRotateObj->findAs<Rotate>("Rotate")) turn->setEnabled(false);
  }
  GS::Inst->ShowCustomToastMessage(chips, 2.0f);
}

void Dashboard::FinishAnimLevel() {
  // The level-up popup stays up until its reward has landed.
  if (LevelUpPopup::Inst && !LevelUpPopup::Inst->destroyed()) LevelUpPopup::Inst->DestroyScreen();
}
