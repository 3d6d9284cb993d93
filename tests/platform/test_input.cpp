// One input path for mouse and touch: hit testing, taps against drags, the
// back key, global pointer listeners, widgets' input and SDL event handling.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/button.h"
#include "platform/desktop.h"
#include "platform/image_element.h"
#include "platform/scroll.h"
#include "platform/slider.h"
#include "platform/text_input.h"
#include "scene_fixture.h"

namespace platform {
namespace {

using InputTest = testing::ButtonSceneTest;

// Siblings added later lie on top, so the rows depend on the order in which the buttons are made.
// A hit is judged in an element's own rotated and scaled space, and a miss gives null.
TEST_F(InputTest, HitTestFindsTheTopmostActiveUnblockedElement) {
  auto& under = button(screen(), "under", {0, 0}, {300, 300});
  auto& over = button(screen(), "over", {50, 0});
  // Turned by 90 degrees, the 200 x 20 button covers x 390 to 410 and y -100 to 100. So (400, 90)
  // hits it, while (490, 0), which lies inside the unturned shape, finds nothing.
  auto& rotated = button(screen(), "rotated", {400, 0}, {200, 20});
  rotated.setRotation(90);
  // Scaled by 5, the 20 x 20 button reaches 50 units either way from its centre: x -450 to -350.
  // (-445, 45) is just inside the corner and (-460, 0) just outside.
  auto& scaled = button(screen(), "scaled", {-400, 0}, {20, 20});
  scaled.setScale(5);
  struct Row {
    Vec2 at;
    Element* expected;
  };
  for (const Row& row : {Row{{50, 0}, &over}, Row{{-100, 0}, &under}, Row{{400, 90}, &rotated},
                         Row{{490, 0}, nullptr}, Row{{-445, 45}, &scaled}, Row{{-460, 0}, nullptr}}) {
    EXPECT_EQ(input().hitTest(row.at), row.expected) << row.at.x << "," << row.at.y;
  }
  over.setActive(false);
  EXPECT_EQ(input().hitTest({50, 0}), &under) << "inactive elements are skipped";

  // A popup: its backdrop swallows presses on the screen beneath, its own buttons work.
  auto& popup = screen().add<Element>("popup");
  popup.setSize({1280, 720});
  auto& backdrop = popup.add<Image>("backdrop", nullptr, Color{0, 0, 0, 0.5f});
  backdrop.setSize({1280, 720});
  // A blocking element ends the search with null instead of letting it go on to what lies beneath,
  // so (-100, 0) no longer reaches "under". The "ok" button is added after the backdrop and is
  // therefore met first.
  backdrop.setBlocksInput(true);
  auto& ok = button(popup, "ok", {0, -100});
  EXPECT_EQ(input().hitTest({-100, 0}), nullptr);
  EXPECT_EQ(input().hitTest({0, -100}), &ok);
  input().injectTap({-100, 0});
  input().injectTap({0, -100});
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
}

TEST_F(InputTest, ATapMovesNoFurtherThanTheSlopOtherwiseItIsADrag) {
  auto& card = screen().add<Element>("card");
  card.setSize({100, 128});
  int taps = 0;
  Vec2 dragDelta;
  int drags = 0;
  card.setOnTap([&](const PointerEvent&) { ++taps; });
  // The delta at the end of a drag runs from the press to the release, not from the last move, so
  // it must equal the whole distance of the row.
  card.setOnDragEnd([&](const PointerEvent& e) {
    ++drags;
    dragDelta = e.delta;
  });
  struct Row {
    float move;
    bool tap;
  };
  // The rows stand one unit either side of the slop; a move of exactly the slop is not pinned down
  // here.
  for (const Row row : {Row{0, true}, Row{Input::kTapSlop - 1, true}, Row{Input::kTapSlop + 1, false},
                        Row{200, false}}) {
    // The handlers share these counters across the rows, so they start again from zero for each
    // drag.
    taps = drags = 0;
    input().injectDrag({0, 0}, {0, row.move});
    EXPECT_EQ(taps, row.tap ? 1 : 0) << row.move;
    EXPECT_EQ(drags, row.tap ? 0 : 1) << row.move;
    if (!row.tap) {
      EXPECT_FLOAT_EQ(dragDelta.y, row.move);
    }
  }
  // The element is gone from under the pointer by the release: no tap.
  taps = 0;
  input().pointerDown({0, 0});
  card.setActive(false);
  input().pointerUp({0, 0});
  EXPECT_EQ(taps, 0);
}

TEST_F(InputTest, TapsCarryTheSchedulersRealTime) {
  auto& card = screen().add<Element>("card");
  std::vector<double> times;
  card.setOnTap([&](const PointerEvent& e) { times.push_back(e.time); });
  // With game time running five times as fast, a tap stamped in scaled time would read 2.5 after
  // half a second. The expected stamps are 0.5 and 0.8, so the gap between two taps does not
  // depend on the game's speed.
  scheduler.setTimeScale(5);
  seconds(0.5);
  input().injectTap({0, 0});
  seconds(0.3);
  input().injectTap({0, 0});
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0], 0.5, 1e-6);
  EXPECT_NEAR(times[1] - times[0], 0.3, 1e-6);
}

