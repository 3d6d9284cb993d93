// `thola promo-server` runs the promotions server, a program of its own
// beside the game, through the real binaries.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/network.h"
#include "run_binary.h"

namespace {

// Each command line must be refused with status 2 and a message that names the option at fault.
// 70000 fails because TCP ports end at 65535.
TEST(PromoServerCommand, BadCommandLinesExitTwoWithTheServersOwnReason) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"promo-server --bogus", "unknown or incomplete option \"--bogus\""},
      {"promo-server --dir /no/such/folder", "--dir needs the folder"},
      {"promo-server --dir . --port 70000", "--port needs a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = testbin::thola(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

// A port nothing listens on just now.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // sin_port is still zero, so the kernel picks a free port, and getsockname writes the choice
  // back into a. Closing the socket then frees the port for the server to bind.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

TEST(PromoServerCommand, ServesTheSampleFolderUntilAskedToStop) {
  const std::string dir = std::string(THOLA_ASSETS_DIR) + "/promo_sample";
  const std::string port = std::to_string(freePort());
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(THOLA_BINARY, THOLA_BINARY, "promo-server", "--dir", dir.c_str(), "--port", port.c_str(), nullptr);
    // Reached only if execl fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it copied from the test process.
    _exit(127);
  }
  // The parent must drop its own write end: otherwise, if the server died without printing a line,
  // the read loop would never see end of file and would hang.
  close(out[1]);
  // Its first line comes once it is about to listen.
  std::string said;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') said += c;
  EXPECT_NE(said.find("serving promotions from " + dir), std::string::npos) << said;

  platform::Log log;
  log.setQuiet(true);
  platform::Network network;
  network.assumeReachable(true);
  platform::HttpClient client(log, network);
  std::optional<platform::HttpResponse> got;
  auto ask = [&] {
    return client.postForm("http://127.0.0.1:" + port + "/services/checkoffer", {{"offer_id", "nope"}},
                           [&](platform::HttpResponse r) { got = std::move(r); });
  };
  auto ticket = ask();
  // Until it answers (the connection is refused while it is not yet listening: asked again).
  for (int i = 0; i < 4000 && !(got && got->ok); ++i) {
    client.update(5);
    if (got && !got->ok) {
      // Clearing the failure lets the loop wait for the new answer instead of asking again on
      // every round.
      got.reset();
      ticket = ask();
    }
  }
  ASSERT_TRUE(got && got->ok) << (got ? got->error : "no answer");
  EXPECT_NE(got->body.find("\"error\""), std::string::npos) << got->body;

  kill(pid, SIGTERM);
  int status = 0;
  // Exit status 0 shows that the server handled SIGTERM itself; the default action would end it by
  // signal and WIFEXITED would be false.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a clean stop";
  close(out[0]);
}

}  // namespace
