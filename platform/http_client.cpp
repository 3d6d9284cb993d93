/*
 * Runs HTTP requests and picture decodes and hands their outcomes to callbacks. send() gives a
 * request an id, marks it live and puts a Transfer into libcurl's multi handle; update() drives
 * the transfers, follows redirects, gathers finished decodes and queues the outcomes in ready_,
 * then runs the callbacks whose ids are still live. A picture passes through twice under one id:
 * as a download whose first bytes are judged while they arrive, then as a decode job. Cancelling
 * takes the id out of live_, which is what silences an outcome already queued. No transfer
 * advances and no callback runs outside update().
 */
#include "platform/http_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>

#include "platform/curl_library.h"
#include "platform/image_header.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/picture.h"

namespace platform {
namespace {

// A picture whose header is not within these first bytes is not one we take
// (a JPEG's size comes after its metadata segments).
constexpr size_t kMaxHeaderSearch = 128 * 1024;

// The address without its query, so nothing secret reaches the log.
std::string forLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }


// The high four bits give the first digit and the low four the second: 0x2F becomes "%2F".
std::string hex2(unsigned char c) {
  static const char* digits = "0123456789ABCDEF";
  return {'%', digits[c >> 4], digits[c & 15]};
}

// Works byte by byte, so a UTF-8 letter becomes one escape per byte (C3 A9 gives "%C3%A9"). A
// space becomes '+', which is right for form bodies but not for the path of an address.
std::string urlEncode(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += hex2(c);
    }
  }
  return out;
}

// What the first bytes of a download say about the picture in it.
enum class Verdict { Undecided, Accept, Reject };

// The picture scaled down to fit `w` x `h` keeping its shape (as it is when it
// fits or no box is given).
std::shared_ptr<Picture> fitInBox(std::shared_ptr<Picture> picture, int w, int h) {
  if (!picture || w <= 0 || h <= 0 || (picture->width() <= w && picture->height() <= h)) return picture;
  const double k = std::min(static_cast<double>(w) / picture->width(), static_cast<double>(h) / picture->height());
  // The longer side after scaling, at least 1: a 400 x 200 picture in a 100 x 100 box has k = 0.25
  // and a side of 100.
  const int side = std::max(1, static_cast<int>(std::lround(std::max(picture->width(), picture->height()) * k)));
  return scaledToFit(picture, side);
}

// The pixel bytes a decoded picture of `width` x `height` holds once fitted to its box.
size_t heldBytes(int width, int height, const PictureLimits& fit) {
  double w = width, h = height;
  if (fit.fitWidth > 0 && fit.fitHeight > 0) {
    // The 1.0 keeps a small picture from being counted as enlarged. A 400 x 200 picture in a 100 x
    // 100 box counts as 100 x 50 x 4 = 20000 bytes; rounding up keeps the figure from falling
    // short.
    const double k = std::min({1.0, fit.fitWidth / w, fit.fitHeight / h});
    w = std::ceil(w * k);
    h = std::ceil(h * k);
  }
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// Judges by the bytes received so far and may be called again as more arrive: Undecided means the
// header is not complete yet. `why` is set only with Reject. It reads the header alone, so Accept
// does not mean that the picture will decode.
Verdict judgePicture(std::string_view bytes, const PictureLimits& limits, std::string& why) {
  if (bytes.size() < 2) return Verdict::Undecided;
  {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    const bool jpeg = b0 == 0xFF && b1 == 0xD8;
    const bool png = b0 == 0x89 && b1 == 'P';
    if (!jpeg && !png) {
      why = "not a PNG or JPEG picture";
      return Verdict::Reject;
    }
  }
  std::optional<ImageHeader> header;
  if (static_cast<unsigned char>(bytes[0]) == 0x89) {
    // A PNG states its size in the IHDR right after the signature.
    if (bytes.size() < 24) return Verdict::Undecided;
    const auto be32 = [&](size_t at) {
      uint32_t v = 0;
      for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
      return v;
    };
    if (bytes.substr(1, 3) != "PNG" || be32(8) != 13 || bytes.substr(12, 4) != "IHDR") {
      why = "not a PNG or JPEG picture";
      return Verdict::Reject;
    }
    // PNG sizes are unsigned. Without the clamp a width of 0xFFFFFFFF would turn into -1 as an int
    // and slip under the cap below.
    const uint32_t w = be32(16), h = be32(20);
    header = ImageHeader{ImageFormat::Png, static_cast<int>(std::min<uint32_t>(w, 1u << 30)),
                         static_cast<int>(std::min<uint32_t>(h, 1u << 30))};
  } else {
    std::istringstream in{std::string(bytes)};
    header = readImageHeader(in);
  }
  if (!header) {
    // A JPEG header is searched for from the start again with each new piece; this bound ends the
    // search when none turns up.
    if (bytes.size() >= kMaxHeaderSearch) {
      why = "no picture header in the first bytes";
      return Verdict::Reject;
    }
    return Verdict::Undecided;
  }
  if (header->width > limits.maxWidth || header->height > limits.maxHeight) {
    why = "picture of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
          " is over the " + std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight) + " cap";
    return Verdict::Reject;
  }
  return Verdict::Accept;
}

}  // namespace