TEST_F(InputTest, ADragOnAButtonScrollsTheScrollViewAroundIt) {
  auto& view = screen().add<ScrollView>("pages");
  view.setSize({400, 300});
  // Content 1200 wide in a view of 400 leaves 800 units to scroll. Dragging 200 to the left
  // therefore moves the normalized position from 0 to 200 / 800 = 0.25, and the press that began
  // the drag must not end as a click.
  view.content().setSize({1200, 300});
  view.setNormalizedPosition({0, 0});
  auto& inside = button(view.content(), "inside", {-400, 0});
  (void)inside;
  input().injectDrag({-100, 0}, {-300, 0});
  EXPECT_TRUE(clicks.empty());
  EXPECT_NEAR(view.normalizedPosition().x, 200.0f / 800.0f, 1e-4);
  // From 0.25 a further 5000 units would give 0.25 + 5000 / 800 = 6.5, so the result shows the
  // limit at 1.
  input().injectDrag({0, 0}, {-5000, 0});
  EXPECT_FLOAT_EQ(view.normalizedPosition().x, 1) << "clamped to the content";
}

TEST_F(InputTest, PointerAnywhereSeesPressAndReleaseOverOtherElements) {
  auto& history = screen().add<Element>("history");
  std::vector<PointerEvent> seen;
  // Moves are left out because their number depends on how the drag is injected; what remains is
  // one press and one release. The listener is given no size and "next" is added above it, yet it
  // hears both. The release carries the whole way from the press: -70 - 10 = -80.
  history.setOnPointerAnywhere([&](const PointerEvent& e) {
    if (e.phase != PointerEvent::Phase::Move) seen.push_back(e);
  });
  button(screen(), "next", {0, 0});
  input().injectDrag({10, 0}, {-70, 0});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].phase, PointerEvent::Phase::Down);
  EXPECT_FLOAT_EQ(seen[1].delta.x, -80);
  history.setActive(false);
  input().injectTap({0, 0});
  EXPECT_EQ(seen.size(), 2u) << "inactive listeners hear nothing";
}

TEST_F(InputTest, BackGoesToTheTopmostActiveHandler) {
  std::vector<std::string> backs;
  auto& lobby = screen().add<Element>("lobby");
  lobby.setOnBack([&] { backs.push_back("lobby"); });
  auto& alert = screen().add<Element>("alert");
  // The handler destroys its own element while it is running, so dispatch has to cope with the
  // target going away during the call. One press of back reaches one handler: the lobby gets its
  // turn at the second press, once the alert is gone.
  alert.setOnBack([&] {
    backs.push_back("alert");
    alert.destroy();
  });
  // Added last, this element would come first if it were active, so it shows that inactive
  // handlers are passed over.
  auto& hidden = screen().add<Element>("hidden");
  hidden.setActive(false);
  hidden.setOnBack([&] { backs.push_back("hidden"); });
  input().injectBack();
  frame();
  input().injectBack();
  EXPECT_EQ(backs, (std::vector<std::string>{"alert", "lobby"}));
}

TEST_F(InputTest, KeysGoToHandlersTopmostFirstUntilTaken) {
  std::vector<std::string> got;
  auto& a = screen().add<Element>("a");
  // The return value tells whether the key was taken. "b" is on top and is asked first: it takes
  // Right, so "a" never sees it, but refuses Left, which then goes on to "a". That gives b, b, a.
  a.setOnKey([&](Key k) {
    got.push_back("a");
    return k == Key::Left;
  });
  auto& b = screen().add<Element>("b");
  b.setOnKey([&](Key k) {
    got.push_back("b");
    return k == Key::Right;
  });
  input().injectKey(Key::Right);
  input().injectKey(Key::Left);
  EXPECT_EQ(got, (std::vector<std::string>{"b", "b", "a"}));
}

