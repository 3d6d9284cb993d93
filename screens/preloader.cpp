#include "screens/preloader.h"

#include "platform/scene.h"
#include "screens/ui_kit.h"

Preloader* Preloader::Inst = nullptr;

Preloader::Preloader(platform::Scene& scene) : Element(scene, "Preloader") {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  child = &add<platform::Element>("indicator");
  child->setSize(platform::Scene::kCanvasSize);
  auto& veil = ui::MakeDimmer(*child, platform::Color::rgba8(0, 0, 0, 90));
  veil.setPosition({0, 0});
  auto& disc = child->add<platform::Image>("disc", nullptr, platform::Color::rgba8(8, 20, 14, 200));
  disc.setSize({132, 132});
  disc.setCornerRadius(66);
  spinner_ = &child->add<platform::Image>("spinner", ui::UiPicture(*this, "ui/spinner"));
  spinner_->setSize({96, 96});
  child->setActive(false);
  setScale(0.0f);
}

Preloader::~Preloader() {
  if (Inst == this) Inst = nullptr;
}

bool Preloader::isOn() const { return child->active(); }

void Preloader::PreloaderOnOff(bool isOn) {
  bringToFront();
  setScale(isOn ? 1.0f : 0.0f);
  child->setActive(isOn);
  cancel("spin");
  if (isOn) {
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
