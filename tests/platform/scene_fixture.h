// A scene on a virtual clock with no window: the scheduler, a quiet log,
// font-less text measuring and a recording renderer. frame() runs one 1/60 s
// frame the way the platform does (scheduler, end of frame, draw if dirty).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/element.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/scheduler.h"

namespace platform::testing {

// Draws nothing but records what it was asked to draw, in order.
class RecordingRenderer final : public Renderer {
 public:
  struct Call {
    std::string what;
    Color color;
    Affine toPixels;
    Rect local;
  };

  bool drawsPixels() const override { return true; }
  Viewport viewport() const override { return Viewport::fit(1280, 720); }
  void beginFrame(Color) override { calls.clear(); }
  void endFrame() override { ++frames; }
  void drawPicture(const Affine& t, const Picture&, Rect local, PixelRect, Color c) override {
    calls.push_back({"picture", c, t, local});
  }
  void fillRect(const Affine& t, Rect local, Color c) override { calls.push_back({"rect", c, t, local}); }
  void fillRoundRect(const Affine& t, Rect local, float, Color c) override {
    calls.push_back({"round", c, t, local});
  }
  void drawMesh(const Affine& t, const Picture*, std::span<const MeshVertex>, Color c) override {
    calls.push_back({"mesh", c, t, {}});
  }
  void drawText(const Affine& t, const TextDraw& d) override {
    calls.push_back({"text:" + std::string(d.text), d.color, t, d.box});
  }
  void pushClip(const Affine&, Rect local) override { calls.push_back({"clip", {}, {}, local}); }
  void popClip() override { calls.push_back({"unclip", {}, {}, {}}); }
  bool screenshot(const std::filesystem::path&) override { return false; }
  uint64_t framesDrawn() const override { return frames; }

  std::vector<Call> calls;
  uint64_t frames = 0;
};

class SceneTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  SceneTest() { log.setQuiet(true); }

  void frame() {
    scheduler.advance(kFrame);
    scene.endFrame();
    scene.drawIfDirty(renderer);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  Element& screen() { return scene.screenLayer(); }

  Log log;
  Scheduler scheduler;
  Fonts fonts{log, {}, false};
  RecordingRenderer renderer;
  Scene scene{scheduler, fonts, log};
};

// Buttons that note their clicks by name, on that scene.
class ButtonSceneTest : public SceneTest {
 protected:
  Input& input() { return scene.input(); }
  Button& button(Element& parent, const std::string& name, Vec2 at, Vec2 size = {100, 60}) {
    auto& b = parent.add<Button>(name);
    b.setPosition(at);
    b.setSize(size);
    b.setOnClick([this](const std::string& n) { clicks.push_back(n); });
    return b;
  }
  std::vector<std::string> clicks;
};

}  // namespace platform::testing