TEST_F(InputTest, ButtonsClickOnlyWhenInteractableAndLookPressedWhileHeld) {
  auto& b = button(screen(), "sound", {0, 0});
  input().pointerDown({0, 0});
  EXPECT_FLOAT_EQ(b.worldTransform().a, Button::kPressedScale);
  input().pointerUp({0, 0});  // a click
  EXPECT_FLOAT_EQ(b.worldTransform().a, 1);
  // While not interactable the button neither clicks nor can be found by name as tappable. The two
  // clicks expected at the end come from the press and release above and from the last tap.
  b.setInteractable(false);
  input().injectTap({0, 0});
  EXPECT_EQ(input().findTappable("sound"), nullptr);
  b.setInteractable(true);
  EXPECT_EQ(input().findTappable("sound"), &b);
  input().injectTap({0, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"sound", "sound"})) << "none while not interactable";
}

TEST_F(InputTest, SliderFollowsTapAndDragInWholeNumbers) {
  auto& s = screen().add<Slider>("volume", 0, 10, 0);
  s.setSize({200, 30});
  s.setWholeNumbers(true);
  std::vector<float> values;
  s.setOnValueChanged([&](float v) { values.push_back(v); });
  // The middle of the slider is the middle of its range, 5. The drag then ends far beyond the
  // right end and the value stops at 10. Values reported in between are not checked.
  input().injectTap({0, 0});
  EXPECT_FLOAT_EQ(s.value(), 5);
  input().injectDrag({0, 0}, {500, 0});
  EXPECT_FLOAT_EQ(s.value(), 10);
  EXPECT_EQ(values.front(), 5);
  EXPECT_EQ(values.back(), 10);
}

// The knob at either end lies wholly inside the slider, so any part of it, and
// the track, takes a press; a press on the knob keeps it where it was grabbed.
TEST_F(InputTest, SliderKnobIsGrabbedAnywhereOnItAtEitherEnd) {
  auto& s = screen().add<Slider>("boot", 0, 13, 0);
  // The knob is 36 wide, so its centre travels 470 units, from -235 to 235, and still fits inside
  // at both ends. Thirteen steps over that way make about 36.15 units each.
  s.setSize({470 + 36, 36});
  s.setWholeNumbers(true);
  const float step = 470.0f / 13;
  struct Case {
    const char* what;
    float value, pressFromKnob;
  };
  for (const Case& c : {Case{"centre at the minimum", 0, 0}, Case{"left edge at the minimum", 0, -17},
                        Case{"right half at the minimum", 0, 12}, Case{"right edge at the maximum", 13, 17},
                        Case{"left half in the middle", 6, -12}}) {
    SCOPED_TRACE(c.what);
    s.setValue(c.value);
    // The centre of the knob for this value; for 6 it is -235 + 6 * 36.15, about -18.1. The press
    // is given relative to it, and 17 stays just within the knob's half width of 18.
    const float knob = -235 + step * c.value;
    const Vec2 press{knob + c.pressFromKnob, 10};
    input().pointerDown(press);
    EXPECT_FLOAT_EQ(s.value(), c.value) << "a press on the knob does not move it";
    // At the maximum there is no room to the right, so that case drags back, from 13 to 11. The
    // others go up by two, such as 6 to 8.
    const float dir = c.value < 13 ? 1.0f : -1.0f;
    input().pointerMove(press + Vec2{dir * step * 2, 0});
    input().pointerUp(press + Vec2{dir * step * 2, 0});
    EXPECT_FLOAT_EQ(s.value(), c.value + dir * 2) << "the knob follows the drag";
  }
  s.setValue(0);
  // With the value at 0 the knob ends at x -217, so this press at about 90 is on the bare track
  // and the value jumps to the step there.
  input().injectTap({-235 + step * 9, -12});
  EXPECT_FLOAT_EQ(s.value(), 9) << "a press on the track jumps there";
}

