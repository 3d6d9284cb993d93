// Purchases killed at random moments: the game (headless, a script buying
// packs through the store's cells and the purchase sheet, some runs with
// purchases paid later) is killed with SIGKILL at a moment drawn uniformly
// over a whole run; then the next start runs until every pending purchase is
// due, and quits. The store's own count of what it charged (inventory.json,
// written in the same replace as each purchase) is the truth: the next
// start's chips must be the starting chips plus every charged pack's chips,
// the ledger must hold one token per charge, and nothing may be left pending
// (no owned purchase at the store, no started purchase in the game).
// Usage: bench_purchase_kills [runs] [--purchases N] [--game PATH]   (defaults 200, 12, the thola beside it)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "services/billing/granted_ledger.h"
#include "services/billing/rsa_signature.h"
#include "state/game_config.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kStartChips = 100000;
constexpr const char* kPacks[] = {"fennickquenzapack1", "fennickquenzapack2", "fennickquenzapack3",
                                  "fennickquenzapack4", "fennickquenzapack5"};

struct RunPlan {
  double delay = 0.1;    // the store's answer delay
  double pending = 0;    // > 0: every purchase is paid that much later
  std::vector<int> packs;
};

// The killed run: lobby, the sign-in prompt declined, the store, then each pack in turn.
std::string buyScript(const RunPlan& plan) {
  std::string s = "until-screen Dashboard 20\nwait 1\ntap gcancel\nwait 0.6\ntap chipsStore\nwait 0.6\n";
  char wait[32];
  std::snprintf(wait, sizeof wait, "%.2f", plan.pending + 4 * plan.delay + 0.6);
  for (int pack : plan.packs) {
    s += "tap pack" + std::to_string(pack) + "\nwait 0.4\ntap confirm\nwait " + wait + "\ntap ok\nwait 0.3\n";
  }
  return s + "quit\n";
}

// The next start: until every pending purchase is due and its credit answered.
std::string settleScript(const RunPlan& plan) {
  char wait[32];
  std::snprintf(wait, sizeof wait, "%.2f", plan.pending + 6 * plan.delay + 3);
  return std::string("until-screen Dashboard 20\nwait ") + wait + "\nquit\n";
}

pid_t spawnGame(const std::string& game, const fs::path& dir, const fs::path& script) {
  std::fflush(stdout);  // or the child repeats what waits in the buffer
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string data = (dir / "data").string(), cloud = (dir / "cloud").string(), path = script.string();
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(game.c_str(), game.c_str(), "--headless", "--data-dir", data.c_str(), "--cloud-dir", cloud.c_str(),
            "--script", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Runs the game; kills it after `killAfterMs` when given. The wall time it ran, and whether the kill came first.
std::pair<double, bool> runGame(const std::string& game, const fs::path& dir, const fs::path& script,
                                std::optional<double> killAfterMs) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = spawnGame(game, dir, script);
  bool killed = false;
  int status = 0;
  if (killAfterMs) {
    const auto until = start + std::chrono::duration<double, std::milli>(*killAfterMs);
    while (std::chrono::steady_clock::now() < until) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), false};
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    killed = ::kill(pid, SIGKILL) == 0;
  }
  ::waitpid(pid, &status, 0);
  if (killed && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) killed = false;  // it had ended already
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), killed};
}

std::optional<platform::Json> readJson(const fs::path& path) {
  const auto text = platform::readFile(path);
  return text ? platform::parseJson(*text) : std::nullopt;
}

struct Outcome {
  int64_t charged = 0;        // purchases the store charged
  int64_t expectedChips = 0;  // the starting chips plus every charged pack's
  int64_t chips = kStartChips;
  int64_t granted = 0;        // tokens in the ledger
  int64_t owned = 0;          // purchases still owned (pending or paid, not consumed) at the store
  int64_t pendingOwned = 0;   // of which pending
  int64_t started = 0;        // started purchases the game still waits for
};

