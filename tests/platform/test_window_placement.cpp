// Where the window opens (the largest 16:9 box that fits the display with its
// frame; a kept box clamped to a display that still exists) and the state
// kept in window.json between runs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/files.h"
#include "platform/window_placement.h"
#include "test_temp_folder.h"

namespace platform {
namespace {

// The wanted boxes follow from taking the frame margins off the usable area, fitting the largest
// whole multiple of 16x9 into what remains, and centring it with halves rounded down. Under the
// title bar, 1280x720 leaves 1278x694; 77 units give 1232x693, x is 1 + 46 / 2 = 24 and y stays at
// 25.
TEST(WindowPlacement, OpensAtTheLargestSixteenByNineThatFitsWithItsFrame) {
  struct Case {
    const char* what;
    WindowBox usable;
    FrameMargins frame;
    // The box inside the frame, not the outer window. The least size, 320x180, wins over fitting,
    // so a 200x100 display is overhung evenly: x is (200 - 320) / 2 = -60.
    WindowBox want;
  };
  const Case cases[] = {
      // The title bar takes 25 of 720: the whole window still shows.
      {"720p screen under a title bar", {0, 0, 1280, 720}, {25, 1, 1, 1}, {24, 25, 1232, 693}},
      {"1080p, no frame", {0, 0, 1920, 1080}, {}, {0, 0, 1920, 1080}},
      {"a panel at the top", {0, 32, 1920, 1048}, {20, 0, 0, 0}, {48, 53, 1824, 1026}},
      {"a portrait display", {0, 0, 1080, 1920}, {}, {4, 658, 1072, 603}},
      {"the second display", {1920, 0, 2560, 1440}, {}, {1920, 0, 2560, 1440}},
      {"smaller than the least size", {0, 0, 200, 100}, {}, {-60, -40, 320, 180}},
  };
  for (const Case& c : cases) EXPECT_EQ(fittedWindow(c.usable, c.frame), c.want) << c.what;
}

TEST(WindowPlacement, AKeptBoxIsClampedToADisplayThatStillExists) {
  const std::vector<WindowBox> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 720}};
  const FrameMargins frame{30, 2, 2, 2};
  struct Case {
    const char* what;
    WindowBox stored;
    // Empty when the stored box touches no display: x = 4000 lies past the right edge of the
    // second one, 1920 + 1280 = 3200.
    std::optional<WindowBox> want;
  };
  // The display with the larger overlap is chosen: a box from 1800 to 2600 has 120 px on the first
  // and 680 on the second, so it moves to 1920 + 2 = 1922. A box too large for its display is cut
  // to the room inside the margins, 1276x688 here, even though that gives up 16:9.
  const Case cases[] = {
      {"inside the first display", {100, 100, 1280, 720}, WindowBox{100, 100, 1280, 720}},
      {"title bar above the top", {100, 5, 1280, 720}, WindowBox{100, 30, 1280, 720}},
      {"mostly on the second display", {1800, 50, 800, 450}, WindowBox{1922, 50, 800, 450}},
      {"larger than the second display", {2000, 0, 1600, 900}, WindowBox{1922, 30, 1276, 688}},
      {"on a display that is gone", {4000, 200, 1280, 720}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(clampedToDisplays(c.stored, two, frame), c.want) << c.what;
}

TEST(WindowPlacement, TheKeptStateRoundTripsAndBadValuesFallBack) {
  testing::TempFolder folder;
  const auto file = folder / kWindowStateFile;
  EXPECT_EQ(loadWindowState(file), WindowState{}) << "no file yet";
  // A negative x is a valid position, since a display may lie left of the main one.
  const WindowState kept{WindowBox{-1500, 40, 1600, 900}, true, true, 24, 2};
  ASSERT_TRUE(saveWindowState(file, kept));
  EXPECT_EQ(loadWindowState(file), kept);

  const WindowBox box{10, 20, 1280, 720};
  struct Case {
    const char* text;
    WindowState want;
  };
  // Damage stays within its group. One bad number drops the whole box but not the flags, a flag
  // that is not a JSON boolean reads as false, and margins out of range fall back while the box is
  // kept.
  const Case cases[] = {
      {R"({"x":10,"y":20,"width":1280,"height":720,"maximised":false,"fullscreen":true})", {box, false, true}},
      {"not json", {}},
      {"[1, 2]", {}},
      {R"({"x":10,"y":20,"width":"1280","height":720,"maximised":true})", {std::nullopt, true, false}},
      {R"({"x":10,"y":20,"width":100,"height":720})", {}},
      {R"({"x":10.5,"y":20,"width":1280,"height":720})", {}},
      {R"({"x":1e12,"y":20,"width":1280,"height":720})", {}},
      {R"({"x":10,"y":20,"width":1280,"height":99999999999999999999})", {}},
      {R"({"x":10,"y":20,"width":1280,"height":720,"maximised":"yes","fullscreen":1})", {box, false, false}},
      {R"({"x":[[[[[[1]]]]]],"y":20,"width":1280,"height":720})", {}},
      {R"({"x":10,"y":20,"width":1280,"height":720,"frameTop":-3,"frameLeft":5000})", {box}},
      {R"({"frameTop":22,"frameLeft":1})", {std::nullopt, false, false, 22, 1}},
  };
  for (const Case& c : cases) {
    // Each text replaces the last at the same path, so a failed write must end the test or the
    // load would read the previous case.
    ASSERT_TRUE(writeFileAtomic(file, c.text));
    EXPECT_EQ(loadWindowState(file), c.want) << c.text;
  }
  // JSON allows leading spaces, so this text is still valid; only its length can make the load
  // fall back.
  ASSERT_TRUE(writeFileAtomic(file, std::string(8192, ' ') + windowStateText(kept)));
  EXPECT_EQ(loadWindowState(file), WindowState{}) << "a file far larger than ours";
}

}  // namespace
}  // namespace platform
