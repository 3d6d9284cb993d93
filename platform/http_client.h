// HTTP on libcurl's multi interface (loaded by the first request, see
// platform/curl_library.h), driven from the game loop: send() only
// queues a transfer, update() (once a frame) moves every transfer on without
// blocking and runs the callbacks of finished ones on the main thread. A
// callback never runs inside send() or cancel(), and never after cancel() or
// after its Ticket is dropped.
//
// Every transfer has a connect and a total timeout and a byte cap on its body,
// counted as the bytes arrive (a body over the cap is a failure, whatever the
// server said about its length). Only http and https are spoken. A redirect is
// followed only for a request without a body (a POST carries its tokens to the
// address it was made for and is never sent again), only on the same host (its
// port, or from http to https), at most three times; any other is a failure
// that says why. Offline, every request fails (on the next update, like any
// other failure).
//
// Pictures (getPicture) are checked from their first bytes: a PNG or JPEG
// whose stated size is over the caps is dropped before the rest of it
// arrives, anything else is a failed download. A picture that passes is
// queued for the client's decoders (platform/picture_decoders.h: two worker
// threads, a budget for the decoded pictures held); the result is handed over
// in a later update(). Dropping the client drops every queued decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http_policy.h"
#include "platform/picture_decoders.h"

namespace platform {

class Log;
class Network;
class Picture;
struct CurlLibrary;

// The shared library HTTP loads (the Debian runtime of libcurl).
inline constexpr char kCurlLibrary[] = "libcurl.so.4";

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // Post only
  HttpLimits limits;
};

struct HttpResponse {
  bool ok = false;    // no transport error and a 2xx status
  long status = 0;    // the HTTP status, 0 when none came
  std::string body;   // as received (empty on a transport error)
  std::string error;  // why it failed, for the log; empty when ok
};

class HttpClient {
 public:
  using Done = std::function<void(HttpResponse)>;
  using PictureDone = std::function<void(std::shared_ptr<Picture> picture, std::string error)>;

  // Cancels its transfer when dropped (or on cancel()); movable.
  class Ticket {
   public:
    Ticket() = default;
    Ticket(HttpClient* client, uint64_t id) : client_(client), id_(id) {}
    Ticket(Ticket&& other) noexcept { *this = std::move(other); }
    Ticket& operator=(Ticket&& other) noexcept;
    ~Ticket() { cancel(); }
    void cancel();
    // True while the transfer (or its picture decode) has not delivered.
    bool pending() const;

   private:
    HttpClient* client_ = nullptr;
    uint64_t id_ = 0;
  };

  // `network` answers whether the run is offline; both must outlive the client.
  // libcurl (`curlLibrary`, by default kCurlLibrary) is loaded by the first
  // request; when it cannot be, that is logged once and every request fails.
  HttpClient(Log& log, const Network& network, std::string curlLibrary = kCurlLibrary);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  [[nodiscard]] Ticket send(HttpRequest request, Done done);
  // A raw JSON body with its Content-Type header.
  [[nodiscard]] Ticket postJson(std::string url, std::string json, Done done, HttpLimits limits = {});
  // application/x-www-form-urlencoded, fields in the order given.
  [[nodiscard]] Ticket postForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                                Done done, HttpLimits limits = {});
  [[nodiscard]] Ticket getPicture(std::string url, PictureDone done, PictureLimits limits = {},
                                  HttpLimits http = {});
  // Runs a decode of the caller's own (a picture the player picked) on the
  // same decoders, under the same budget (`bytes`: what its picture holds);
  // `done` runs in a later update(), with no picture when it is refused.
  [[nodiscard]] Ticket decodePicture(PictureDecoders::Job job, size_t bytes, PictureDone done);
  PictureDecoders& decoders() { return decoders_; }

  // One frame's worth of work; waits at most `waitMs` for network activity
  // while transfers are in flight (0 in a window: never blocks a frame).
  void update(int waitMs = 0);
  // Transfers and decodes that have not delivered yet.
  size_t inFlight() const;
  bool busy() const { return inFlight() > 0; }

  static std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

 private:
  struct Transfer;
  void cancel(uint64_t id);
  bool pending(uint64_t id) const;
  void finish(Transfer& transfer, int curlCode);
  // Starts the transfer again at its redirect's address when it may follow
  // it; false (the refusal noted for finish) otherwise.
  bool redirect(Transfer& transfer, int curlCode);
  void collectDecodes();
  void startDecode(uint64_t id, PictureDecoders::Job job, size_t bytes, PictureDone done);
  bool curlReady();

  Log& log_;
  const Network& network_;
  std::string curlLibrary_;
  std::unique_ptr<CurlLibrary> curl_;
  bool curlMissing_ = false;  // tried and failed: not tried again
  void* multi_ = nullptr;     // CURLM*
  uint64_t nextId_ = 1;
  std::map<uint64_t, std::unique_ptr<Transfer>> transfers_;
  PictureDecoders decoders_;
  // The callbacks of the decodes queued or running, by id.
  std::map<uint64_t, PictureDone> decodeDone_;
  // Ids whose callback is still owed (cancel removes them).
  std::set<uint64_t> live_;
  // Finished results waiting for their callbacks (filled and drained in update).
  std::vector<std::pair<uint64_t, std::function<void()>>> ready_;
};

}  // namespace platform
