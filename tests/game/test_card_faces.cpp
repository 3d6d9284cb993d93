// The settings' card faces: the choice is stored, shown in `state`, and the
// match's cards are dealt with that deck's faces.
#include <gtest/gtest.h>

#include "match_harness.h"
#include "platform/picture.h"
#include "platform/prefs.h"

namespace {

class CardFacesTest : public MatchHarness {
 protected:
  // The face the hand's cell for a diamond shows, or null.
  std::shared_ptr<const platform::Picture> diamondInHand() {
    for (CardCell* cell : engine().UserCards)
      if (cell->card().card_name.rfind("S-", 0) == 0) return cell->card().card_sprite;
    return nullptr;
  }
  // Pixels clearly blue minus pixels clearly red.
  static long blueOverRed(const platform::Picture& face) {
    long score = 0;
    const auto px = face.pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
      if (px[i + 2] > px[i] + 80) ++score;
      if (px[i] > px[i + 2] + 80) --score;
    }
    return score;
  }
};

TEST_F(CardFacesTest, TheChosenDeckIsStoredAndDealt) {
  startInLobby({11});
  EXPECT_EQ(state()["faces"], "Classic");
  run("tap settings\nwait 0.6\nexpect-text Card faces\ntap faces\nexpect-text Four colours");
  EXPECT_EQ(state()["faces"], "Four colours");
  run("pause");
  EXPECT_EQ(plat().prefs().getInt("faces", -1), 1);
  stop();

  struct Case {
    CardFaces faces;
    bool blue;
  };
  std::vector<uint8_t> classicPixels;
  for (const Case c : {Case{CardFaces::Classic, false}, Case{CardFaces::FourColour, true}, Case{CardFaces::LargeIndex, false}}) {
    SCOPED_TRACE(std::string(CardFacesName(c.faces)));
    startInLobby({11});
    while (gs().cardFaces() != c.faces) gs().cycleCardFaces();
    gs().loadCardFaces();
    gs().numOfPlayer = 4;
    gs().Mode = Varient::Classic;
    gs().deck = 1;
    gs()._tableInfo.boot_amount = 100;
    LoadGameWithTableInfo(gs());
    run("until-screen Playing 10\nuntil-turn 60");
    const auto face = diamondInHand();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(blueOverRed(*face) > 0, c.blue) << "diamonds are blue only in the four-colour deck";
    const auto px = face->pixels();
    if (c.faces == CardFaces::Classic) classicPixels.assign(px.begin(), px.end());
    if (c.faces == CardFaces::LargeIndex) {
      EXPECT_NE(std::vector<uint8_t>(px.begin(), px.end()), classicPixels) << "the large index is its own deck";
    }
    stop();
  }

  // A stored value out of range reads as the classic deck.
  startInLobby();
  plat().prefs().setInt("faces", 5);
  plat().prefs().save();
  stop();
  startInLobby();
  EXPECT_EQ(gs().cardFaces(), CardFaces::Classic);
}

}  // namespace
