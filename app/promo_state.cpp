/*
 * Counts the more-games list and the offers anew from GS each time the script's state is built.
 */
#include "app/promo_state.h"

#include "app/game_app.h"
#include "app/script_runner.h"
#include "state/gs.h"

void RegisterPromotionState(ScriptRunner& runner) {
  runner.addStateField("promotions", [&runner]() -> platform::Json {
    const GS& gs = runner.app().gs();
    return {{"moreGames", gs._moreGames.size()}, {"offers", gs.offerDetail.size()}};
  });
}
