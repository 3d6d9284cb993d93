// The round history popup: one page per finished trick (discarded or picked
// up), oldest first, paged by "pre" / "next" or by a swipe of more than 50
// units anywhere on the screen while it is open. The page shown is at scroll
// position page / last page (0 with a single page). Opening slides the panel
// to height 107 in 0.4 s (ease-out back) over a dimmed table; closing slides
// it to 420 in 0.3 s (ease-in back) and then hides it. The back key closes it.
#pragma once

#include <span>
#include <vector>

#include "cards/card.h"
#include "platform/element.h"
#include "platform/scroll.h"
#include "platform/text.h"

class HistoryRendScript;
class MatchArt;

class RoundHistory : public platform::Element {
 public:
  static RoundHistory* Inst;
  static constexpr float kSwipeThreshold = 50;
  static constexpr float kOpenY = 107;
  static constexpr float kClosedY = 420;

  RoundHistory(platform::Scene& scene, MatchArt& art, int32_t seats);
  ~RoundHistory() override;

  void addRoundCard(std::span<CARD* const> cardsList);
  void Reset();
  void OpenPopup();
  void onCloseScreen();
  void CloseScreen();
  void OnBtnClick(const std::string& str);
  void moveRuleScreen(float newVal);
  void SetRound();

  bool isOpen() const { return active() && open_; }
  int32_t pageCount() const { return static_cast<int32_t>(roundRendList.size()); }
  int32_t currentPage() const { return static_cast<int32_t>(page); }
  float scrollValue() const { return sb->value(); }
  const std::string& roundLabel() const { return roundText->text(); }
  const HistoryRendScript& pageAt(int32_t index) const { return *roundRendList[static_cast<size_t>(index)]; }

  platform::Element* rendContainer = nullptr;
  platform::Element* _rect = nullptr;
  platform::Element* _blurBG = nullptr;
  platform::Element* scrollView = nullptr;
  platform::ScrollBar* sb = nullptr;
  platform::Text* roundText = nullptr;
  float noOfPage = -1;
  float page = 0;
  float lastPage = 0;
  float value = 0;
  platform::Vec2 firstPos, secondPos, resultPos;
  std::vector<HistoryRendScript*> roundRendList;

 private:
  float positionOf(float p) const;
  void animateTo(float target);
  void onPointer(const platform::PointerEvent& event);
  void applyScroll(float v);

  MatchArt& art_;
  int32_t seats_;
  platform::Text* emptyText_ = nullptr;
  bool open_ = false;
};
