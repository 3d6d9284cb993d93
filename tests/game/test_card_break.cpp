/*
 * Drives the card-break effect on a scene whose clock the tests move by running frames, and checks
 * its timing, its push on nearby bodies, its fragments and its end. A test spawns the effect
 * through the fixture, runs the sixty frames up to the break, then reads the effect's fragment
 * list, its physics world and the sound counter. Push and catch tests add props to the physics
 * world under test and look at their velocity or survival. Lifetime tests compare the scheduler's
 * task count and the stage's child count to show that no work is left behind.
 */
#include "cards/ui/card_break_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/random.h"
#include "platform/shatter.h"
#include "tests/platform/physics_fixture.h"

namespace {

using platform::testing::Prop;
using platform::Vec2;

// Adds sounds, random numbers and a card picture to the inherited scene. The stage, log and
// scheduler come from the base, so they exist before the audio that is built on them.
class CardBreak : public platform::testing::SceneClock {
 protected:
  CardBreak() { audio.open(false); }

  ExplosionForce& spawn(Vec2 position = {}, bool sound = true) {
    return SpawnCardBreak(stage, card, position, random, audio, sound);
  }
  // Frames up to and including the one in which the card breaks.
  static constexpr int kFramesToBreak = 60;

  platform::Audio audio{log, scheduler, THOLA_ASSETS_DIR "/sounds"};
  // The fixed seed makes the fragments fly the same way on each run, which the check that some are
  // caught on the way relies on.
  platform::Random random{11};
  std::shared_ptr<platform::Picture> card = std::make_shared<platform::Picture>("K-14", 100, 128);
};

// ---- timing ----

class CardBreakTiming : public CardBreak, public ::testing::WithParamInterface<float> {};

// The delay must ignore the time scale. A scaled timer would fire after 12 frames at scale 5 and
// never at scale 0; here frame 59 still shows the whole card and frame 60 the fragments.
TEST_P(CardBreakTiming, BreaksOneSecondOfRealTimeAfterItAppears) {
  scheduler.setTimeScale(GetParam());
  ExplosionForce& effect = spawn();
  runFrames(kFramesToBreak - 1);
  EXPECT_FALSE(effect.broken());
  EXPECT_NE(effect.cardImage(), nullptr);
  EXPECT_TRUE(effect.fragments.empty());
  EXPECT_EQ(audio.playedCount(), 0);

  runFrames(1);
  EXPECT_TRUE(effect.broken());
  EXPECT_EQ(effect.cardImage(), nullptr);
  EXPECT_EQ(effect.fragments.size(), static_cast<size_t>(ExplosionForce::kFragmentCount));
  EXPECT_EQ(audio.playedCount(), 1);
  EXPECT_EQ(audio.lastPlayedName(), "break");
  for (platform::Shard* fragment : effect.fragments) EXPECT_EQ(fragment->parent(), &effect);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CardBreakTiming, ::testing::Values(1.0f, 5.0f, 0.0f));

TEST_F(CardBreak, WithTheSoundOffItBreaksSilently) {
  ExplosionForce& effect = spawn({}, false);
  runFrames(kFramesToBreak);
  EXPECT_TRUE(effect.broken());
  EXPECT_EQ(audio.playedCount(), 0);
}

// ---- the push ----

struct Target {
  const char* name;
  Vec2 at;      // design units from the effect
  float share;  // 1 - distance / radius, 0 when not pushed
  Vec2 away;    // unit direction from the effect
};

// Bodies of 0.04 kg in a world without gravity: a force F for one 0.02 s step
// leaves them at F / 2 metres per second.
constexpr float kStepPerMass = 0.02f / 0.04f;

class CardBreakPush : public CardBreak, public ::testing::WithParamInterface<float> {};

TEST_P(CardBreakPush, PushesBodiesWithinTheRadiusOnceAtTheNextStep) {
  // Positions are in design units, 100 to a metre, and the radius is 5 m. The diagonal target is
  // 400 units away, so its share is 1 - 4/5 = 0.2. The hero stands well inside the radius and
  // still expects no push, and at 500 units the share has fallen to exactly 0.
  const std::vector<Target> targets = {
      {"near", {200, 0}, 1 - 2.0f / 5, {1, 0}},
      {"diagonal", {-240, 320}, 1 - 4.0f / 5, {-0.6f, 0.8f}},
      {"hero", {0, 200}, 0, {}},
      {"onTheEdge", {0, -500}, 0, {}},
      {"outside", {600, 0}, 0, {}},
  };
  const Vec2 centre{100, 150};
  ExplosionForce& effect = spawn(centre);
  effect.upliftModifer = GetParam();
  effect.world().setGravity({0, 0});
  std::vector<Prop*> props;
  for (const Target& t : targets) props.push_back(&addProp(stage, effect.world(), t.name, centre + t.at));

  runFrames(kFramesToBreak);
  ASSERT_TRUE(effect.broken());
  // The push comes with the first step after the break (in this frame or a later one).
  const uint64_t steps = effect.world().stepCount();
  // The physics step is 0.02 s and a frame is shorter, so the frame of the break may hold no step.
  // The wait is bounded so that a stopped world fails the checks below instead of hanging.
  for (int i = 0; i < 5 && effect.world().stepCount() == steps; ++i) runFrames(1);
  // With a radius of 5, a modifier of 5 gives 0, 2 gives 0.6 of the force and -5 gives twice the
  // force. Zero is a separate case, since the formula alone would give the full force. The uplift
  // goes to pushed bodies whole, not scaled by their share.
  const float uplift =
      effect.upliftModifer != 0 ? effect.force * (1 - effect.upliftModifer / effect.radius) : 0;
  for (int check = 0; check < 2; ++check) {
    for (size_t i = 0; i < targets.size(); ++i) {
      const Target& t = targets[i];
      const bool pushed = t.share > 0;
      const Vec2 expected = t.away * (effect.force * t.share * kStepPerMass) +
                            Vec2{0, pushed ? uplift * kStepPerMass : 0};
      const Vec2 v = props[i]->body->velocity();
      EXPECT_NEAR(v.x, expected.x, 1e-3) << t.name << " check " << check;
      EXPECT_NEAR(v.y, expected.y, 1e-3) << t.name << " check " << check;
    }
    runFrames(3);  // no further push
  }
}

// 5 (the default) and 0 add no upward force: the rule divides the modifier by the radius.
INSTANTIATE_TEST_SUITE_P(UpliftModifiers, CardBreakPush, ::testing::Values(5.0f, 0.0f, 2.0f, -5.0f));

TEST_F(CardBreak, TheFragmentsFlyApartSpinAndFall) {
  ExplosionForce& effect = spawn();
  runFrames(kFramesToBreak + 6);
  ASSERT_EQ(effect.fragments.size(), static_cast<size_t>(ExplosionForce::kFragmentCount));
  for (platform::Shard* fragment : effect.fragments) {
    // The cut's centre is where the piece sat in the card, so a positive dot product with its
    // movement means it went outwards.
    const Vec2 from = fragment->cut().centre;
    const Vec2 moved = fragment->position() - from;
    // Each one moves out from the centre (gravity has had only 0.1 s).
    EXPECT_GT(moved.x * from.x + moved.y * from.y, 0) << fragment->name();
    EXPECT_NE(fragment->body()->angularVelocity(), 0) << fragment->name();
  }
  runSeconds(1.0);
  for (platform::Shard* fragment : effect.fragments) EXPECT_LT(fragment->opacity(), 1);
}

// ---- lifetime ----

TEST_F(CardBreak, DestroyingTheEffectMidBurstTakesEveryFragmentAndEndsAllItsWork) {
  const size_t tasksBefore = scheduler.taskCount();
  ExplosionForce& effect = spawn();
  runFrames(kFramesToBreak + 10);
  ASSERT_FALSE(effect.fragments.empty());
  // The list is copied because the effect that owns it is destroyed next. The pointers are still
  // read after that call, so the fragments must stay allocated until a later frame.
  const std::vector<platform::Shard*> fragments = effect.fragments;
  effect.destroy();
  for (platform::Shard* fragment : fragments) EXPECT_TRUE(fragment->destroyed());
  EXPECT_EQ(scheduler.taskCount(), tasksBefore) << "stepping and fades end at once";
  runSeconds(2);
  EXPECT_EQ(stage.childCount(), 0u);
  EXPECT_EQ(scheduler.taskCount(), tasksBefore);
  EXPECT_EQ(audio.playedCount(), 1);
}

TEST_F(CardBreak, DestroyedBeforeTheBreakItNeverBreaks) {
  ExplosionForce& effect = spawn();
  runSeconds(0.5);
  effect.destroy();
  runSeconds(1.5);
  EXPECT_EQ(stage.childCount(), 0u);
  EXPECT_EQ(audio.playedCount(), 0);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

TEST_F(CardBreak, EveryFragmentIsGoneSoonAndSomeWereCaughtOnTheWay) {
  ExplosionForce& effect = spawn();
  runFrames(kFramesToBreak);
  // Before any has faded out, the ones flung downwards reach the catching zone.
  runSeconds(ExplosionForce::kFadeDelaySeconds + ExplosionForce::kFadeSeconds - 0.1);
  EXPECT_LT(effect.fragments.size(), static_cast<size_t>(ExplosionForce::kFragmentCount));
  runSeconds(0.5);
  EXPECT_TRUE(effect.fragments.empty());
  // The catching zone outlives the fragments as the effect's last child, and it must not keep the
  // scheduler awake.
  ASSERT_EQ(effect.childCount(), 1u);
  EXPECT_NE(dynamic_cast<DestroySplit*>(&effect.child(0)), nullptr);
  EXPECT_FALSE(scheduler.nextDueIn().has_value()) << "the empty world asks for no frames";
}

// A world of its own for a lone catching zone.
struct Pit : platform::Element {
  explicit Pit(platform::Scene& scene) : Element(scene, "pit") {}
  platform::PhysicsWorld world{*this};
};

TEST_F(CardBreak, DestroySplitDestroysWhateverTouchesIt) {
  Pit& pit = stage.add<Pit>();
  // The zone lies below the middle of the pit: the props at x -100 and 100 fall into it, while the
  // one at 500 falls past.
  DestroySplit& zone = pit.add<DestroySplit>(pit.world, Vec2{400, 40});
  zone.setWorldPosition({0, -300});
  addProp(pit, pit.world, "hero", {-100, 0});
  addProp(pit, pit.world, "crate", {100, 0});
  Prop& aside = addProp(pit, pit.world, "aside", {500, 0});
  runSeconds(1.5);
  EXPECT_EQ(pit.find("hero"), nullptr) << "the zone spares nobody";
  EXPECT_EQ(pit.find("crate"), nullptr);
  EXPECT_EQ(pit.find("aside"), &aside);
}

}  // namespace
