// The popup templates of the rewards screens, registered at start beside the
// shared ones: GS.HiLoGamePrefeb (HiLoGameScript), GS.QuestPopup
// (QuestPopupUI) and GS.LevelUpPrefeb (LevelUpPopup). It also lets the level
// manager show its level-up screen, under the lobby's root while the lobby
// exists and under the current screen's root otherwise.
#pragma once

class GS;
class LevelManager;
namespace platform {
class Scene;
}

void RegisterRewardTemplates(GS& gs, LevelManager& levels, platform::Scene& scene);
