// The HTTP client against a real server on loopback: requests as sent on the
// wire, the byte cap, timeouts, dropped connections, offline, cancelling, and
// pictures checked from their header before they are decoded.
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <optional>

#include "loopback_server.h"
#include "mapped_library.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/picture.h"

namespace platform {
namespace {

using testing::LoopbackReply;
using testing::LoopbackRequest;
using testing::LoopbackServer;

// The bytes of a PNG header stating a size, followed by filler (never decoded).
std::string pngHeaderOnly(uint32_t width, uint32_t height, size_t filler) {
  // The eight bytes that open every PNG file.
  std::string s = "\x89PNG\r\n\x1a\n";
  // The chunk's length, 13, and its type. The count of 8 is needed because the text begins with
  // zero bytes.
  s += std::string("\0\0\0\x0dIHDR", 8);
  // PNG numbers are big-endian, so the highest byte goes first: 20000 is 0x4E20 and becomes 00 00
  // 4E 20.
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  }
  // Bit depth 8, colour type 6 (RGBA), then the compression, filter and interlace methods. With
  // four bytes each for width and height this makes the 13 announced above.
  s += std::string("\x08\x06\0\0\0", 5);
  s += std::string(4, '\0');  // CRC, unchecked by the header reader
  s += std::string(filler, 'x');
  return s;
}

std::string realPng(int w, int h) {
  Picture p("p", w, h);
  // One flat colour, so a test can check a pixel anywhere, even after the picture was scaled.
  p.fill({200, 40, 40, 255});
  const auto bytes = encodePng(p);
  return std::string(bytes.begin(), bytes.end());
}

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() { log.setQuiet(true); }

  // Moves the client on until `done` holds; waits on the network, never sleeps.
  template <class Pred>
  bool pump(Pred done, int rounds = 4000) {
    // Gives up after `rounds` updates, so a reply that never comes fails the test instead of
    // hanging it.
    for (int i = 0; i < rounds && !done(); ++i) client.update(5);
    return done();
  }

