/*
 * Shows or hides a waiting spinner with its disc and a veil that catches taps. The parts are built
 * once, hidden; PreloaderOnOff reveals them and runs the turning task only meanwhile, while place
 * moves and resizes them in either state. Inst follows the latest one built and is cleared only by
 * that same object's destructor.
 */
#include "screens/preloader.h"

#include "platform/scene.h"
#include "screens/ui_kit.h"

Preloader* Preloader::Inst = nullptr;

Preloader::Preloader(platform::Scene& scene) : Element(scene, "Preloader") {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  child = &add<platform::Element>("indicator");
  child->setSize(platform::Scene::kCanvasSize);
  veil_ = &ui::MakeDimmer(*child, platform::Color::rgba8(0, 0, 0, 90));
  veil_->setPosition({0, 0});
  disc_ = &child->add<platform::Image>("disc", nullptr, platform::Color::rgba8(8, 20, 14, 200));
  disc_->setSize({kDiameter, kDiameter});
  disc_->setCornerRadius(kDiameter / 2);
  spinner_ = &child->add<platform::Image>("spinner", ui::UiPicture(*this, "ui/spinner"));
  spinner_->setSize({96, 96});
  child->setActive(false);
  setScale(0.0f);
}

Preloader::~Preloader() {
  if (Inst == this) Inst = nullptr;
}

void Preloader::place(platform::Vec2 position, bool veil, float diameter) {
  disc_->setPosition(position);
  disc_->setSize({diameter, diameter});
  disc_->setCornerRadius(diameter / 2);
  spinner_->setPosition(position);
  // Keeps the spinner's 96 to 132 share of the disc: a diameter of 92 gives about 67.
  spinner_->setSize(platform::Vec2{diameter, diameter} * (96.0f / kDiameter));
  // Without the veil taps still stop here: the screen is about to change.
  veil_->setColor(veil ? platform::Color::rgba8(0, 0, 0, 90) : platform::Color::rgba8(0, 0, 0, 0));
}

bool Preloader::isOn() const { return child->active(); }

void Preloader::PreloaderOnOff(bool isOn) {
  bringToFront();
  setScale(isOn ? 1.0f : 0.0f);
  child->setActive(isOn);
  // Cancelled on both paths: off leaves no task behind, and a repeated on starts afresh.
  cancel("spin");
  if (isOn) {
    // 30 degrees every 1/12 s makes a full turn per second.
    every(
        kSpinStep, [this] { spinner_->setRotation(spinner_->rotation() - 30.0f); }, platform::TimeKind::Real,
        "spin");
  }
}

Preloader& MakePreloader(platform::Element& screenRoot) {
  auto& preloader = screenRoot.add<Preloader>();
  preloader.setPosition({0, 0});
  return preloader;
}