// One request from send() to finish(). libcurl holds its address (for write() and as the handle's
// private pointer) and reads the POST body straight from `request`, so it lives on the heap, stays
// in place and must outlast its use by the multi handle.
struct HttpClient::Transfer {
  const CurlLibrary* curl = nullptr;
  uint64_t id = 0;
  HttpRequest request;
  Done done;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  bool overCap = false;
  // Pictures: the header check on the first bytes.
  const PictureLimits* picture = nullptr;
  Verdict verdict = Verdict::Undecided;
  std::string rejected;
  // Redirects followed so far, and why the last one was not.
  int redirects = 0;
  std::string redirectRefused;

  long status() const {
    long code = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list.
    if (easy) curl->easy_cleanup(easy);
    if (headers) curl->slist_free_all(headers);
  }

  // libcurl calls this for each piece of a body. Returning fewer bytes than were offered aborts
  // the transfer; the reason is left in overCap or in verdict and rejected, where finish() looks
  // before it considers libcurl's own code.
  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t n = size * count;
    // A redirect's own body is not the reply: it is neither kept nor judged.
    if (const long status = t.status(); status >= 300 && status <= 399) return n;
    if (t.body.size() + n > t.request.limits.maxBodyBytes) {
      t.overCap = true;
      return 0;  // aborts the transfer
    }
    t.body.append(data, n);
    // Judged on the whole body so far, since a header may be split across pieces. Once accepted,
    // later pieces are only stored.
    if (t.picture && t.verdict == Verdict::Undecided) {
      t.verdict = judgePicture(t.body, *t.picture, t.rejected);
      if (t.verdict == Verdict::Reject) return 0;
    }
    return n;
  }
};


HttpClient::Ticket& HttpClient::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    // The request this ticket held is given up before it takes over the other's. The other is left
    // empty, so cancelling it later does nothing.
    cancel();
    client_ = std::exchange(other.client_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void HttpClient::Ticket::cancel() {
  if (client_ && id_) client_->cancel(id_);
  client_ = nullptr;
  id_ = 0;
}

bool HttpClient::Ticket::pending() const { return client_ && id_ && client_->pending(id_); }

HttpClient::HttpClient(Log& log, const Network& network, std::string curlLibrary)
    : log_(log), network_(network), curlLibrary_(std::move(curlLibrary)) {}

HttpClient::~HttpClient() {
  transfers_.clear();  // before the multi handle; easy handles clean up on their own
  if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
  // Then decoders_ drops its queue and waits only for the decodes running.
}

// Loads libcurl on first need, so a run that sends nothing never loads it. Either failure is
// remembered: a missing library through curlMissing_, a failed multi_init through curl_ being set
// while multi_ is null.
bool HttpClient::curlReady() {
  if (curl_) return multi_ != nullptr;
  if (curlMissing_) return false;
  std::string why;
  curl_ = CurlLibrary::open(curlLibrary_, why);
  if (!curl_) {
    curlMissing_ = true;
    log_.warn("http: libcurl (" + curlLibrary_ + ") could not be loaded: " + why + "; every request fails");
    return false;
  }
  multi_ = curl_->multi_init();
  return multi_ != nullptr;
}

// The fields keep their order and may repeat a name. {"a", "1 2"} and {"b", "x&y"} give
// "a=1+2&b=x%26y"; the encoding keeps an '&' or '=' inside a value from reading as a separator.
std::string HttpClient::formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += urlEncode(name) + "=" + urlEncode(value);
  }
  return out;
}

