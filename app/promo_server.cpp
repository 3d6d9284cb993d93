/*
 * Serves the more-games list, the special offers and their pictures over HTTP from one folder.
 * Each request reads its JSON files again, so edits show without a restart; a handler first
 * compares the caller's name or token with server.json, then builds the reply. The server runs
 * either on its own thread through start() or in the caller's through listen(), and stop() ends
 * both. The HTTP library calls handlers from several threads, so the log and the list of handled
 * requests share one lock.
 */
#include "app/promo_server.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/files.h"
#include "platform/json.h"

namespace fs = std::filesystem;
using platform::Json;

namespace {

// The size limit handed to readFile for a JSON file; pictures get 16 times as much.
constexpr size_t kMaxFileBytes = 1024 * 1024;

std::optional<Json> readJsonFile(const fs::path& file) {
  const auto text = platform::readFile(file, kMaxFileBytes);
  if (!text) return std::nullopt;
  return platform::parseJson(*text);
}

// "pictures/x.png" becomes an address on this server; full addresses stay.
std::string pictureAddress(const std::string& value, const std::string& base) {
  if (value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0 || value.empty()) return value;
  return base + "/" + (value.front() == '/' ? value.substr(1) : value);
}

// The service writes every "/" as "\/"; in a dumped value a "/" can only be inside a text.
std::string escapeSlashes(const std::string& json) {
  std::string out;
  // Room for one slash in eight characters; more than that only makes the string grow again.
  out.reserve(json.size() + json.size() / 8);
  for (char c : json) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

// A text comes out without its JSON quotes and anything else as its JSON form: "7" and 7 both give
// 7, true gives true. This lets ids be compared whichever way a file writes them.
std::string valueAsText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The allowed characters include no slash, so a name stays a single part of a path, and refusing a
// leading dot rules out "." and "..".
bool safePictureName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The state behind PromoServer. logLock guards both log and handled, and handledChanged wakes
// awaitHandled when a line is added.
struct PromoServer::Impl {
  fs::path dir;
  std::ostream& log;
  mutable std::mutex logLock;
  mutable std::condition_variable handledChanged;
  std::vector<std::string> handled;
  httplib::Server server;

  Impl(fs::path d, std::ostream& l) : dir(std::move(d)), log(l) {}

  // Takes logLock itself. The mutex is not recursive, so a caller that already holds it would
  // block for ever.
  void note(const std::string& line) {
    std::lock_guard<std::mutex> hold(logLock);
    log << "promo-server: " << line << "\n";
    log.flush();
  }

  std::optional<Json> file(const char* name) {
    auto json = readJsonFile(dir / name);
    if (!json) note(std::string(name) + " in " + dir.string() + " cannot be read as JSON");
    return json;
  }

  // server.json's value for `key`, or "" when there is none (nothing to check).
  std::string expected(const char* key) {
    // Tested first because server.json is optional: going straight to file() would log a complaint
    // on every request.
    if (!fs::exists(dir / "server.json")) return {};
    const auto json = file("server.json");
    if (!json || !json->is_object() || !json->contains(key) || !(*json)[key].is_string()) return {};
    return (*json)[key].get<std::string>();
  }

  // With "gameName": "thola" in server.json only "thola" passes; with no such key every value
  // does.
  bool allowed(const char* key, const std::string& given) {
    const std::string want = expected(key);
    return want.empty() || want == given;
  }

  static void sendJson(httplib::Response& res, const std::string& text) { res.set_content(text, "application/json"); }
  // Refusals and unreadable files get this same reply. The handlers that send it leave the HTTP
  // status alone, so a client has to look at "error", not at the status.
  static std::string errorReply() { return R"({"error":true,"data":[]})"; }

  // Uses the host the client itself asked for, so picture addresses lead back by the way that
  // already worked for it.
  static std::string base(const httplib::Request& req) {
    return "http://" + (req.has_header("Host") ? req.get_header_value("Host") : std::string("127.0.0.1"));
  }

  void moreGames(const httplib::Request& req, httplib::Response& res) {
    // A body that is not a JSON object leaves both texts empty, which passes only where
    // server.json expects nothing.
    const auto body = platform::parseJson(req.body);
    std::string keyword, token;
    if (body && body->is_object()) {
      platform::getField(*body, "keyword", keyword);
      platform::getField(*body, "token", token);
    }
    if (!allowed("gameName", keyword) || !allowed("moreGamesToken", token)) return sendJson(res, errorReply());
    const auto games = file("moregames.json");
    if (!games || !games->is_array()) return sendJson(res, errorReply());
    Json out = Json::array();
    for (const auto& g : *games) {
      if (!g.is_object()) continue;
      Json entry = Json::object();
      // Every entry gets all three fields, with "" for an absent one. The reply is the bare array,
      // not wrapped in "error" and "data" as the offers are.
      entry["name"] = g.contains("name") ? valueAsText(g["name"]) : "";
      entry["icon"] = pictureAddress(g.contains("icon") ? valueAsText(g["icon"]) : "", base(req));
      entry["link"] = g.contains("link") ? valueAsText(g["link"]) : "";
      out.push_back(std::move(entry));
    }
    // Slashes are escaped after the dump; a backslash put in earlier would itself be escaped by
    // the dump.
    sendJson(res, escapeSlashes(platform::toText(out)));
  }

  void offers(const httplib::Request& req, httplib::Response& res) {
    if (!allowed("gameName", req.get_param_value("game")) || !allowed("offerToken", req.get_param_value("token")))
      return sendJson(res, errorReply());
    const auto list = file("offers.json");
    if (!list || !list->is_array()) return sendJson(res, errorReply());
    Json data = Json::array();
    for (const auto& o : *list) {
      if (!o.is_object()) continue;
      Json offer = Json::object();
      // Copies whatever fields the file has, each turned into text, so a new offer field needs no
      // change here. Only the two picture fields are rewritten into full addresses.
      for (const auto& [key, value] : o.items()) {
        std::string text = valueAsText(value);
        if (key == "background_image" || key == "close_button") text = pictureAddress(text, base(req));
        offer[key] = text;
      }
      data.push_back(std::move(offer));
    }
    Json reply = {{"error", false}, {"data", std::move(data)}};
    sendJson(res, escapeSlashes(platform::toText(reply)));
  }

  void checkOffer(const httplib::Request& req, httplib::Response& res) {
    if (!allowed("offerToken", req.get_param_value("token"))) return sendJson(res, errorReply());
    const std::string id = req.get_param_value("offer_id");
    const auto list = file("offers.json");
    const auto valid = file("valid_offers.json");
    if (!list || !list->is_array() || !valid || !valid->is_array()) return sendJson(res, errorReply());
    // An offer has to be in offers.json to be known, and also in valid_offers.json to be still
    // valid. Known but not valid answers expired true, both answers false, and an id found only in
    // valid_offers.json is an error.
    bool known = false, stillValid = false;
    for (const auto& o : *list) known = known || (o.is_object() && o.contains("offer_id") && valueAsText(o["offer_id"]) == id);
    for (const auto& v : *valid) stillValid = stillValid || valueAsText(v) == id;
    if (!known) return sendJson(res, errorReply());
    // The inner double braces make "data" an object here, {"expired":false}, where the offers
    // reply has an array.
    Json reply = {{"error", false}, {"data", {{"expired", !stillValid}}}};
    sendJson(res, platform::toText(reply));
  }

  void picture(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    const fs::path path = dir / "pictures" / name;
    // The name is checked before the read, so a refused one never reaches the disk. It ends in the
    // same 404 as a picture that does not exist.
    const auto bytes = safePictureName(name) ? platform::readFile(path, 16 * kMaxFileBytes) : std::nullopt;
    if (!bytes) {
      res.status = 404;
      return;
    }
    const bool png = path.extension() == ".png";
    res.set_content(*bytes, png ? "image/png" : "image/jpeg");
  }

  void routes() {
    server.Post("/getPromotion", [this](const httplib::Request& q, httplib::Response& r) { moreGames(q, r); });
    server.Post("/services/offer", [this](const httplib::Request& q, httplib::Response& r) { offers(q, r); });
    server.Post("/services/checkoffer", [this](const httplib::Request& q, httplib::Response& r) { checkOffer(q, r); });
    // The group catches one path segment, which picture() reads as matches[1].
    server.Get(R"(/pictures/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { picture(q, r); });
    server.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
      // Paths only: bodies carry the tokens.
      const std::string line = q.method + " " + q.path + " -> " + std::to_string(r.status);
      {
        // The lock is held for this block only: note() below takes the same one.
        std::lock_guard<std::mutex> hold(logLock);
        handled.push_back(line);
      }
      handledChanged.notify_all();
      note(line);
    });
    server.set_payload_max_length(64 * 1024);
    // One request a connection: a stop never waits on an idle keep-alive.
    server.set_keep_alive_max_count(1);
  }
};

PromoServer::PromoServer(fs::path dir, std::ostream& log) : impl_(std::make_unique<Impl>(std::move(dir), log)) {
  impl_->routes();
}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined first.
PromoServer::~PromoServer() { stop(); }

// Port 0 lets the system choose, and the port really bound is kept for url() and returned. On
// failure it returns -1 and no thread is started. The wait at the end matters because the
// library's stop() does nothing before the loop runs: an early stop() would then join a thread
// that never ends.
int PromoServer::start(int port, const std::string& host) {
  if (port == 0) {
    port_ = impl_->server.bind_to_any_port(host);
  } else {
    port_ = impl_->server.bind_to_port(host, port) ? port : -1;
  }
  if (port_ < 0) return -1;
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // Connections queue from the bind on; wait until stop() can reach the loop.
  while (!impl_->server.is_running()) std::this_thread::yield();
  return port_;
}

// Blocks until stop() is called from elsewhere, or returns false when the address cannot be bound.
// No thread is made, so stop() has nothing to join.
bool PromoServer::listen(int port, const std::string& host) {
  port_ = port;
  return impl_->server.listen(host, port);
}

// Can be called again, as the destructor does after an explicit stop: once joined, the thread is
// no longer joinable.
void PromoServer::stop() {
  impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

// Returns a copy made under the lock, since a request may add a line at any moment.
std::vector<std::string> PromoServer::handled() const {
  std::lock_guard<std::mutex> hold(impl_->logLock);
  return impl_->handled;
}

// A client can have its answer before the logger has stored the line, so a check of handled()
// right after a request may come too early. This waits for an exact line such as "POST
// /services/offer -> 200", and returns false after limitMs. Lines are never removed, so an equal
// one from an earlier request counts at once.
bool PromoServer::awaitHandled(const std::string& line, int limitMs) const {
  std::unique_lock<std::mutex> hold(impl_->logLock);
  return impl_->handledChanged.wait_for(hold, std::chrono::milliseconds(limitMs), [&] {
    return std::find(impl_->handled.begin(), impl_->handled.end(), line) != impl_->handled.end();
  });
}

std::string PromoServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

namespace {

// A signal handler gets no argument of ours, so the server it should stop is reached through this
// pointer.
PromoServer* running = nullptr;

void onSignal(int) {
  if (running) running->stop();
}

}  // namespace

int RunPromoServer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<fs::path> dir;
  int port = 8080;
  std::string host = "127.0.0.1";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option given last without its value falls through to the final branch, which is why that
    // message says "incomplete".
    const bool hasValue = i + 1 < args.size();
    if (a == "--dir" && hasValue) {
      dir = args[++i];
    } else if (a == "--port" && hasValue) {
      try {
        size_t used = 0;
        port = std::stoi(args[++i], &used);
        // stoi stops at the first character that is no digit: "80x" gives 80 with 2 of 3
        // characters used, and is refused. Its own exceptions, for no number or one too large, end
        // in the same message.
        if (used != args[i].size() || port < 1 || port > 65535) throw std::invalid_argument("port");
      } catch (const std::exception&) {
        err << "thola promo-server: --port needs a number from 1 to 65535\n";
        return 2;
      }
    } else if (a == "--host" && hasValue) {
      host = args[++i];
    } else {
      err << "thola promo-server: unknown or incomplete option \"" << a << "\"\n"
          << "Usage: thola promo-server --dir DIR [--port N] [--host H]\n";
      return 2;
    }
  }
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) {
    err << "thola promo-server: --dir needs the folder with moregames.json, offers.json and valid_offers.json\n";
    return 2;
  }
  PromoServer server(*dir, err);
  running = &server;
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  out << "serving promotions from " << dir->string() << " on http://" << host << ":" << port << "\n";
  // Flushed because listen() holds this thread until the server stops, and buffered text could
  // stay unseen until then.
  out.flush();
  const bool ok = server.listen(port, host);
  // Cleared while the server still exists, so a later signal finds null, not a destroyed object.
  running = nullptr;
  if (!ok) {
    err << "thola promo-server: cannot listen on " << host << ":" << port << "\n";
    return 2;
  }
  return 0;
}
