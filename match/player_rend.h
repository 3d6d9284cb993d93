// One seat's display: the round picture in its gold frame, the name and chips
// on a plate below, the card-count badge at the frame's shoulder and the
// glowing ring shown while it is that seat's turn. A new display shows no
// count and no glow until the deal shows the hand sizes.
#pragma once

#include <cstdint>
#include <string>

#include "cards/ui/seat_view.h"
#include "platform/element.h"
#include "platform/image_element.h"
#include "platform/text.h"

class MatchArt;
struct TablePlayerUIInfo;

class PlayerRend : public SeatView {
 public:
  static constexpr float kFrameSize = 112;

  PlayerRend(platform::Scene& scene, MatchArt& art, int32_t seat);

  void SetData(const TablePlayerUIInfo& playerInfo);
  void UpdateCardCount(int32_t count) override;
  void DisplayCountText(bool value) override;
  void setTurn(bool Value) override;
  // Shows the seat's chips (FormatNumber).
  void SetChips(int64_t chips);

  bool turnShown() const { return glowObj->active(); }
  bool countShown() const override { return countFrame_->active(); }
  const std::string& countText() const override { return CardCountText->text(); }

  platform::Image* profileImage = nullptr;
  platform::Text* NameText = nullptr;
  platform::Text* ChipsText = nullptr;
  platform::Text* CardCountText = nullptr;
  platform::Image* glowObj = nullptr;

 private:
  platform::Element* countFrame_ = nullptr;
  int32_t seat_;
};
