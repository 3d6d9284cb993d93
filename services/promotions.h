// The promotions service of the maker: the more-games list, the special
// offers and the offer check, over HTTP on the game loop. One instance for the
// run, made and owned by the app (PromotionService::Inst while it lives).
//
// Requests go only when the game is online and their address is configured;
// each reply is read by promotions_wire and, when it is not of the expected
// shape, ignored: the lists stay as they were. The offers' pictures are
// fetched one after the other per offer as soon as the offer is read.
//
// For the chip store: CheckOffer(offer, done) (or CheckOfferId) posts the offer check and calls
// `done` on the main thread with Valid, Expired or Failed (a transport error
// or an unexpected reply). Only the latest check is answered; starting one
// drops the one before.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "platform/math.h"
#include "services/promotions_wire.h"
#include "services/service_host.h"

namespace promotions {
// Where the offer popup shows an offer's pictures (design units).
constexpr platform::Vec2 kOfferBannerBox{800, 450};
constexpr platform::Vec2 kOfferCloseBox{64, 64};
}  // namespace promotions

class PromotionService {
 public:
  static PromotionService* Inst;

  PromotionService(ServiceHost host, platform::HttpClient& http);
  ~PromotionService();
  PromotionService(const PromotionService&) = delete;
  PromotionService& operator=(const PromotionService&) = delete;

  // The more-games request: its reply replaces the host's moreGames (GS._moreGames).
  void RequestMoreGames();
  // The offer-list request: its offers are appended to the host's offers (GS.offerDetail).
  void RequestOffers();
  void CheckOffer(const OfferDetail& offer, std::function<void(promotions::OfferCheck)> done);
  void CheckOfferId(const std::string& offerId, std::function<void(promotions::OfferCheck)> done);
  // A picture of the service (banner, close button, game icon) within the caps,
  // scaled down on the decoding worker to fit `box` (design units) at the
  // screen's scale when it is larger; a zero box keeps it as it comes.
  [[nodiscard]] platform::HttpClient::Ticket FetchPicture(const std::string& url,
                                                          platform::HttpClient::PictureDone done,
                                                          platform::Vec2 box = {});

  // Timeouts of every request (tests shorten them).
  void setLimits(platform::HttpLimits limits) { limits_ = limits; }
  const platform::HttpLimits& limits() const { return limits_; }
  // Product ids of packs 1..5, which an offer's package_id is matched against.
  static const std::vector<std::string>& PackProductIds();

 private:
  // OfferDetail.offerImageSet: banner, then close button, of offer `index`.
  void offerImageSet(size_t index);
  void fetchOfferPicture(size_t index, bool banner);

  ServiceHost host_;
  platform::HttpClient& http_;
  platform::Log& log_;
  platform::HttpLimits limits_;
  platform::HttpClient::Ticket moreGames_;
  platform::HttpClient::Ticket offers_;
  platform::HttpClient::Ticket check_;
  std::vector<platform::HttpClient::Ticket> pictures_;
};
