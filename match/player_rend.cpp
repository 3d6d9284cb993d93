/*
 * Builds one seat's display from stacked pictures and labels and keeps pointers to the parts that
 * change. SetData fills in picture, name and chips from the table's record, while the card count
 * and the turn ring are driven separately through the SeatView overrides. Visibility doubles as
 * state: turnShown and countShown simply ask whether the ring and the badge are active.
 */
#include "match/player_rend.h"

#include "cards/ui/match_art.h"
#include "cards/ui/match_widgets.h"
#include "state/gs.h"
#include "state/table_records.h"

using platform::Vec2;

PlayerRend::PlayerRend(platform::Scene& scene, MatchArt& art, int32_t seat)
    : SeatView(scene, "seat" + std::to_string(seat)), seat_(seat) {
  setSize({kFrameSize + 40, kFrameSize + 70});
  // Drawn back to front: glow, picture, frame, plate, badge.
  glowObj = &match_ui::AddImage(*this, art, "turn_glow", {kFrameSize * 1.36f, kFrameSize * 1.36f}, {}, "glow");
  auto& backing = add<platform::Image>("backing", nullptr, platform::Color::rgba8(20, 40, 30));
  backing.setSize({kFrameSize * 0.84f, kFrameSize * 0.84f});
  // Half the side, so the square becomes a disc: 112 * 0.84 is about 94 wide with a radius of
  // about 47.
  backing.setCornerRadius(kFrameSize * 0.42f);
  profileImage = &match_ui::AddImage(*this, art, "default_profile", {kFrameSize * 0.84f, kFrameSize * 0.84f}, {},
                                     "profileImage");
  match_ui::AddImage(*this, art, "seat_frame", {kFrameSize, kFrameSize}, {}, "frame");

  auto& plate = match_ui::AddPanel(*this, art, "name_plate", 32, {150, 50}, {0, -kFrameSize / 2 - 18}, "plate");
  NameText = &match_ui::AddLabel(plate, "", 17, match_ui::kCream, {140, 22}, {0, 9}, true, "NameText");
  NameText->setEllipsis(true);
  match_ui::AddImage(plate, art, "coin", {18, 18}, {-46, -11}, "coin");
  ChipsText = &match_ui::AddLabel(plate, "", 16, match_ui::kGold, {90, 20}, {6, -11}, true, "ChipsText");

  auto& badge = match_ui::AddImage(*this, art, "card_count_badge", {38, 38}, {kFrameSize * 0.38f, kFrameSize * 0.36f},
                                   "countFrame");
  CardCountText = &match_ui::AddLabel(badge, "0", 19, match_ui::kCream, {38, 30}, {0, 1}, true, "CardCountText");
  countFrame_ = &badge;

  // When made: count 0, count frame and highlight hidden.
  UpdateCardCount(0);
  // Has to follow UpdateCardCount, which switches the badge on; in the other order a new seat
  // would show a 0.
  DisplayCountText(false);
  setTurn(false);
}

// playerInfo.info is read without a test, so the seat must have its player record; only the
// picture may be missing.
void PlayerRend::SetData(const TablePlayerUIInfo& playerInfo) {
  // A seat without a picture shows the default silhouette rather than an empty ring.
  if (playerInfo.pp) profileImage->setPicture(playerInfo.pp);
  NameText->setText(playerInfo.info->username);
  SetChips(playerInfo.info->chip);
}

void PlayerRend::SetChips(int64_t chips) { ChipsText->setText(GS::FormatNumber(chips)); }

// A new count also brings the badge back, so a caller that wants it hidden calls
// DisplayCountText(false) afterwards.
void PlayerRend::UpdateCardCount(int32_t count) {
  CardCountText->setText(std::to_string(count));
  countFrame_->setActive(true);
}

void PlayerRend::DisplayCountText(bool value) { countFrame_->setActive(value); }

void PlayerRend::setTurn(bool Value) { glowObj->setActive(Value); }
