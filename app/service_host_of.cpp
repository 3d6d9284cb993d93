/*
 * Bundles what the services may use of a GS into one ServiceHost; its callbacks capture the GS by
 * reference, so the GS must outlive them.
 */
#include "app/service_host_of.h"

#include "state/gs.h"

ServiceHost ServiceHostOf(GS& gs) {
  const GSHost& h = gs.host();
  return ServiceHost{
      h.log,
      h.prefs,
      h.scheduler,
      h.clock,
      h.network,
      gs.config(),
      gs.dataFolder(),
      gs.wallet(),
      gs._profileInfo,
      gs.profilePicturePath(),
      [&gs] { gs.stageData(); },
      [&gs] {
        // Tested at each call, so a handler set or cleared later counts.
        if (gs.onProfileChanged) gs.onProfileChanged();
      },
      gs._moreGames,
      gs.offerDetail,
      [&gs](const std::string& text, int duration) { gs.ShowToastMsg(text, duration); },
      [&gs](int sound) { gs.PlaySFX(sound); },
      h.pixelsPerUnit,
      [&gs](std::function<void(const UsageEvent&)> listener) { return gs.listenUsageEvents(std::move(listener)); },
  };
}