  HttpResponse fetch(LoopbackServer& server, HttpLimits limits = {}) {
    std::optional<HttpResponse> got;
    // The ticket has to stay alive until the pump is done, because dropping it cancels the
    // request.
    auto ticket = client.postJson(server.url("/x"), "{}", [&](HttpResponse r) { got = std::move(r); }, limits);
    EXPECT_TRUE(pump([&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
  }

  Log log;
  // Declared before the client, which is built from it, so it is also destroyed after the client.
  // Assumed reachable, so that the requests do not depend on the machine's own connection.
  Network network = [] {
    Network n;
    n.assumeReachable(true);
    return n;
  }();
  HttpClient client{log, network};
};

TEST_F(HttpClientTest, PostsJsonAndFormsAsWrittenAndDeliversTheReplyOnUpdate) {
  LoopbackServer server([](const LoopbackRequest& r) { return LoopbackReply::ok("reply to " + r.path); });
  std::optional<HttpResponse> json, form;
  auto a = client.postJson(server.url("/getPromotion"), R"({"keyword":"Thola"})",
                           [&](HttpResponse r) { json = std::move(r); });
  auto b = client.postForm(server.url("/services/offer"), {{"game", "Thola Cards"}, {"det", "11"}, {"token", "a&b=c"}},
                           [&](HttpResponse r) { form = std::move(r); });
  EXPECT_FALSE(json || form) << "nothing is delivered inside send";
  ASSERT_TRUE(pump([&] { return json && form; }));
  EXPECT_TRUE(json->ok);
  EXPECT_EQ(json->status, 200);
  EXPECT_EQ(json->body, "reply to /getPromotion");
  EXPECT_EQ(form->body, "reply to /services/offer");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The two requests may reach the server in either order, so each is recognised by its path and
  // not by its position.
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "POST");
    if (r.path == "/getPromotion") {
      EXPECT_EQ(r.body, R"({"keyword":"Thola"})");
      EXPECT_NE(r.headers.find("Content-Type: application/json"), std::string::npos);
    } else {
      // A space becomes a plus, and the & and = inside the token are escaped; otherwise "a&b=c"
      // would read as two fields.
      EXPECT_EQ(r.body, "game=Thola+Cards&det=11&token=a%26b%3Dc");
      EXPECT_NE(r.headers.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    }
    // A client that sends "Expect: 100-continue" may hold its body back until the server answers,
    // which would delay the request.
    EXPECT_EQ(r.headers.find("Expect:"), std::string::npos);
  }
  EXPECT_FALSE(client.busy());
}

TEST_F(HttpClientTest, EveryKindOfBadReplyIsAFailureWithAReason) {
  struct Case {
    const char* what;
    LoopbackReply reply;
    const char* error;
  };
  // 307200 bytes, more than the default limits used by fetch() allow.
  const std::string big(300 * 1024, 'a');
  const std::vector<Case> cases = {
      {"server error", {LoopbackReply::Kind::Send, "HTTP/1.1 500 Oops\r\nContent-Length: 2\r\n\r\nno"}, "status 500"},
      {"body over the cap, length unannounced",
       {LoopbackReply::Kind::Send, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big}, "over"},
      {"body over the cap, length announced", LoopbackReply::ok(big), ""},
      {"dropped connection", LoopbackReply::drop(), ""},
      {"not HTTP at all", {LoopbackReply::Kind::Send, "<pre>hello</pre>"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server([&](const LoopbackRequest&) { return c.reply; });
    const HttpResponse r = fetch(server);
    EXPECT_FALSE(r.ok);
    // The 500 reply does carry a body ("no"), and an oversized one has partly arrived; neither may
    // be handed on with a failure.
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
    // An empty expected text matches any reason, so for those cases the check above, that there is
    // a reason at all, is the one that counts.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST_F(HttpClientTest, AReplyHeldBackEndsAtTheTotalTimeout) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::hold(); });
  HttpLimits limits;
  limits.totalMs = 300;
  const HttpResponse r = fetch(server, limits);
  EXPECT_FALSE(r.ok);
  // The first letter is left out so that both "Timeout" and "timeout" match.
  EXPECT_NE(r.error.find("imeout"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, OfflineAndForeignSchemesFailOnTheNextUpdateWithoutAConnection) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::ok("{}"); });
  std::vector<std::string> errors;
  auto keep = [&](HttpResponse r) { errors.push_back(r.error); };
  auto a = client.postJson("file:///etc/passwd", "{}", keep);
  network.setOffline(true);
  auto b = client.postJson(server.url("/x"), "{}", keep);
  // Even a request refused without any connection must not call back from inside postJson; the
  // caller does not hold its ticket yet at that point.
  EXPECT_TRUE(errors.empty());
  client.update();
  // Failures arrive in the order the requests were made, and the wrong scheme keeps its own reason
  // although the network has since gone offline.
  EXPECT_EQ(errors, (std::vector<std::string>{"not an http or https address", "offline"}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, LibcurlIsLoadedByTheFirstRequestNotBefore) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::ok("{}"); });
  client.update();
  // This needs a process in which nothing has loaded libcurl yet, since a mapped library belongs
  // to the whole process.
  EXPECT_FALSE(::testing::LibraryMapped("libcurl")) << "a client that has sent nothing needs no libcurl";
  EXPECT_TRUE(fetch(server).ok);
  EXPECT_TRUE(::testing::LibraryMapped("libcurl"));
}

TEST_F(HttpClientTest, WithoutLibcurlEveryRequestFailsAndOneLineSaysWhy) {
  const struct {
    const char* library;
    const char* logged;
  } cases[] = {
      {"libcurl-not-installed.so.4", "libcurl-not-installed.so.4"},
      {"libz.so.1", "has no curl_"},  // loads, but is not libcurl
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    Log quiet;
    quiet.setQuiet(true);
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::ok("{}"); });
    // The third argument names the library to load, which lets the test stand in for a machine
    // without libcurl.
    HttpClient without(quiet, network, c.library);
    std::vector<std::string> errors;
    auto keep = [&](HttpResponse r) { errors.push_back(r.error); };
    auto a = without.postJson(server.url("/a"), "{}", keep);
    auto b = without.getPicture(server.url("/b.png"), [&](std::shared_ptr<Picture> p, std::string why) {
      EXPECT_FALSE(p);
      errors.push_back(why);
    });
    without.update();
    // Sent after the load has already failed and been logged: it must fail in the same way without
    // adding a second line.
    auto d = without.postForm(server.url("/c"), {{"k", "v"}}, keep);
    without.update();
    // Round brackets matter here: this is three copies of the text, one for each of the two posts
    // and the picture.
    EXPECT_EQ(errors, (std::vector<std::string>(3, "libcurl is not available")));
    EXPECT_TRUE(server.requests().empty());
    int lines = 0;
    // Each comparison adds 0 or 1, which counts the lines that mention http.
    for (const auto& line : quiet.recent()) lines += line.find("http") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line for the missing library, none per request";
    EXPECT_TRUE(quiet.contains(c.logged));
    EXPECT_EQ(without.inFlight(), 0u);
  }
}

TEST_F(HttpClientTest, ACancelledOrDroppedTicketNeverCallsBack) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::ok("{}"); });
  int calls = 0;
  {
    // The ticket dies at the end of this block, which must cancel the request just as cancel()
    // does.
    auto dropped = client.postJson(server.url("/a"), "{}", [&](HttpResponse) { ++calls; });
  }
  auto cancelled = client.postJson(server.url("/b"), "{}", [&](HttpResponse) { ++calls; });
  EXPECT_TRUE(cancelled.pending());
  cancelled.cancel();
  EXPECT_FALSE(cancelled.pending());
  std::optional<HttpResponse> last;
  // Sent last and waited for, which gives the two abandoned requests time to call back if they
  // were still alive.
  auto kept = client.postJson(server.url("/c"), "{}", [&](HttpResponse r) { last = r; });
  ASSERT_TRUE(pump([&] { return last.has_value(); }));
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, PicturesAreCheckedFromTheirHeaderAndDecodedOffTheFrame) {
  const std::string good = realPng(40, 30);
  struct Case {
    const char* what;
    std::string body;
    bool loads;
    const char* error;
  };
  // Stated at 20000 x 20000, a picture would take 1.6 GB at four bytes a pixel, so it has to be
  // refused from the header alone. The truncated case keeps 20 bytes: the signature (8), the
  // chunk's length and type (8) and the width (4), so it ends before the height but is still
  // recognised as a PNG.
  const std::vector<Case> cases = {
      {"a real picture", good, true, ""},
      {"a 20000 x 20000 picture", pngHeaderOnly(20000, 20000, 200000), false, "20000 x 20000 is over"},
      {"a page, not a picture", "<html>no</html>", false, "not a PNG or JPEG"},
      {"a good header over damaged data", pngHeaderOnly(40, 30, 100), false, "not a whole picture"},
      {"a truncated picture", good.substr(0, 20), false, "not a whole picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server([&](const LoopbackRequest&) { return LoopbackReply::ok(c.body, "image/png"); });
    bool done = false;
    std::shared_ptr<Picture> picture;
    std::string error;
    auto ticket = client.getPicture(server.url("/p.png"), [&](std::shared_ptr<Picture> p, std::string e) {
      // A flag of its own is needed, because a null picture could mean either a failure or no
      // answer yet.
      done = true;
      picture = std::move(p);
      error = std::move(e);
    });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(picture != nullptr, c.loads) << error;
    if (c.loads) {
      EXPECT_EQ(picture->width(), 40);
      EXPECT_EQ(picture->height(), 30);
      EXPECT_EQ(picture->pixel(3, 3), (Rgba8{200, 40, 40, 255}));
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_FALSE(ticket.pending());
  }
}

TEST_F(HttpClientTest, APictureLargerThanItsBoxArrivesScaledToFitIt) {
  struct Case {
    int w, h, boxW, boxH, wantW, wantH;
  };
  // The scale is the smaller of the two ratios: 160 x 90 in 100 x 100 shrinks by 0.625 to 100 x 56
  // (56.25 before rounding), and 90 x 160 gives the same turned round. A picture smaller than its
  // box is not enlarged, and a box of 0 x 0 means no scaling.
  for (const Case c : {Case{160, 90, 80, 45, 80, 45}, Case{160, 90, 100, 100, 100, 56}, Case{90, 160, 100, 100, 56, 100},
                       Case{40, 30, 80, 45, 40, 30}, Case{160, 90, 0, 0, 160, 90}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " in " + std::to_string(c.boxW) + " x " +
                 std::to_string(c.boxH));
    const std::string body = realPng(c.w, c.h);
    LoopbackServer server([&](const LoopbackRequest&) { return LoopbackReply::ok(body, "image/png"); });
    PictureLimits limits;
    limits.fitWidth = c.boxW;
    limits.fitHeight = c.boxH;
    std::shared_ptr<Picture> picture;
    auto ticket = client.getPicture(
        server.url("/p.png"), [&](std::shared_ptr<Picture> p, std::string) { picture = std::move(p); }, limits);
    // Waits for a picture only, so a failed download shows up here when the rounds run out.
    ASSERT_TRUE(pump([&] { return picture != nullptr; }));
    EXPECT_EQ(picture->width(), c.wantW);
    EXPECT_EQ(picture->height(), c.wantH);
    EXPECT_EQ(picture->pixel(c.wantW / 2, c.wantH / 2), (Rgba8{200, 40, 40, 255}));
  }
}

// A redirect answer naming `location`, with a body of its own that is never the reply.
LoopbackReply redirectTo(int status, const std::string& location) {
  const std::string body = "<html>moved</html>";
  // The length is taken from the body, and the connection closes after the answer, so a followed
  // redirect has to come in as a new request.
  return {LoopbackReply::Kind::Send, "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
                                         "\r\nContent-Length: " + std::to_string(body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + body};
}

// A POST (its body carries the tokens) is never sent again, whatever the
// redirect: not by a 307 to the same server, not to another host. The other
// host ("localhost" is another name than "127.0.0.1") never hears of it.
TEST_F(HttpClientTest, APostIsNeverSentAgainByARedirect) {
  LoopbackServer other([](const LoopbackRequest&) { return LoopbackReply::ok("{}"); });
  // Clients commonly turn a POST into a GET on 301, 302 and 303, while 307 and 308 ask for the
  // same method and body again. Neither way is allowed here.
  for (const int status : {301, 302, 303, 307, 308}) {
    for (const std::string& location : {std::string("/again"), "http://localhost:" + std::to_string(other.port()) + "/steal"}) {
      SCOPED_TRACE(std::to_string(status) + " to " + location);
      LoopbackServer server([&](const LoopbackRequest& r) {
        // The new address would answer with success, so a client that followed the redirect would
        // show up as an ok reply and a second request.
        return r.path == "/again" ? LoopbackReply::ok("{}") : redirectTo(status, location);
      });
      std::optional<HttpResponse> got;
      auto ticket = client.postForm(server.url("/services/offer"), {{"token", "secret"}},
                                    [&](HttpResponse r) { got = std::move(r); });
      ASSERT_TRUE(pump([&] { return got.has_value(); }));
      EXPECT_FALSE(got->ok);
      // The caller still sees the redirect's own status, though its page is dropped.
      EXPECT_EQ(got->status, status);
      EXPECT_TRUE(got->body.empty());
      EXPECT_NE(got->error.find("not followed: a request with a body is never sent again"), std::string::npos)
          << got->error;
      EXPECT_EQ(server.requests().size(), 1u);
    }
  }
  // Checked once, after the redirects of all five statuses to this host.
  EXPECT_TRUE(other.requests().empty());
}

// A picture (a GET) follows a redirect on its own server, at most three, and
// never one to another host or port.
TEST_F(HttpClientTest, AGetFollowsRedirectsOnItsOwnHostOnly) {
  const std::string png = realPng(8, 8);
  LoopbackServer other([&](const LoopbackRequest&) { return LoopbackReply::ok(png, "image/png"); });
  // This name leads to the same machine, so the refusal has to come from comparing host names, not
  // from a failed connection.
  const std::string elsewhere = "http://localhost:" + std::to_string(other.port()) + "/p.png";
  const std::string otherPort = other.url("/p.png");  // 127.0.0.1, another port
  LoopbackServer server([&](const LoopbackRequest& r) {
    // Two redirects in a row, 302 and then 307, stay within the limit of three. The loop passes it
    // at its fourth redirect.
    if (r.path == "/one") return redirectTo(302, "/two");
    if (r.path == "/two") return redirectTo(307, "/p.png");
    if (r.path == "/loop") return redirectTo(302, "/loop");
    if (r.path == "/away") return redirectTo(302, elsewhere);
    if (r.path == "/port") return redirectTo(301, otherPort);
    return LoopbackReply::ok(png, "image/png");
  });
  struct Case {
    const char* path;
    bool loads;
    const char* error;
  };
  for (const Case& c : {Case{"/one", true, ""}, Case{"/loop", false, "more than 3 redirects"},
                        Case{"/away", false, "to another host (localhost)"},
                        Case{"/port", false, "to another port"}}) {
    SCOPED_TRACE(c.path);
    bool done = false;
    std::shared_ptr<Picture> picture;
    std::string error;
    auto ticket = client.getPicture(server.url(c.path), [&](std::shared_ptr<Picture> p, std::string e) {
      done = true;
      picture = std::move(p);
      error = std::move(e);
    });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(picture != nullptr, c.loads) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Neither the other name nor the other port was contacted, so the target is judged before a
  // connection is made.
  EXPECT_TRUE(other.requests().empty());
}

TEST(HttpFormEncode, EncodesReservedCharactersAndKeepsOrder) {
  // The fields stay as given, with b before a, because they are not sorted. The slash and the
  // question mark are escaped too.
  EXPECT_EQ(HttpClient::formEncode({{"b", "x y"}, {"a", "1/2?"}, {"method", "post"}}), "b=x+y&a=1%2F2%3F&method=post");
  EXPECT_EQ(HttpClient::formEncode({}), "");
}

}  // namespace
}  // namespace platform
