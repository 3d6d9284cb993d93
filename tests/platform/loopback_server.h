// A tiny HTTP server on 127.0.0.1 for tests and benchmarks that need a real
// peer: it reads each request (request line, headers, a Content-Length body),
// records it, and answers with whatever the handler says, including the
// answers a well-behaved server never gives: a connection dropped without a
// reply, a reply held back until the client gives up, raw bytes that are not
// HTTP at all. One thread, one connection at a time (a held connection is
// let go when the next one arrives, or when the server stops).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

struct LoopbackRequest {
  std::string method;
  std::string path;
  std::string headers;  // the header lines as sent
  std::string body;
};

struct LoopbackReply {
  enum class Kind { Send, Drop, Hold };
  Kind kind = Kind::Send;
  std::string bytes;  // the whole reply, status line included (see ok())

  static LoopbackReply ok(const std::string& body, const std::string& type = "application/json") {
    return {Kind::Send, "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
  }
  static LoopbackReply drop() { return {Kind::Drop, {}}; }
  static LoopbackReply hold() { return {Kind::Hold, {}}; }
};

class LoopbackServer {
 public:
  using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<LoopbackRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  // Waits for the socket to be readable; false once the server stops.
  bool waitReadable(int fd) const {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      const int r = ::poll(&p, 1, 20);
      if (r > 0) return true;
      if (r < 0) return false;
    }
    return false;
  }

  bool readRequest(int fd, LoopbackRequest& request) const {
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t need = 0;
    while (true) {
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need) break;
      if (!waitReadable(fd)) return false;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      data.append(buffer, static_cast<size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        const auto at = data.find("Content-Length: ");
        if (at != std::string::npos && at < headerEnd) need = std::stoul(data.substr(at + 16));
      }
    }
    const auto lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const auto space1 = line.find(' ');
    const auto space2 = line.find(' ', space1 + 1);
    request.method = line.substr(0, space1);
    request.path = line.substr(space1 + 1, space2 - space1 - 1);
    request.headers = data.substr(lineEnd + 2, headerEnd - lineEnd - 2);
    request.body = data.substr(headerEnd + 4, need);
    return true;
  }

  void serve() {
    int held = -1;
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      if (held >= 0) ::close(held);
      held = -1;
      LoopbackRequest request;
      if (!readRequest(fd, request)) {
        ::close(fd);
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      const LoopbackReply reply = handler_(request);
      if (reply.kind == LoopbackReply::Kind::Hold) {
        held = fd;
        continue;
      }
      size_t sent = 0;
      while (reply.kind == LoopbackReply::Kind::Send && sent < reply.bytes.size() && !stop_) {
        const ssize_t n = ::send(fd, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client gave up (a capped body)
        sent += static_cast<size_t>(n);
      }
      ::close(fd);
    }
    if (held >= 0) ::close(held);
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<LoopbackRequest> requests_;
};

}  // namespace platform::testing
