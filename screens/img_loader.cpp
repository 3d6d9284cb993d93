/*
 * Shows a downloaded picture in a box and a turning spinner until it arrives. LoadIMG keeps the
 * download's ticket in download_, and the finished picture reaches LoadedImage, which swaps the
 * spinner for the icon. The per-frame spin() both turns the spinner and drops a pending download
 * once the element is inactive.
 */
#include "screens/img_loader.h"

#include <algorithm>

#include "platform/picture.h"
#include "screens/ui_kit.h"
#include "services/promotions_wire.h"

IMGLoader::IMGLoader(platform::Scene& scene, std::string name, platform::Vec2 size) : Element(scene, std::move(name)) {
  setSize(size);
  icon = &add<platform::Image>("icon");
  icon->setSize(size);
  icon->setPreserveAspect(true);
  icon->setActive(false);
  // The smaller side sets the spinner's size, so it fits a box of any shape: 200 by 100 gives 42.
  const float side = std::min(size.x, size.y) * 0.42f;
  _rectLoader = &add<platform::Element>("loader");
  _rectLoader->setSize({side, side});
  preloader = &_rectLoader->add<platform::Image>("preloader", ui::UiPicture(*this, "ui/spinner"));
  preloader->setSize({side, side});
  // A fixed step per frame, not per second.
  every(0, [this] { spin(); }, platform::TimeKind::Real, "spin");
}

void IMGLoader::spin() {
  if (!activeInHierarchy() && download_.pending()) download_.cancel();
  if (_rectLoader->active()) _rectLoader->setRotation(_rectLoader->rotation() - kSpinStep);
}

void IMGLoader::ShowPreLoader(bool show) { _rectLoader->setActive(show); }

void IMGLoader::placeSpinner(platform::Vec2 centre, float side) {
  _rectLoader->setPosition(centre);
  _rectLoader->setSize({side, side});
  preloader->setSize({side, side});
}

void IMGLoader::LoadIMG(const std::string& url, const Fetch& fetch) {
  if (url.empty()) {
    ShowPreLoader(false);
    return;
  }
  // An inactive loader starts nothing, since the next spin() would cancel the download anyway.
  if (!activeInHierarchy() || !fetch) return;
  ShowPreLoader(true);
  // The callback captures this, so the ticket is a member: it goes with the loader and abandons
  // the download.
  download_ = fetch(
      promotions::Stringify(url), [this](std::shared_ptr<platform::Picture> picture, std::string) {
        // On a failed download the spinner stays.
        if (picture) LoadedImage(std::move(picture));
      },
      icon->size());
}

void IMGLoader::LoadedImage(std::shared_ptr<const platform::Picture> picture) {
  ShowPreLoader(false);
  isLoaded = true;
  icon->setPicture(std::move(picture));
  icon->setActive(true);
}
