// The kept replays (from the statistics screen's "replays"): a scrolling list
// "replayList" of every replay that holds, newest first, one row each with the
// table, the boot, how the player finished and the tricks; its "watch" button
// ("replay0" for the newest, "replay1" ...) opens the replay viewer. A replay
// damaged since the list was made opens an alert saying so instead. With no
// replays the list says how they come. "close" and the back key close it.
#pragma once

#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/scroll.h"
#include "screens/ui_kit.h"
#include "state/replay_files.h"

class ReplayListUI : public ui::PopupScreen {
 public:
  static constexpr size_t kMaxRows = replays::kReplaysKept;
  static ReplayListUI* Inst;

  explicit ReplayListUI(platform::Scene& scene);
  ~ReplayListUI() override;

  // The rows shown, newest first.
  const std::vector<replays::ReplayEntry>& entries() const { return entries_; }
  platform::ScrollView& list() const { return *scroll_; }

  // "You finished 1st", "You lost" ...: the player's finish in a replay.
  static std::string FinishText(const rules::ReplayResult& result);
  // "Classic  |  4 seats  |  Boot 15,000".
  static std::string TableText(const rules::ReplayResult& result, int64_t boot);

 private:
  void onButton(const std::string& name);
  void makeRow(platform::Element& parent, size_t index, float y);
  void watch(size_t index);

  std::vector<replays::ReplayEntry> entries_;
  platform::ScrollView* scroll_ = nullptr;
};

void OpenReplayList(platform::Element& parent);

// The list's part of the script's `state`: one entry per row ("match",
// "table", "finish", "tricks"), or null while no list is open.
platform::Json ReplayListState();