HttpClient::Ticket HttpClient::postJson(std::string url, std::string json, Done done, HttpLimits limits) {
  HttpRequest r;
  r.method = HttpRequest::Method::Post;
  r.url = std::move(url);
  r.headers = {"Content-Type: application/json"};
  r.body = std::move(json);
  r.limits = limits;
  return send(std::move(r), std::move(done));
}

HttpClient::Ticket HttpClient::postForm(std::string url,
                                        const std::vector<std::pair<std::string, std::string>>& fields, Done done,
                                        HttpLimits limits) {
  HttpRequest r;
  r.method = HttpRequest::Method::Post;
  r.url = std::move(url);
  r.headers = {"Content-Type: application/x-www-form-urlencoded"};
  r.body = formEncode(fields);
  r.limits = limits;
  return send(std::move(r), std::move(done));
}

HttpClient::Ticket HttpClient::send(HttpRequest request, Done done) {
  const uint64_t id = nextId_++;
  live_.insert(id);
  // A request refused for being offline, for its scheme or for want of libcurl is queued in ready_
  // under its id. Its callback therefore runs from a later update(), not inside send(), and the
  // caller has its ticket by then.
  auto fail = [&](std::string why, bool logIt = true) {
    if (logIt) log_.warn("http: " + forLog(request.url) + ": " + why);
    HttpResponse response;
    response.error = std::move(why);
    ready_.emplace_back(id, [done = std::move(done), response = std::move(response)]() mutable {
      done(std::move(response));
    });
    return Ticket(this, id);
  };
  if (network_.offline()) return fail("offline");
  const bool http = request.url.rfind("http://", 0) == 0 || request.url.rfind("https://", 0) == 0;
  if (!http) return fail("not an http or https address");
  // Its failure to load was logged once; the requests fail without a line each.
  if (!curlReady()) return fail(curlMissing_ ? "libcurl is not available" : "the transfer could not be set up",
                                !curlMissing_);

  auto t = std::make_unique<Transfer>();
  t->curl = curl_.get();
  t->id = id;
  t->request = std::move(request);
  t->done = std::move(done);
  t->easy = curl_->easy_init();
  if (!t->easy) return fail("the transfer could not be set up");
  CURL* e = t->easy;
  const HttpRequest& r = t->request;
  const auto setopt = curl_->easy_setopt;
  setopt(e, CURLOPT_URL, r.url.c_str());
  setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, not by libcurl (see redirect()).
  setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  setopt(e, CURLOPT_NOSIGNAL, 1L);
  setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.limits.connectMs);
  setopt(e, CURLOPT_TIMEOUT_MS, r.limits.totalMs);
  // Stops a reply whose announced length is over the cap; write() also counts the bytes, for
  // replies that announce none.
  setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.limits.maxBodyBytes));
  setopt(e, CURLOPT_USERAGENT, "Thola");
  setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
  // The raw pointer stays valid when `t` moves into transfers_ below, as only the unique_ptr
  // moves.
  setopt(e, CURLOPT_WRITEDATA, t.get());
  setopt(e, CURLOPT_PRIVATE, t.get());
  // No "Expect: 100-continue" round trip before a body.
  t->headers = curl_->slist_append(t->headers, "Expect:");
  for (const auto& h : r.headers) t->headers = curl_->slist_append(t->headers, h.c_str());
  setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (r.method == HttpRequest::Method::Post) {
    setopt(e, CURLOPT_POST, 1L);
    // The size is given explicitly so that a body may contain zero bytes. libcurl does not copy
    // POSTFIELDS, hence the pointer into the Transfer's own request.
    setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
  }
  if (curl_->multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
    return fail("the transfer could not start");
  transfers_[id] = std::move(t);
  return Ticket(this, id);
}