Outcome readOutcome(const fs::path& data, const std::array<int64_t, 5>& amounts) {
  Outcome o;
  o.expectedChips = kStartChips;
  if (const auto inventory = readJson(data / "local-store" / "inventory.json"); inventory && inventory->is_object()) {
    for (int k = 0; k < 5; ++k) {
      int64_t n = 0;
      if (inventory->contains("charged")) platform::getField((*inventory)["charged"], kPacks[k], n);
      o.charged += n;
      o.expectedChips += n * amounts[static_cast<size_t>(k)];
    }
    for (const auto& p : (*inventory)["owned"]) {
      ++o.owned;
      const auto signedText = platform::parseJson(p.value("json", std::string()));
      if (signedText && signedText->value("purchaseState", 0) != 0) ++o.pendingOwned;
    }
  }
  if (const auto prefs = readJson(data / "prefs.json")) {
    if (prefs->contains("playerInfo")) {
      const auto profile = platform::parseJson((*prefs)["playerInfo"].get<std::string>());
      if (profile) o.chips = (*profile)["myInfo"].value("chip", int64_t{-1});
    }
    if (prefs->contains("grantedPurchases")) {
      billing::GrantedLedger ledger;
      if (ledger.read((*prefs)["grantedPurchases"].get<std::string>())) o.granted = ledger.size();
    }
    if (prefs->contains("pendingPurchases")) {
      const auto started = platform::parseJson((*prefs)["pendingPurchases"].get<std::string>());
      if (started && started->is_array()) o.started = static_cast<int64_t>(started->size());
    }
  }
  return o;
}

void freshFolder(const fs::path& dir, const std::string& key, const RunPlan& plan) {
  fs::remove_all(dir);
  fs::create_directories(dir / "data" / "local-store");
  platform::writeFileAtomic(dir / "data" / "local-store" / "store-key.pem", std::string_view(key));
  char catalogue[160];
  std::snprintf(catalogue, sizeof catalogue, "{\"delaySeconds\": %.3f, \"pendingSeconds\": %.3f}\n", plan.delay,
                plan.pending);
  platform::writeFileAtomic(dir / "data" / "local-store" / "catalogue.json", std::string_view(catalogue));
}


}  // namespace

