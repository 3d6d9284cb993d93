// Dialogs by keyboard and the buttons' desktop looks: Tab's focus ring, Enter
// and Space, the default button, hover and pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "scene_fixture.h"

namespace platform {
namespace {

class KeyFocusTest : public testing::ButtonSceneTest {
 protected:
  // A dialog over the lobby: "close" at the top, "cancel" and the default "ok" in a row below.
  void openDialog() {
    button(screen(), "lobby", {0, 0}, {1280, 720});
    dialog = &scene.persistentLayer().add<Element>("dialog");
    dialog->setSize(Scene::kCanvasSize);
    dialog->setKeyScope(true);
    auto& dim = dialog->add<Element>("dim");
    dim.setSize(Scene::kCanvasSize);
    dim.setBlocksInput(true);
    close = &button(*dialog, "close", {200, 150}, {60, 60});
    cancel = &button(*dialog, "cancel", {-100, -100});
    ok = &button(*dialog, "ok", {100, -100});
    ok->setDefault(true);
    screen().setOnKey([this](Key k) {
      unused.push_back(k);
      return true;
    });
  }
  std::string ringed() const {
    std::string names;
    for (const Button* b : {close, cancel, ok}) {
      if (b->focusRing()) names += b->name();
    }
    return names;
  }
  Element* dialog = nullptr;
  Button* close = nullptr;
  Button* cancel = nullptr;
  Button* ok = nullptr;
  std::vector<Key> unused;  // keys that reached the screen's handler
};

TEST_F(KeyFocusTest, TabMovesARingInReadingOrderAndEnterOrSpacePressesIt) {
  openDialog();
  input().key(Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"ok"}) << "Enter with no focus takes the default";
  EXPECT_EQ(ringed(), "");
  struct Step {
    Key key;
    const char* ring;
  };
  const Step steps[] = {{Key::Tab, "ok"},     {Key::Tab, "close"},     {Key::Tab, "cancel"},
                        {Key::Tab, "ok"},     {Key::BackTab, "cancel"}, {Key::BackTab, "close"},
                        {Key::BackTab, "ok"}, {Key::BackTab, "cancel"}};
  for (const Step& s : steps) {
    input().key(s.key);
    EXPECT_EQ(ringed(), s.ring);
  }
  clicks.clear();
  input().key(Key::Enter);
  input().key(Key::Space);
  EXPECT_EQ(clicks, (std::vector<std::string>{"cancel", "cancel"}));
  EXPECT_TRUE(unused.empty()) << "the dialog's keys stay in the dialog";

  // A press of the mouse hides the ring; Space with no focus goes on.
  input().injectTap({-100, -100});
  EXPECT_EQ(ringed(), "");
  input().key(Key::Space);
  EXPECT_EQ(unused, std::vector<Key>{Key::Space});

  // A button something covers is skipped; a dialog that is gone leaves the keys to the screen.
  auto& cover = dialog->add<Element>("cover");
  cover.setPosition({200, 150});
  cover.setSize({80, 80});
  cover.setBlocksInput(true);
  for (int i = 0; i < 3; ++i) {
    input().key(Key::Tab);
    EXPECT_NE(ringed(), "close");
  }
  dialog->setKeyScope(false);
  unused.clear();
  input().key(Key::Tab);
  input().key(Key::Enter);
  EXPECT_EQ(unused, (std::vector<Key>{Key::Tab, Key::Enter}));
  EXPECT_EQ(ringed(), "") << "the ring goes with its dialog";
}

TEST_F(KeyFocusTest, AButtonLooksHoveredPressedAndFocused) {
  auto& b = button(screen(), "play", {0, 0}, {200, 80});
  button(screen(), "other", {400, 0});
  const auto scaleOf = [&b] { return b.worldTransform().a; };
  input().hover({10, 10});
  EXPECT_EQ(input().hovered(), &b);
  EXPECT_FLOAT_EQ(scaleOf(), Button::kHoverScale);
  input().pointerDown({10, 10});
  EXPECT_FLOAT_EQ(scaleOf(), Button::kPressedScale);
  EXPECT_EQ(b.groupTint(), Button::kPressedTint);
  input().pointerUp({10, 10});
  EXPECT_FLOAT_EQ(scaleOf(), Button::kHoverScale) << "released under the mouse, it is hovered again";
  EXPECT_EQ(b.groupTint(), Color{});
  input().hover({400, 0});
  EXPECT_FLOAT_EQ(scaleOf(), 1);
  input().pointerLeft();
  EXPECT_EQ(input().hovered(), nullptr);
  b.setInteractable(false);
  input().hover({10, 10});
  EXPECT_FLOAT_EQ(scaleOf(), 1) << "a greyed button does not answer the mouse";
  EXPECT_EQ(b.groupTint(), Button::kDisabledTint);
  b.setInteractable(true);

  // The focus ring: a gold rounded rect standing out round the button, under its looks.
  const auto rings = [this] {
    int n = 0;
    for (const auto& call : renderer.calls) {
      if (call.what == "round" && call.color == Button::kFocusRing &&
          call.local.w == 200 + 2 * Button::kFocusRingWidth && call.local.h == 80 + 2 * Button::kFocusRingWidth)
        ++n;
    }
    return n;
  };
  scene.markDirty();
  frame();
  EXPECT_EQ(rings(), 0);
  b.setFocusRing(true);
  scene.markDirty();
  frame();
  EXPECT_EQ(rings(), 1);
}

}  // namespace
}  // namespace platform