HttpClient::Ticket HttpClient::getPicture(std::string url, PictureDone done, PictureLimits limits, HttpLimits http) {
  HttpRequest r;
  r.url = std::move(url);
  // The picture's byte limit replaces whatever body cap the caller put in `http`.
  http.maxBodyBytes = limits.maxBytes;
  r.limits = http;
  const std::string name = forLog(r.url);
  // The HTTP part delivers to this; the decode then delivers to `done` under the same id.
  auto shared = std::make_shared<PictureDone>(std::move(done));
  auto limitsCopy = std::make_shared<PictureLimits>(limits);
  // Read ahead of send(), which takes this same value first thing; the callback needs the id
  // before send() has returned it. No other id may be drawn between the two lines.
  uint64_t id = nextId_;
  Ticket ticket = send(std::move(r), [this, id, name, shared, limitsCopy](HttpResponse response) {
    if (!response.ok) {
      (*shared)(nullptr, response.error);
      return;
    }
    std::string why;
    std::istringstream whole{response.body};
    const auto header = readImageHeader(whole);
    // Judged once more on the complete body, because a very short reply can end while the verdict
    // is still Undecided. Such a reply leaves `why` empty, and the text below fills it in.
    if (judgePicture(response.body, *limitsCopy, why) != Verdict::Accept || !header) {
      if (why.empty()) why = "not a whole picture";
      (*shared)(nullptr, why);
      return;
    }
    // The job takes copies of the limits and the name and owns the bytes, so it does not reach
    // into this client while it runs.
    const PictureLimits fit = *limitsCopy;
    // The log takes lines from any thread.
    startDecode(id, [bytes = std::move(response.body), name, log = &log_, fit] {
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      return fitInBox(decodeImage(std::span<const uint8_t>(data, bytes.size()), name, log), fit.fitWidth,
                      fit.fitHeight);
    }, heldBytes(header->width, header->height, fit), std::move(*shared));
  });
  // No body bytes arrive before update(), so setting this after send() is early enough. A refused
  // request has no entry here. The limits belong to the callback stored in the same Transfer, so
  // the pointer is good for as long as write() can be called.
  if (auto it = transfers_.find(id); it != transfers_.end()) it->second->picture = limitsCopy.get();
  return ticket;
}

void HttpClient::startDecode(uint64_t id, PictureDecoders::Job job, size_t bytes, PictureDone done) {
  // For a download the id was taken out of live_ just before its callback ran; putting it back
  // keeps the caller's ticket pending and able to cancel the decode.
  live_.insert(id);
  // `done` is moved only once the job is accepted, so it can still carry the refusal below.
  if (decoders_.submit(id, std::move(job), bytes)) {
    decodeDone_.emplace(id, std::move(done));
    return;
  }
  // The shift by 20 turns bytes into whole megabytes for the message.
  const std::string why = "over the memory budget for pictures (" + std::to_string(decoders_.budget() >> 20) + " MB)";
  log_.warn("http: a picture of " + std::to_string(bytes) + " bytes not decoded: " + why);
  ready_.emplace_back(id, [done = std::move(done), why] { done(nullptr, why); });
}

HttpClient::Ticket HttpClient::decodePicture(PictureDecoders::Job job, size_t bytes, PictureDone done) {
  const uint64_t id = nextId_++;
  startDecode(id, std::move(job), bytes, std::move(done));
  return Ticket(this, id);
}

void HttpClient::cancel(uint64_t id) {
  // This covers an outcome already waiting in ready_, including one later in the batch update() is
  // running: the entry stays, but its callback is skipped.
  live_.erase(id);
  if (auto it = transfers_.find(id); it != transfers_.end()) {
    // The handle must leave the multi handle before erasing the Transfer cleans it up.
    curl_->multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
  }
  // A queued decode never starts; a running one's result is dropped when it comes.
  if (decodeDone_.erase(id)) decoders_.cancel(id);
}

// Already false while the request's own callback runs, because update() removes the id first; a
// picture becomes pending again when its decode starts.
bool HttpClient::pending(uint64_t id) const { return live_.count(id) > 0; }

// Also counts a cancelled outcome until the next update() drops it from ready_.
size_t HttpClient::inFlight() const { return transfers_.size() + decodeDone_.size() + ready_.size(); }