int main(int argc, char** argv) {
  int runs = 200, purchases = 12;
  std::string game = THOLA_BINARY;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--game" && i + 1 < argc) {
      game = fs::absolute(argv[++i]).string();
    } else if (a == "--purchases" && i + 1 < argc) {
      purchases = std::max(1, std::atoi(argv[++i]));
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  const auto key = billing::GenerateRsaKeyPem();
  if (!key) {
    std::fprintf(stderr, "no signing key could be made (libcrypto)\n");
    return 2;
  }
  const std::array<int64_t, 5> amounts = GameConfig{}.Zu_Amounts;
  const fs::path root = fs::current_path() / "bench-purchase-kills";
  std::mt19937 random(20270103);
  auto plan = [&](bool pending) {
    RunPlan p;
    p.delay = std::uniform_real_distribution<double>(0.05, 0.3)(random);
    p.pending = pending ? std::uniform_real_distribution<double>(0.5, 2.0)(random) : 0;
    for (int i = 0; i < purchases; ++i) p.packs.push_back(std::uniform_int_distribution<int>(1, 5)(random));
    return p;
  };
  auto check = [&](const fs::path& dir, const RunPlan& p, std::optional<double> killAt, bool& killed, Outcome& atKill) {
    platform::writeFileAtomic(dir / "buy.txt", std::string_view(buyScript(p)));
    killed = runGame(game, dir, dir / "buy.txt", killAt).second;
    atKill = readOutcome(dir / "data", amounts);
    platform::writeFileAtomic(dir / "settle.txt", std::string_view(settleScript(p)));
    runGame(game, dir, dir / "settle.txt", std::nullopt);
    return readOutcome(dir / "data", amounts);
  };

  // Whole runs, unkilled, of each kind: how long one takes (its kills spread
  // over it; the quickest of three, so a busy moment of the machine does not
  // put the kills past the end) and that they add up. Again every 50 runs.
  std::array<double, 2> span{};
  int wholeBad = 0;
  auto calibrate = [&] {
    for (const bool pending : {false, true}) {
      std::vector<double> wholeMs;
      for (int i = 0; i < 3; ++i) {
        const RunPlan p = plan(pending);
        const fs::path dir = root / "whole";
        freshFolder(dir, *key, p);
        platform::writeFileAtomic(dir / "buy.txt", std::string_view(buyScript(p)));
        wholeMs.push_back(runGame(game, dir, dir / "buy.txt", std::nullopt).first);
        const Outcome o = readOutcome(dir / "data", amounts);
        wholeBad += o.charged != purchases || o.chips != o.expectedChips;
      }
      span[pending] = *std::min_element(wholeMs.begin(), wholeMs.end());
    }
  };
  calibrate();
  std::printf("a whole run of %d purchases takes %.0f ms, %.0f ms when paid later (the quickest of 3 each); its kills "
              "spread over it\n",
              purchases, span[0], span[1]);

  int64_t charged = 0, doubleRuns = 0, lossRuns = 0, leftPending = 0, killedRuns = 0, pendingAtKill = 0,
          startedAtKill = 0, ledgerMismatch = 0;
  int64_t doubleChips = 0, lostChips = 0;
  for (int r = 0; r < runs; ++r) {
    if (r > 0 && r % 50 == 0) calibrate();
    const RunPlan p = plan(r % 2 == 1);
    const fs::path dir = root / "run";
    freshFolder(dir, *key, p);
    bool killed = false;
    Outcome atKill;
    const double at = std::uniform_real_distribution<double>(0.0, span[r % 2 == 1])(random);
    const Outcome o = check(dir, p, at, killed, atKill);
    if (std::getenv("BENCH_VERBOSE"))
      std::printf("  run %d: kill at %.0f ms (%s), charged then %lld, owned %lld (pending %lld), started %lld\n", r, at,
                  killed ? "killed" : "ended", static_cast<long long>(atKill.charged),
                  static_cast<long long>(atKill.owned), static_cast<long long>(atKill.pendingOwned),
                  static_cast<long long>(atKill.started));
    killedRuns += killed;
    pendingAtKill += killed && atKill.pendingOwned > 0;
    startedAtKill += killed && atKill.started > 0;
    charged += o.charged;
    if (o.chips > o.expectedChips) {
      ++doubleRuns;
      doubleChips += o.chips - o.expectedChips;
    } else if (o.chips < o.expectedChips) {
      ++lossRuns;
      lostChips += o.expectedChips - o.chips;
    }
    ledgerMismatch += o.granted != o.charged;
    leftPending += o.owned + o.started;
    if (o.chips != o.expectedChips || o.granted != o.charged || o.owned + o.started > 0) {
      std::printf("  run %d: charged %lld, chips %lld (expected %lld), ledger %lld, owned %lld, started %lld\n", r,
                  static_cast<long long>(o.charged), static_cast<long long>(o.chips),
                  static_cast<long long>(o.expectedChips), static_cast<long long>(o.granted),
                  static_cast<long long>(o.owned), static_cast<long long>(o.started));
    }
  }
  fs::remove_all(root);
  std::printf("whole runs that did not add up: %d\n", wholeBad);
  std::printf("%d runs (%lld killed mid-run, %lld with a pending purchase at the store when killed, %lld with a "
              "started purchase in the game when killed), %lld purchases charged:\n",
              runs, static_cast<long long>(killedRuns), static_cast<long long>(pendingAtKill),
              static_cast<long long>(startedAtKill), static_cast<long long>(charged));
  std::printf("  double grants: %lld runs (%lld chips); losses: %lld runs (%lld chips); ledger not one token a charge: "
              "%lld runs; purchases left pending after the next start: %lld\n",
              static_cast<long long>(doubleRuns), static_cast<long long>(doubleChips),
              static_cast<long long>(lossRuns), static_cast<long long>(lostChips),
              static_cast<long long>(ledgerMismatch), static_cast<long long>(leftPending));
  std::printf("aim: 0 double grants, 0 losses, 0 left pending\n");
  return doubleRuns + lossRuns + leftPending + ledgerMismatch + wholeBad == 0 ? 0 : 1;
}