// A list scrolls by the wheel over it (not over a popup above it) and glides
// on after a drag let go while moving, slowing until it stops.
TEST_F(InputTest, ScrollViewTakesTheWheelAndAFlick) {
  auto& view = screen().add<ScrollView>("list");
  view.setSize({400, 300});
  view.setHorizontal(false);
  view.setVertical(true);
  // Content 1200 high in a view of 300 leaves 900 units to scroll, which is the divisor in the
  // checks below. Position 0 is the top of the list.
  view.content().setSize({400, 1200});
  view.setNormalizedPosition({0, 0});
  button(view.content(), "row", {0, 500}, {380, 80});
  input().injectWheel({0, 0}, -1);
  EXPECT_NEAR(view.normalizedPosition().y, ScrollView::kWheelStep / 900, 1e-4) << "toward the player: down the list";
  // The first notch up undoes the one down; the second would pass the top and is held at 0.
  input().injectWheel({0, 0}, 1);
  input().injectWheel({0, 0}, 1);
  EXPECT_FLOAT_EQ(view.normalizedPosition().y, 0) << "clamped at the top";
  input().injectWheel({300, 0}, -1);
  EXPECT_FLOAT_EQ(view.normalizedPosition().y, 0) << "the wheel beside the list";
  auto& cover = screen().add<Element>("popup");
  cover.setSize({1280, 720});
  cover.setBlocksInput(true);
  input().injectWheel({0, 0}, -1);
  EXPECT_FLOAT_EQ(view.normalizedPosition().y, 0) << "under a popup";
  // The cover has to go before the flick, or it would swallow the presses too.
  cover.setActive(false);

  // A flick: 150 units in 0.05 s, let go at once.
  input().pointerDown({0, -100});
  // A frame passes before each move, so the drag has a speed to measure: 50 units a frame. The
  // release follows the last move with no frame between, while that speed is still fresh.
  for (int i = 1; i <= 3; ++i) {
    frame();
    input().pointerMove({0, -100 + 50.0f * i});
  }
  input().pointerUp({0, 50});
  const float released = view.normalizedPosition().y;
  EXPECT_NEAR(released, 150.0f / 900, 1e-3);
  EXPECT_TRUE(view.flicking());
  seconds(3);
  EXPECT_FALSE(view.flicking()) << "it slows to a stop";
  // A tenth of the range is 90 units, so the glide must carry the list at least that much further
  // than the finger did.
  EXPECT_GT(view.normalizedPosition().y, released + 0.1f) << "it glided on";
  EXPECT_TRUE(clicks.empty());

  // A drag held still before letting go stays where it was left.
  const float before = view.normalizedPosition().y;
  input().pointerDown({0, 0});
  frame();
  input().pointerMove({0, -60});
  // Waiting with the pointer down lets the drag's speed die away, so the release starts no glide.
  // The list stays 60 units back from where it was.
  seconds(0.3);
  input().pointerUp({0, -60});
  EXPECT_FALSE(view.flicking());
  EXPECT_NEAR(view.normalizedPosition().y, before - 60.0f / 900, 1e-3);
}

TEST_F(InputTest, TextInputTakesTypingUpToItsLimitAndSubmits) {
  auto& field = screen().add<TextInput>("name");
  // The limit counts characters, not bytes: "ZoëAn" is five characters but six bytes in UTF-8.
  // Text that goes over is cut rather than refused whole, so just the last "n" of "Ann" is lost.
  field.setMaxLength(5);
  std::string submitted;
  field.setOnSubmit([&](const std::string& v) { submitted = v; });
  input().injectText("ignored");  // not focused yet
  input().injectTap({0, 0});
  ASSERT_TRUE(field.focused());
  input().injectText("Zoë");
  input().injectText("Ann");
  EXPECT_EQ(field.value(), "ZoëAn");
  input().injectKey(Key::Backspace);
  input().injectKey(Key::Backspace);
  EXPECT_EQ(field.value(), "Zoë");
  input().injectKey(Key::Enter);
  EXPECT_EQ(submitted, "Zoë");
  EXPECT_FALSE(field.focused());
  // Enter has taken the focus away, so the field is tapped again before the tap elsewhere can show
  // that focus is lost.
  input().injectTap({0, 0});
  input().injectTap({500, 300});  // elsewhere: focus goes
  EXPECT_FALSE(field.focused());
}

