// A tap from code lands where a finger would: at the middle of the part of the
// element that shows and takes a press, through the ordinary input path, and
// is refused (with the reason) when nothing of it can be reached.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/finger.h"
#include "platform/scroll.h"
#include "scene_fixture.h"

namespace platform {
namespace {

class FingerTest : public testing::ButtonSceneTest {
 protected:
  // A popup over the canvas: a named holder with a dimmed backdrop that swallows presses.
  Element& popup(const std::string& name) {
    auto& p = scene.persistentLayer().add<Element>(name);
    p.setSize(Scene::kCanvasSize);
    auto& backdrop = p.add<Element>("backdrop");
    backdrop.setSize(Scene::kCanvasSize * 2);
    backdrop.setBlocksInput(true);
    return p;
  }
};

TEST_F(FingerTest, ATapLandsOnWhatShowsOfTheElementOrSaysWhatStopsIt) {
  struct Case {
    const char* what;
    std::function<Button&()> build;
    std::string why;  // "" when the tap lands
    float x0 = 0, x1 = 0;  // between these x the press lands (when it lands)
  };
  const std::vector<Case> cases = {
      {"in the open", [&]() -> Button& { return button(screen(), "go", {100, 50}); }, "", 50, 150},
      {"its right half under another button",
       [&]() -> Button& {
         auto& go = button(screen(), "go", {0, 0}, {200, 60});
         button(screen(), "over", {100, 0}, {200, 60});
         return go;
       },
       "", -100, 0},
      {"under a popup's backdrop",
       [&]() -> Button& {
         auto& go = button(screen(), "go", {0, 0});
         popup("Store");
         return go;
       },
       "\"go\" is covered by \"backdrop\" of \"Store\""},
      {"wholly under another button",
       [&]() -> Button& {
         auto& go = button(screen(), "go", {0, 0});
         button(screen(), "over", {0, 0}, {300, 300});
         return go;
       },
       "\"go\" is covered by \"over\""},
      {"off the canvas", [&]() -> Button& { return button(screen(), "go", {700, 0}); }, "\"go\" is outside the screen"},
      {"half off the canvas", [&]() -> Button& { return button(screen(), "go", {640, 0}); }, "", 590, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    Button& go = c.build();
    Vec2 pressedAt{1e9f, 0};
    go.setOnPointerAnywhere([&](const PointerEvent& e) {
      if (e.phase == PointerEvent::Phase::Down) pressedAt = e.position;
    });
    EXPECT_EQ(fingerTap(input(), go), c.why);
    if (c.why.empty()) {
      EXPECT_EQ(clicks, std::vector<std::string>{"go"});
      EXPECT_GT(pressedAt.x, c.x0);
      EXPECT_LT(pressedAt.x, c.x1);
    } else {
      EXPECT_TRUE(clicks.empty()) << "a refused tap presses nothing";
      EXPECT_EQ(pressedAt.x, 1e9f) << "a refused tap does not reach the input";
    }
    for (auto& layer : {&screen(), &scene.persistentLayer()}) {
      for (const auto& child : layer->children()) child->destroy();
    }
    frame();
  }
}

TEST_F(FingerTest, ARowOutOfItsListsViewNeedsAScrollFirst) {
  auto& list = screen().add<ScrollView>("list");
  list.setSize({300, 200});
  list.setHorizontal(false);
  list.setVertical(true);
  list.content().setSize({300, 1000});
  std::vector<Button*> rows;
  for (int i = 0; i < 10; ++i)
    rows.push_back(&button(list.content(), "row" + std::to_string(i), {0, 450.0f - 100.0f * i}, {280, 90}));
  list.setNormalizedPosition({0, 0});
  frame();
  EXPECT_EQ(fingerTap(input(), *rows[1]), "");
  EXPECT_EQ(fingerTap(input(), *rows[3]), "\"row3\" is scrolled out of view (scroll its list first)");
  // A finger pushes the list 300 units up: rows 3 and 4 come into view.
  EXPECT_EQ(fingerDrag(input(), list, {0, 300}, [this] { frame(); }), "");
  EXPECT_NEAR(list.normalizedPosition().y, 0.375f, 0.01f);
  EXPECT_EQ(fingerTap(input(), *rows[3]), "");
  EXPECT_EQ(clicks, (std::vector<std::string>{"row1", "row3"})) << "the drag tapped nothing";
  EXPECT_EQ(fingerDrag(input(), list, {0, 500}, [this] { frame(); }),
            "a drag that long from \"list\" leaves the screen (drag in steps)");
}

}  // namespace
}  // namespace platform
