// Elements: ownership and destruction, transforms, drawing order, tweens and
// dirty tracking, on a virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/button.h"
#include "platform/element_tweens.h"
#include "platform/image_element.h"
#include "platform/sequence.h"
#include "platform/text.h"
#include "scene_fixture.h"

namespace platform {
namespace {

using testing::SceneTest;

// Compares each axis on its own, so a point may be off by the full tolerance in x and in y at
// once.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Counts its own destruction.
struct Tracked : Element {
  Tracked(Scene& scene, std::string name, int& destroyed)
      : Element(scene, std::move(name)), destroyed_(destroyed) {}
  ~Tracked() override { ++destroyed_; }
  // Refers to a counter on the test's stack, so a Tracked has to be destroyed before the test body
  // returns; a later destructor would write to a dead variable.
  int& destroyed_;
};

using Ownership = SceneTest;

// The tween and the delayed call belong to body while only popup is destroyed, so the cancelling
// has to reach the tasks of descendants too.
TEST_F(Ownership, DestroyMidTweenStopsEveryTaskOfTheSubtree) {
  int gone = 0;
  auto& popup = screen().add<Tracked>("popup", gone);
  auto& body = popup.add<Tracked>("body", gone);
  int steps = 0;
  bool completed = false, delayed = false;
  TweenSpec spec = over(1.0);
  spec.onStep = [&](float) { ++steps; };
  spec.onComplete = [&] { completed = true; };
  scaleTo(body, {2, 2}, spec);
  body.after(0.5, [&] { delayed = true; });
  // Ten frames are about 0.17 s, short of the 0.5 s delay and the 1 s tween, so both tasks are
  // still pending when popup is destroyed.
  frames(10);
  ASSERT_GT(steps, 0);
  const int stepsBefore = steps;

  popup.destroy();
  EXPECT_EQ(scheduler.taskCount(), 0u) << "destroy() cancels at once, before the frame ends";
  EXPECT_EQ(gone, 0) << "the objects themselves live until the end of the frame";
  // Runs past both end moments, so a task left alive would show up in steps, completed or delayed.
  seconds(2);
  EXPECT_EQ(steps, stepsBefore);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(delayed);
  EXPECT_EQ(gone, 2);
  EXPECT_EQ(screen().childCount(), 0u);
}

TEST_F(Ownership, AButtonMayDestroyItsPopupFromItsOwnClick) {
  int gone = 0;
  auto& popup = screen().add<Tracked>("popup", gone);
  popup.setSize({400, 300});
  auto& close = popup.add<Button>("close");
  close.setSize({100, 50});
  std::string clicked;
  close.setOnClick([&](const std::string& name) {
    clicked = name;
    popup.destroy();
    close.setScale(1.5f);  // still safe: removal waits for the frame's end
  });
  // The tap runs the click handler before it returns, so the next two checks see the state between
  // destroy() and the end of the frame.
  scene.input().injectTap({0, 0});
  EXPECT_EQ(clicked, "close");
  EXPECT_EQ(gone, 0);
  frame();
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(scene.input().hitTest({0, 0}), nullptr);
}

TEST_F(Ownership, DestroyFromInsideItsOwnTweenAndSequence) {
  int gone = 0;
  auto& a = screen().add<Tracked>("a", gone);
  int stepsAfterDestroy = 0;
  bool destroyed = false;
  TweenSpec spec = over(1.0);
  // The flag is tested before it is set, so the step that calls destroy() is not counted; only a
  // step after it would be.
  spec.onStep = [&](float t) {
    if (destroyed) ++stepsAfterDestroy;
    if (t > 0.3f && !destroyed) {
      destroyed = true;
      a.destroy();
    }
  };
  moveTo(a, {100, 0}, spec);

  auto& b = screen().add<Tracked>("b", gone);
  int reached = 0;
  // State comes in as parameters because a lambda's captures stay in the closure object and are
  // not copied into the coroutine frame.
  auto seq = [](Element& self, int& reached) -> Sequence {
    co_await waitGame(0.1);
    ++reached;
    self.destroy();
    co_await waitGame(0.1);
    ++reached;  // never: the frame is destroyed at the await above
  };
  b.start(seq(b, reached));
  // Long enough for the 1 s tween and both 0.1 s waits to end if destroy() did not stop them.
  seconds(1.5);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(stepsAfterDestroy, 0);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(gone, 2);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

TEST_F(Ownership, DestroyingChildAndParentInOneFrameFreesEachOnce) {
  int gone = 0;
  auto& parent = screen().add<Tracked>("parent", gone);
  auto& child = parent.add<Tracked>("child", gone);
  // The child goes first, so the parent is destroyed while one of its children already awaits
  // removal; a count above 2 would mean a destructor ran twice.
  child.destroy();
  parent.destroy();
  frame();
  EXPECT_EQ(gone, 2);
}

TEST_F(Ownership, ReparentKeepsWorldPositionAndOwnership) {
  int gone = 0;
  auto& left = screen().add<Element>("left");
  left.setPosition({-200, 0});
  auto& right = screen().add<Element>("right");
  right.setPosition({300, 100});
  right.setScale(2);
  auto& card = left.add<Tracked>("card", gone);
  card.setPosition({10, 10});
  // The card stands at (-200 + 10, 0 + 10) = (-190, 10). Under right, at (300, 100) with scale 2,
  // the same place is local ((-190 - 300) / 2, (10 - 100) / 2) = (-245, -45).
  card.reparent(right);
  EXPECT_EQ(card.parent(), &right);
  expectNear(card.worldPosition(), {-190, 10});
  EXPECT_EQ(left.childCount(), 0u);
  // Only right is destroyed, so a count of 1 shows that ownership of the card moved along with its
  // parent link.
  right.destroy();
  frame();
  EXPECT_EQ(gone, 1);
}

using Transforms = SceneTest;

TEST_F(Transforms, NestedRotationAndScaleMapBothWays) {
  auto& parent = screen().add<Element>("p");
  parent.setPosition({100, 50});
  parent.setRotation(90);  // counter-clockwise
  parent.setScale(2);
  auto& child = parent.add<Element>("c");
  child.setPosition({10, 0});
  // Scale and rotation apply before the parent's position: (10, 0) doubles to (20, 0), turns to
  // (0, 20), and adding (100, 50) gives (100, 70).
  expectNear(child.worldPosition(), {100, 70});
  expectNear(child.worldToLocal({100, 70}), {0, 0});
  expectNear(parent.localToWorld({0, 5}), {90, 50});
  // Needs the inverse of the parent's transform: the offset (-100, -50) turned back by 90 degrees
  // is (-50, 100), and halved it gives the local position (-25, 50).
  child.setWorldPosition({0, 0});
  expectNear(child.worldPosition(), {0, 0});
}

TEST_F(Transforms, HitRectFollowsRotationScaleAndFlip) {
  auto& e = screen().add<Element>("e");
  e.setSize({100, 20});
  // The rect is centred on the element, so it reaches 50 to each side and 10 up and down; the
  // quarter turn below swaps the two.
  EXPECT_TRUE(e.containsWorldPoint({45, 0}));
  EXPECT_FALSE(e.containsWorldPoint({0, 15}));
  e.setRotation(90);
  EXPECT_FALSE(e.containsWorldPoint({45, 0}));
  EXPECT_TRUE(e.containsWorldPoint({0, 45}));
  e.setRotation(0);
  e.setRotation3({0, 60, 0});  // cos 60 = 0.5: half as wide
  // Half of 100 is 50 wide, so the edge lies 25 from the centre, between the two probes.
  EXPECT_TRUE(e.containsWorldPoint({24, 0}));
  EXPECT_FALSE(e.containsWorldPoint({26, 0}));
  e.setRotation3({0, 90, 0});  // edge-on: hit nowhere
  EXPECT_FALSE(e.containsWorldPoint({0, 0}));
}

using Drawing = SceneTest;

// Uses the red channel as a tag for each image: 0.2 becomes "2". Rounding keeps float error from
// turning a tag into its lower neighbour.
std::vector<std::string> drawnColours(const testing::RecordingRenderer& r) {
  std::vector<std::string> out;
  for (const auto& c : r.calls) {
    if (c.what == "round") out.push_back(std::to_string(static_cast<int>(std::lround(c.color.r * 10))));
  }
  return out;
}

TEST_F(Drawing, ChildrenDrawAfterParentsInListOrder) {
  auto& a = screen().add<Image>("a", nullptr, Color{0.1f, 0, 0, 1});
  a.add<Image>("a1", nullptr, Color{0.2f, 0, 0, 1});
  auto& b = screen().add<Image>("b", nullptr, Color{0.3f, 0, 0, 1});
  frame();
  EXPECT_EQ(drawnColours(renderer), (std::vector<std::string>{"1", "2", "3"}));
  // Moves a to the end of its parent's list, and a1 follows because it is drawn as part of a's
  // subtree.
  a.bringToFront();
  frame();
  EXPECT_EQ(drawnColours(renderer), (std::vector<std::string>{"3", "1", "2"}));
  b.setActive(false);
  frame();
  EXPECT_EQ(drawnColours(renderer), (std::vector<std::string>{"1", "2"}));
  b.setActive(true);
  // The earlier bringToFront() left the order as b, a, so b must move to index 1 to be drawn last
  // again.
  b.setSiblingIndex(1);
  frame();
  EXPECT_EQ(drawnColours(renderer), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Drawing, OpacityAndGreyMultiplyDownTheSubtree) {
  auto& group = screen().add<Button>("group");
  group.setOpacity(0.5f);
  auto& img = group.add<Image>("img", nullptr, Color{1, 1, 1, 0.5f});
  frame();
  ASSERT_EQ(renderer.calls.size(), 1u);
  // The group's opacity 0.5 times the image's own alpha 0.5 is 0.25; worldOpacity() below leaves
  // the colour's alpha out and stays at 0.5.
  EXPECT_FLOAT_EQ(renderer.calls[0].color.a, 0.25f);
  EXPECT_FLOAT_EQ(img.worldOpacity(), 0.5f);
  group.setInteractable(false);
  frame();
  // The image is white, so the tint inherited from the disabled button shows unchanged in its red
  // channel.
  EXPECT_FLOAT_EQ(renderer.calls[0].color.r, Button::kDisabledTint.r);
  group.setOpacity(0);
  frame();
  EXPECT_TRUE(renderer.calls.empty()) << "a transparent subtree is skipped";
  EXPECT_FALSE(img.visible());
}

TEST_F(Drawing, AStillSceneDrawsNothing) {
  auto& img = screen().add<Image>("img", nullptr, Color{1, 0, 0, 1});
  int ticks = 0;
  img.every(0, [&] { ++ticks; });  // per-frame work that changes nothing
  frame();
  // The baseline is taken after the first frame, which has to draw the new image; the checks below
  // count only draws beyond it.
  const uint64_t drawn = renderer.frames;
  frames(30);
  EXPECT_EQ(renderer.frames, drawn);
  EXPECT_EQ(ticks, 31);
  img.setPosition(img.position());  // same value: not a change
  frame();
  EXPECT_EQ(renderer.frames, drawn);
  img.setPosition({5, 0});
  frame();
  EXPECT_EQ(renderer.frames, drawn + 1);
  moveTo(img, {50, 0}, over(0.5));
  seconds(1);
  // The extra 1 is the setPosition() draw and 30 is 0.5 s at 60 frames per second; the other half
  // of the second adds none.
  EXPECT_EQ(renderer.frames, drawn + 1 + 30) << "one draw per frame of the tween, then none";
}

TEST_F(Drawing, FindSearchesDescendantsDepthFirst) {
  auto& a = screen().add<Element>("a");
  auto& deep = a.add<Element>("x").add<Element>("target");
  screen().add<Element>("target");
  // The whole subtree of a is searched before its later sibling, so the deeper target wins over
  // the one directly under the screen.
  EXPECT_EQ(screen().find("target"), &deep);
  EXPECT_EQ(a.find("a"), nullptr) << "only descendants";
  deep.destroy();
  EXPECT_NE(screen().find("target"), &deep) << "destroyed elements are not found";
  int count = 0;
  screen().visit([&](Element&) { ++count; });
  // Counts the screen itself, a, x and both targets: visit() still reaches the destroyed one,
  // which stays in the tree until the frame ends, although find() skips it.
  EXPECT_EQ(count, 5);
}

using ElementTweens = SceneTest;

TEST_F(ElementTweens, StartValueIsTakenWhenTheDelayEnds) {
  auto& e = screen().add<Element>("e");
  TweenSpec spec = over(1.0, Ease::Linear);
  spec.delay = 0.5;
  moveTo(e, {100, 0}, spec);
  frames(10);
  e.setPosition({50, 0});  // moved during the delay
  // Brings the total to 1 s, which is half of the tween after its 0.5 s delay: midway from 50 to
  // 100 is 75. A start value taken at the call would give 50.
  seconds(0.5 + 0.5 - 10 * kFrame);
  expectNear(e.position(), {75, 0}, 0.5f);
  seconds(1);
  expectNear(e.position(), {100, 0});
}

TEST_F(ElementTweens, PathIsFollowedByArcLength) {
  auto& e = screen().add<Element>("e");
  movePath(e, {{100, 0}, {100, 100}}, over(1.0, Ease::Linear));
  seconds(0.25);
  // The path starts at the element's position (0, 0) and is 200 long, so a quarter of the time
  // covers 50; at 0.75 s it has covered 150, which is 50 up the second leg.
  expectNear(e.position(), {50, 0}, 0.5f);
  seconds(0.5);
  expectNear(e.position(), {100, 50}, 0.5f);
  seconds(0.5);
  expectNear(e.position(), {100, 100});
}

TEST_F(ElementTweens, EachPropertyReachesItsTargetAndCallsBack) {
  auto& e = screen().add<Element>("e");
  int done = 0;
  // Builds a separate spec for each tween, while the callbacks all add to the same counter, so
  // done equals the number of tweens that completed.
  auto spec = [&] {
    TweenSpec s = over(0.3);
    s.onComplete = [&] { ++done; };
    return s;
  };
  rotateTo(e, 45, spec());
  rotate3To(e, {0, 180, 45}, spec());  // z too: both agree on it
  scaleTo(e, {0.5f, 2}, spec());
  fadeTo(e, 0.25f, spec());
  sizeTo(e, {60, 80}, spec());
  moveWorldTo(e, {10, 20}, spec());
  seconds(0.5);
  EXPECT_EQ(done, 6);
  EXPECT_FLOAT_EQ(e.rotation(), 45);
  EXPECT_FLOAT_EQ(e.rotation3().y, 180);
  EXPECT_EQ(e.scale(), (Vec2{0.5f, 2}));
  EXPECT_FLOAT_EQ(e.opacity(), 0.25f);
  EXPECT_EQ(e.size(), (Vec2{60, 80}));
  expectNear(e.worldPosition(), {10, 20});
}

}  // namespace
}  // namespace platform