// Returns true when the transfer was started again at its new address, false when finish() should
// report it. The caller must have taken the handle out of the multi handle, since it is added
// again here.
bool HttpClient::redirect(Transfer& t, int curlCode) {
  const long status = t.status();
  if (curlCode != CURLE_OK || status < 300 || status > 399) return false;
  char* location = nullptr;
  curl_->easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
  if (!location) return false;  // no Location (a 304, say): an ordinary failure
  // Copied because the string belongs to the easy handle, which is about to be changed.
  const std::string next = location;
  const std::string problem =
      redirectProblem(t.request.url, next, t.request.method != HttpRequest::Method::Get, t.redirects);
  if (!problem.empty()) {
    // finish() tests this text first; otherwise the refusal would show merely as "status 302" or
    // the like.
    t.redirectRefused = "redirect to " + forLog(next) + " not followed: " + problem;
    return false;
  }
  ++t.redirects;
  t.request.url = next;
  t.body.clear();
  // The other options stay on the handle, so method, headers and body are sent again, and the time
  // limits start afresh for each hop.
  curl_->easy_setopt(t.easy, CURLOPT_URL, t.request.url.c_str());
  return curl_->multi_add_handle(static_cast<CURLM*>(multi_), t.easy) == CURLM_OK;
}

void HttpClient::finish(Transfer& t, int curlCode) {
  HttpResponse response;
  response.status = t.status();
  // The order matters: when write() stops a transfer libcurl reports just a write error, so the
  // reasons recorded by this code are tested before its result, and the status last.
  if (!t.redirectRefused.empty()) {
    response.error = t.redirectRefused;
  } else if (t.overCap) {
    response.error = "the reply is over " + std::to_string(t.request.limits.maxBodyBytes) + " bytes";
  } else if (t.verdict == Verdict::Reject) {
    response.error = t.rejected;
  } else if (curlCode != CURLE_OK) {
    response.error = curl_->easy_strerror(static_cast<CURLcode>(curlCode));
  } else if (response.status < 200 || response.status > 299) {
    response.error = "status " + std::to_string(response.status);
  } else {
    response.ok = true;
  }
  if (response.ok) {
    response.body = std::move(t.body);
  } else {
    log_.warn("http: " + forLog(t.request.url) + ": " + response.error);
  }
  ready_.emplace_back(t.id, [done = std::move(t.done), response = std::move(response)]() mutable {
    done(std::move(response));
  });
}

void HttpClient::collectDecodes() {
  for (auto& finished : decoders_.takeFinished()) {
    const auto it = decodeDone_.find(finished.id);
    // Cancelling removed the entry from decodeDone_, so the picture of a decode that was already
    // running is dropped here.
    if (it == decodeDone_.end()) continue;  // cancelled meanwhile
    std::string why = finished.picture ? "" : "the picture could not be decoded";
    ready_.emplace_back(finished.id, [done = std::move(it->second), picture = std::move(finished.picture), why]() mutable {
      done(std::move(picture), why);
    });
    decodeDone_.erase(it);
  }
}

void HttpClient::update(int waitMs) {
  // With no transfer under way there is nothing for libcurl to wait on, so the wait goes to the
  // decoders. Otherwise multi_poll below does the waiting, and a decode that finishes meanwhile is
  // collected by a later update().
  if (waitMs > 0 && transfers_.empty() && !decodeDone_.empty()) decoders_.waitForFinished(waitMs);
  collectDecodes();
  auto* multi = static_cast<CURLM*>(multi_);
  if (multi && !transfers_.empty()) {
    if (waitMs > 0) curl_->multi_poll(multi, nullptr, 0, waitMs, nullptr);
    int running = 0;
    curl_->multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_->multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      // Copied before the next line, because removing the handle invalidates the message.
      const int code = msg->data.result;
      curl_->multi_remove_handle(multi, msg->easy_handle);
      // A followed redirect is back in the multi handle under the same Transfer, so it must be
      // neither finished nor erased.
      if (!t || redirect(*t, code)) continue;
      // A copy, since the erase below destroys the Transfer that holds the id.
      const uint64_t id = t->id;
      finish(*t, code);
      transfers_.erase(id);
    }
  }
  // Callbacks last: they may send, cancel or drop tickets.
  auto ready = std::move(ready_);
  ready_.clear();
  for (auto& [id, fn] : ready) {
    // The id is erased before the call, not after: a picture's download callback puts the same id
    // back for its decode, and a later erase would cancel that.
    if (!live_.erase(id)) continue;
    fn();
  }
}

}  // namespace platform