// A click selects the field's text, so typing replaces it; Ctrl+A selects
// all again, Ctrl+C copies and Ctrl+V pastes the first line as if typed.
TEST_F(InputTest, TextInputSelectsOnFocusAndCopiesAndPastes) {
  auto& field = screen().add<TextInput>("stake");
  field.setMaxLength(6);
  field.setValue("1000");
  input().injectTap({0, 0});
  ASSERT_TRUE(field.focused());
  EXPECT_TRUE(field.allSelected());
  input().injectText("500");
  EXPECT_EQ(field.value(), "500");
  input().injectKey(Key::SelectAll);
  EXPECT_TRUE(field.allSelected());
  input().injectKey(Key::Copy);
  // Pasting over the selection leaves "500" and nothing selected, so the next paste adds to the
  // end and reaches the limit of 6. The third finds no room.
  input().injectKey(Key::Paste);
  EXPECT_EQ(field.value(), "500") << "pasted over the selection";
  input().injectKey(Key::Paste);
  EXPECT_EQ(field.value(), "500500");
  input().injectKey(Key::Paste);
  EXPECT_EQ(field.value(), "500500") << "up to the limit";
  EXPECT_TRUE(field.full());
  // Both lines together would fill the field to its limit, so "42" shows that the text is cut at
  // the line break and not by the length.
  SetClipboardText("42\nsecond line");
  input().injectKey(Key::SelectAll);
  input().injectKey(Key::Paste);
  EXPECT_EQ(field.value(), "42");
  EXPECT_FALSE(field.full());
}

// A text wider than the field is clipped to it and shifted to show its end;
// a full field shows its count.
TEST_F(InputTest, TextInputClipsAndScrollsALongTextAndShowsWhenFull) {
  auto& field = screen().add<TextInput>("name", 28);
  field.setSize({200, 56});
  field.setMaxLength(16);
  field.setValue("WWWW");
  frame();
  // Picks out the drawn texts in drawing order. For a full field the count comes first and the
  // value second, which the indexes below rely on.
  const auto texts = [&] {
    std::vector<testing::RecordingRenderer::Call> out;
    for (const auto& c : renderer.calls) {
      if (c.what.starts_with("text:")) out.push_back(c);
    }
    return out;
  };
  ASSERT_EQ(texts().size(), 1u);
  // The field is centred on 0 and 200 wide, so its left edge is at -100, and the text is inset by
  // 14.
  EXPECT_FLOAT_EQ(texts()[0].local.x, -100 + 14) << "a short text starts at the left";
  field.setValue("WWWWWWWWWWWWWWWW");
  frame();
  bool clipped = false;
  for (const auto& c : renderer.calls) clipped = clipped || c.what == "clip";
  EXPECT_TRUE(clipped);
  ASSERT_EQ(texts().size(), 2u);
  EXPECT_EQ(texts()[0].what, "text:16/16");
  EXPECT_LT(texts()[1].local.x, -100 + 14) << "shifted left to show its end";
  // The right end of the value should stop about 7 units before the count begins, so the two do
  // not overlap.
  EXPECT_NEAR(texts()[1].local.x + texts()[1].local.w, texts()[0].local.x - 7, 4.5f) << "its end meets the count";
}

// SDL reports a touch as a finger and again as a mouse event; a tap must count once.
class SdlEvents : public InputTest {
 protected:
  // The button sits in the middle of the canvas, where the finger at (0.5, 0.5) and the mouse at
  // (640, 360) both land.
  SdlEvents() {
    auto& b = button(screen(), "b", {0, 0});
    (void)b;
  }
  // The viewport is read at each call, so a test may replace it before sending.
  void send(const SDL_Event& e) { input().handleSdlEvent(e, viewport); }
  // SDL gives finger positions as fractions of the window and mouse positions in window points.
  // SDL_TOUCH_MOUSEID marks the mouse event as one that SDL made from a touch, which is how the
  // echo is told from a real mouse.
  void fingerAndMouseEcho(Uint32 fingerType, Uint32 mouseType) {
    SDL_Event f{};
    f.type = fingerType;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 0;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    send(f);
    SDL_Event m{};
    m.type = mouseType;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 640;
    m.button.y = 360;
    send(m);
  }
  // The other way round: a real mouse event, then the finger event SDL makes from it, marked by
  // SDL_MOUSE_TOUCHID.
  void mouseAndTouchEcho(Uint32 mouseType, Uint32 fingerType) {
    SDL_Event m{};
    m.type = mouseType;
    m.button.which = 0;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 640;
    m.button.y = 360;
    send(m);
    SDL_Event f{};
    f.type = fingerType;
    f.tfinger.touchId = SDL_MOUSE_TOUCHID;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    send(f);
  }
  // A window of the canvas's own size, so window points differ from canvas units just by the
  // origin and the direction of y.
  Viewport viewport = Viewport::fit(1280, 720);
};

