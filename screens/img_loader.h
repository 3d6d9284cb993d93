// A downloaded picture with a spinning placeholder: `icon` shows the picture
// once it is here, `preloader` (the spinner) turns 8 degrees clockwise every
// frame until then. LoadIMG(url, fetch) fetches through the source it is given
// (the lobby passes the promotions service, which fits the picture to the box on
// the decoding worker); an empty address just hides the spinner, a failed
// download keeps it, and with no source nothing starts. Dropping the loader, or
// deactivating it, abandons its download.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/element.h"
#include "platform/http_client.h"
#include "platform/image_element.h"

class IMGLoader : public platform::Element {
 public:
  static constexpr float kSpinStep = 8.0f;  // degrees per frame

  // `size` is the picture's box; the spinner sits in its middle.
  IMGLoader(platform::Scene& scene, std::string name, platform::Vec2 size);

  // Starts the download of a picture fitted to `box`; the ticket abandons it when dropped.
  using Fetch = std::function<platform::HttpClient::Ticket(const std::string& url,
                                                           platform::HttpClient::PictureDone done, platform::Vec2 box)>;
  void LoadIMG(const std::string& url, const Fetch& fetch);
  void LoadedImage(std::shared_ptr<const platform::Picture> picture);
  void ShowPreLoader(bool show);
  // Where the spinner sits in the box (its centre) and how big it is.
  void placeSpinner(platform::Vec2 centre, float side);

  platform::Image* icon = nullptr;
  platform::Image* preloader = nullptr;
  platform::Element* _rectLoader = nullptr;  // the spinner's transform
  bool isLoaded = false;
  bool loading() const { return download_.pending(); }

 private:
  void spin();

  platform::HttpClient::Ticket download_;
};
