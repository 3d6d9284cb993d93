/*
 * Fills the GS popup slots with factories and gives LevelManager a callback that opens the
 * level-up screen through its slot.
 */
#include "progression/ui/reward_templates.h"

#include "platform/scene.h"
#include "progression/level_manager.h"
#include "progression/ui/hilo_game_script.h"
#include "progression/ui/level_up_popup.h"
#include "progression/ui/quest_popup_ui.h"
#include "screens/alert_ui.h"
#include "state/gs.h"

namespace {

// Each call adds a new Popup under the given parent and opens it before returning it.
template <class Popup>
GS::Template popupTemplate() {
  return [](platform::Element& parent) -> platform::Element& {
    auto& popup = parent.add<Popup>();
    popup.open();
    return popup;
  };
}

}  // namespace

void RegisterRewardTemplates(GS& gs, LevelManager& levels, platform::Scene& scene) {
  gs.HiLoGamePrefeb = popupTemplate<HiLoGameScript>();
  gs.QuestPopup = popupTemplate<QuestPopupUI>();
  gs.LevelUpPrefeb = popupTemplate<LevelUpPopup>();
  // Captures gs and scene by reference, so both must outlive this callback.
  levels.showLevelUpScreen = [&gs, &scene] {
    if (gs.LevelUpPrefeb) gs.LevelUpPrefeb(PopupParent(scene));
  };
}
