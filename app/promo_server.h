// Our own promotions server:  thola promo-server --dir DIR [--port N] [--host H]
//
// Serves the three requests of the game's promotions service from JSON files
// in DIR, speaking the service's wire formats, plus the pictures:
//   POST /getPromotion          JSON {"keyword", "device_type", "token"}
//                               -> moregames.json as a JSON array of {"name", "icon", "link"}
//                                  (every "/" written "\/", as the service writes it)
//   POST /services/offer        form game, det, token, method
//                               -> {"error": false, "data": offers.json}, every value as a text
//   POST /services/checkoffer   form offer_id, token, method
//                               -> {"error": false, "data": {"expired": false}} when the id
//                                  is in valid_offers.json, "expired": true when it is another
//                                  offer of offers.json, {"error": true} for an unknown id
//   GET  /pictures/NAME         DIR/pictures/NAME (PNG or JPEG)
// A picture address in the files that is not a full address ("pictures/x.png")
// is sent as one on this server. An optional server.json holds "gameName",
// "moreGamesToken" and "offerToken": when present, a request must carry them
// or it gets {"error": true}. The files are read on every request, so an
// operator may edit them while the server runs; a file that does not read
// gives {"error": true} (and a line on standard error), never a stop.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

class PromoServer {
 public:
  PromoServer(std::filesystem::path dir, std::ostream& log);
  ~PromoServer();
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  // Binds `host` on `port` (0: any free port) and serves on a thread of its
  // own; the port, or -1 when it cannot bind.
  int start(int port, const std::string& host = "127.0.0.1");
  // Serves on the calling thread until stop() (the command line's way).
  bool listen(int port, const std::string& host);
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& path) const;
  // "POST /getPromotion -> 200" for every request answered so far.
  std::vector<std::string> handled() const;
  // Waits (at most `limitMs`) until `line` is among them: the line is written
  // just after the answer goes out, so a client may see the answer first.
  bool awaitHandled(const std::string& line, int limitMs) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
  int port_ = -1;
};

// The command: 0 after a clean stop, 2 on a bad command line or an unusable folder.
int RunPromoServer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