TEST_F(SdlEvents, ATouchAndItsMouseEchoMakeOneTap) {
  fingerAndMouseEcho(SDL_FINGERDOWN, SDL_MOUSEBUTTONDOWN);
  fingerAndMouseEcho(SDL_FINGERUP, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(clicks.size(), 1u);
  mouseAndTouchEcho(SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN);
  mouseAndTouchEcho(SDL_MOUSEBUTTONUP, SDL_FINGERUP);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(input().tapsDelivered(), 2);
}

TEST_F(SdlEvents, ASecondFingerIsIgnored) {
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 1;
  f.tfinger.fingerId = 7;
  f.tfinger.x = f.tfinger.y = 0.5f;
  send(f);
  // The event is reused with only the finger's id changed. Finger 7 pressed first and owns the
  // pointer, so 8 neither presses nor ends that press; the click comes when 7 lifts.
  f.tfinger.fingerId = 8;
  send(f);
  f.type = SDL_FINGERUP;
  send(f);  // the second finger lifts: nothing
  EXPECT_TRUE(clicks.empty());
  f.tfinger.fingerId = 7;
  send(f);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(SdlEvents, LetterboxedPointsMapToTheCanvasAndEscapeIsBack) {
  // A 2:1 window of 2560 x 1280 drawable pixels at 2x high-DPI: bars left and right.
  viewport = Viewport::fit(2560, 1280, 2.0f);
  // The height is the tighter side: 1280 / 720 is about 1.78, against 2 for the width. The canvas
  // then takes about 2275.6 pixels across, leaving a bar of about 142.2 on either side.
  EXPECT_FLOAT_EQ(viewport.scale, 1280.0f / 720.0f);
  EXPECT_NEAR(viewport.offsetX, (2560 - 1280 * viewport.scale) / 2, 1e-3);
  // Window points are doubled to pixels first, so (640, 320) is pixel (1280, 640), the middle.
  // World y points up, which puts the top left corner at (-640, 360).
  const Vec2 centre = viewport.windowPointToWorld({640, 320});
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 1e-3);
  const Vec2 topLeft = viewport.pixelsToWorld({viewport.offsetX, 0});
  EXPECT_NEAR(topLeft.x, -640, 1e-3);
  EXPECT_NEAR(topLeft.y, 360, 1e-3);

  bool back = false;
  screen().setOnBack([&] { back = true; });
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  send(k);
  EXPECT_TRUE(back);
}

TEST_F(SdlEvents, TheWheelScrollsTheListUnderTheMouse) {
  auto& view = screen().add<ScrollView>("list");
  view.setSize({400, 300});
  view.setPosition({-300, 0});
  view.setHorizontal(false);
  view.setVertical(true);
  view.content().setSize({400, 1200});
  view.setNormalizedPosition({0, 0});
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.preciseY = -2;
  w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // 340 - 640 = -300, the x where the list was placed. Two notches down make two wheel steps of
  // the 900 units.
  w.wheel.mouseX = 340;  // the list's centre in window points
  w.wheel.mouseY = 360;
  send(w);
  EXPECT_NEAR(view.normalizedPosition().y, 2 * ScrollView::kWheelStep / 900, 1e-4);
  // World x 0 is beyond the list's right edge at -100, so the position must stay as it was.
  w.wheel.mouseX = 640;  // over the button beside it
  send(w);
  EXPECT_NEAR(view.normalizedPosition().y, 2 * ScrollView::kWheelStep / 900, 1e-4);
}

TEST_F(SdlEvents, CtrlACAndVAreSelectAllCopyAndPaste) {
  std::vector<Key> keys;
  auto& catcher = screen().add<Element>("keys");
  catcher.setOnKey([&](Key k) {
    keys.push_back(k);
    // Taking every key makes the catcher record whatever is dispatched. Six events are sent and
    // three keys are expected, since the same letters without Ctrl must not arrive as keys.
    return true;
  });
  for (SDL_Keycode code : {SDLK_a, SDLK_c, SDLK_v}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = KMOD_LCTRL;
    send(e);
    e.key.keysym.mod = KMOD_NONE;
    send(e);  // plain letters are typed text, not keys
  }
  EXPECT_EQ(keys, (std::vector<Key>{Key::SelectAll, Key::Copy, Key::Paste}));
}

}  // namespace
}  // namespace platform
