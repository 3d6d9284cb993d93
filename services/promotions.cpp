/*
 * Fetches a list of games and a list of offers over HTTP, loads pictures for the offers and asks
 * the server about single offers. RequestMoreGames replaces the host's list, while RequestOffers
 * appends to the host's offers and starts the pictures of each new entry, banner first and close
 * button second. Replies arrive later through callbacks that write into the host, so a picture
 * finds its offer again by index and id.
 */
#include "services/promotions.h"

#include <cmath>

#include "platform/log.h"

PromotionService* PromotionService::Inst = nullptr;

namespace {

// Offer pictures fill a popup; game icons a cell. Anything bigger is refused.
const platform::PictureLimits kPictureLimits{2048, 2048, 4 * 1024 * 1024};

// One reply names at most this many entries, each with its pictures (an offer
// two, a game one): a 256 KB list could otherwise name hundreds of 2048 x 2048
// downloads at once. The rest are dropped with a log line.
constexpr size_t kMaxOffersPerReply = 16;
constexpr size_t kMaxGamesPerReply = 32;

template <class List>
void keepFirst(List& list, size_t cap, const char* what, platform::Log& log) {
  // A list at the cap passes untouched; 40 games with a cap of 32 lose the last 8. The log line
  // comes before the resize because it reports the original count.
  if (list.size() <= cap) return;
  log.warn(std::string(what) + ": the reply names " + std::to_string(list.size()) + "; only the first " +
           std::to_string(cap) + " are kept");
  list.resize(cap);
}

}  // namespace

PromotionService::PromotionService(ServiceHost host, platform::HttpClient& http)
    : host_(std::move(host)), http_(http), log_(host_.log) {
  Inst = this;
  limits_.maxBodyBytes = promotions::kMaxReplyBytes;
}

PromotionService::~PromotionService() {
  // A later instance may have taken Inst over, and the end of an older one must not clear it.
  if (Inst == this) Inst = nullptr;
}

const std::vector<std::string>& PromotionService::PackProductIds() {
  static const std::vector<std::string> ids = {"fennickquenzapack1", "fennickquenzapack2", "fennickquenzapack3",
                                               "fennickquenzapack4", "fennickquenzapack5"};
  return ids;
}

void PromotionService::RequestMoreGames() {
  const GameConfig& config = host_.config;
  if (config.moregameURL.empty() || !host_.online()) return;
  moreGames_ = http_.postJson(
      config.moregameURL, promotions::MoreGamesBody(host_.config.gameName, config.moreGamesToken),
      [this](platform::HttpResponse response) {
        if (!response.ok) return;
        auto games = promotions::ReadMoreGames(response.body);
        // A reply that cannot be read leaves host_.moreGames alone, while a list that was read
        // replaces it, even an empty one.
        if (!games) {
          log_.warn("more games: the reply is not a list of games; the list stays as it was");
          return;
        }
        keepFirst(*games, kMaxGamesPerReply, "more games", log_);
        host_.moreGames = std::move(*games);
        log_.info("more games: " + std::to_string(host_.moreGames.size()) + " entries");
      },
      limits_);
}

void PromotionService::RequestOffers() {
  const GameConfig& config = host_.config;
  if (config.offerURL.empty() || !host_.online()) return;
  offers_ = http_.postForm(
      config.offerURL, promotions::OfferListFields(host_.config.gameName, config.offerToken),
      [this](platform::HttpResponse response) {
        if (!response.ok) return;
        auto offers = promotions::ReadOffers(response.body, PackProductIds());
        if (!offers) {
          log_.warn("offers: the reply is not an offer list; the offers stay as they were");
          return;
        }
        keepFirst(*offers, kMaxOffersPerReply, "offers", log_);
        for (auto& offer : *offers) {
          host_.offers.push_back(std::move(offer));
          // The offer has to be in the host's list before its pictures are asked for, since they
          // are requested by index. With 3 offers already held, the first new one gets index 3.
          offerImageSet(host_.offers.size() - 1);
        }
        // The loop moved the elements out but did not shrink the vector, so its size is still the
        // number read.
        log_.info("offers: " + std::to_string(offers->size()) + " read");
      },
      limits_);
}

void PromotionService::offerImageSet(size_t index) { fetchOfferPicture(index, true); }

void PromotionService::fetchOfferPicture(size_t index, bool banner) {
  const OfferDetail& offer = host_.offers[index];
  const std::string url = promotions::Stringify(banner ? offer.background_image : offer.close_button);
  // The id is copied for the callback, because host_.offers may grow and move its elements before
  // the picture arrives, which would leave the reference above dangling.
  const std::string id = offer.offer_id;
  // Finished tickets are dropped before a new one is added, so pictures_ does not grow with each
  // picture ever fetched.
  std::erase_if(pictures_, [](const platform::HttpClient::Ticket& t) { return !t.pending(); });
  auto done = [this, index, banner, id](std::shared_ptr<platform::Picture> picture, std::string) {
    // The list only grows, so the index still names this offer.
    if (index >= host_.offers.size() || host_.offers[index].offer_id != id) return;
    OfferDetail& offer = host_.offers[index];
    (banner ? offer._offerMainTex : offer._closeTex) = std::move(picture);
    // The close button is requested once the banner has answered, whether or not that brought a
    // picture. The second call passes false, which ends the chain.
    if (banner) fetchOfferPicture(index, false);
  };
  pictures_.push_back(
      FetchPicture(url, std::move(done), banner ? promotions::kOfferBannerBox : promotions::kOfferCloseBox));
}

platform::HttpClient::Ticket PromotionService::FetchPicture(const std::string& url,
                                                            platform::HttpClient::PictureDone done,
                                                            platform::Vec2 box) {
  platform::PictureLimits pictures = kPictureLimits;
  const auto& scale = host_.pixelsPerUnit;
  // Without a scale function one unit counts as one pixel. Rounding up keeps the fitted size from
  // falling short of the box: a width of 100.5 units at 2.5 pixels each is 251.25, so 252 is asked
  // for.
  const float k = scale ? scale() : 1.0f;
  pictures.fitWidth = static_cast<int>(std::ceil(box.x * k));
  pictures.fitHeight = static_cast<int>(std::ceil(box.y * k));
  return http_.getPicture(url, std::move(done), pictures, limits_);
}

void PromotionService::CheckOffer(const OfferDetail& offer, std::function<void(promotions::OfferCheck)> done) {
  CheckOfferId(offer.offer_id, std::move(done));
}

void PromotionService::CheckOfferId(const std::string& offerId, std::function<void(promotions::OfferCheck)> done) {
  const GameConfig& config = host_.config;
  check_ = http_.postForm(
      config.offerCheckURL, promotions::OfferCheckFields(offerId, config.offerToken),
      [done = std::move(done)](platform::HttpResponse response) {
        // A response that is not ok is passed on as Failed, so done hears of it too. The answer
        // goes to done alone; the host's offers are not changed.
        done(response.ok ? promotions::ReadOfferCheck(response.body) : promotions::OfferCheck::Failed);
      },
      limits_);
}
