// The promotions service as the picture source of the lobby's IMGLoaders
// (offer banners, more-games icons); none while the service is not running.
#pragma once

#include <string>
#include <utility>

#include "screens/img_loader.h"
#include "services/promotions.h"

inline IMGLoader::Fetch PromotionPictures() {
  PromotionService* service = PromotionService::Inst;
  if (!service) return {};
  // Called at once by LoadIMG, while the service is the one just read.
  return [service](const std::string& url, platform::HttpClient::PictureDone done, platform::Vec2 box) {
    return service->FetchPicture(url, std::move(done), box);
  };
}
