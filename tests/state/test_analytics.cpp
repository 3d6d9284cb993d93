// The analytics service: the start-up check, the collection switch, the
// online and ready gates of both entry points, the parameter rule and the
// JSON lines with their rotation.
#include <gtest/gtest.h>

#include <fstream>

#include "app/service_host_of.h"
#include "gs_fixture.h"
#include "platform/files.h"
#include "services/analytics.h"

namespace {

// A line that does not parse fails the test but is left out of the result, so the caller can go
// on. A missing file simply gives an empty list.
std::vector<platform::Json> linesOf(const std::filesystem::path& file) {
  std::vector<platform::Json> lines;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    auto json = platform::parseJson(text);
    EXPECT_TRUE(json) << text;
    if (json) lines.push_back(*json);
  }
  return lines;
}

class Analytics : public GSFixture {
 protected:
  // The fixture's network begins offline, so it is switched over here. AnalyticsInit is left for
  // each test to create, because the moment of its creation decides which events get through.
  GS& startOnline() {
    GS& g = start();
    network.setOffline(false);
    network.assumeReachable(true);
    service = std::make_unique<analytics::LocalAnalytics>(scheduler, log, clock, data.path());
    return g;
  }
  // AnalyticsInit was built on the service, so it goes first. Both are gone before the base
  // destructor ends GS.
  void TearDown() override {
    init.reset();
    service.reset();
  }
  std::filesystem::path file() const { return data.path() / analytics::LocalAnalytics::kFileName; }

  std::unique_ptr<analytics::LocalAnalytics> service;
  std::unique_ptr<AnalyticsInit> init;
};

TEST_F(Analytics, EventsBeforeTheCheckAnswersAreLostThenLinesAreWritten) {
  GS& g = startOnline();
  g.FabricCustomeEvents("Classic_4");  // no AnalyticsInit yet
  init = std::make_unique<AnalyticsInit>(*service, ServiceHostOf(g));
  g.FabricCustomeEvents("Pro_6");  // the check has not answered
  EXPECT_FALSE(init->firebaseInitialized);
  // The check answers through the scheduler, so nothing happens until time is advanced: 0.2
  // seconds are 12 steps of 1/60.
  runReal(0.2);
  ASSERT_TRUE(init->firebaseInitialized);
  EXPECT_EQ(init->dependencyStatus, analytics::DependencyStatus::Available);
  EXPECT_TRUE(service->collectionEnabled());
  EXPECT_EQ(service->userId(), "izwx_cpgv_946");
  EXPECT_EQ(service->userProperties().at("sign_up_method"), "Google");
  EXPECT_EQ(service->minimumSessionDuration(), 10);
  EXPECT_EQ(service->sessionTimeout(), 1800);

  g.FabricCustomeEvents("profile");
  g.FabricCustomeEvents("SpecialOffer", platform::Json::object());
  g.FabricCustomeEvents("Offers", platform::Json{{"id", 3}, {"name", "a\"b"}});
  EXPECT_EQ(init->sentEvents(), (std::vector<std::string>{"profile", "SpecialOffer", "Offers"}));
  const auto lines = linesOf(file());
  // Five events were raised, but the two sent before the check answered are neither written nor
  // queued for later.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "profile");
  EXPECT_EQ(lines[0]["time"], "2026-03-14 09:26:53");
  EXPECT_EQ(lines[0]["parameters"], platform::Json::object());
  EXPECT_EQ(lines[1]["parameters"], platform::Json::object());  // empty object: no parameter
  // A filled object is stored as JSON text under the single key "data", not as separate
  // parameters, so the quote inside the name appears escaped.
  EXPECT_EQ(lines[2]["parameters"], (platform::Json{{"data", R"({"id":3,"name":"a\"b"})"}}));
}

TEST_F(Analytics, OfflineDropsAtBothEntryPoints) {
  GS& g = startOnline();
  init = std::make_unique<AnalyticsInit>(*service, ServiceHostOf(g));
  runReal(0.2);
  // Going offline only after the check has succeeded leaves the missing network as the sole reason
  // to drop. The event is then tried through GS and directly on AnalyticsInit, since each entry
  // point has its own gate.
  network.setOffline(true);
  g.FabricCustomeEvents("share");
  init->CustomeEvents("share", platform::Json::object());
  EXPECT_TRUE(init->sentEvents().empty());
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Analytics, AFailedCheckIsLoggedOnceAndNothingIsEverSent) {
  GS& g = startOnline();
  log.setQuiet(true);
  // Has to be set before AnalyticsInit exists, because creating that object starts the check.
  service->setCheckResult(analytics::DependencyStatus::UnavailableInvalid);
  init = std::make_unique<AnalyticsInit>(*service, ServiceHostOf(g));
  runReal(0.2);
  EXPECT_FALSE(init->firebaseInitialized);
  EXPECT_TRUE(log.contains("UnavailableInvalid"));
  g.FabricCustomeEvents("settings");
  EXPECT_TRUE(init->sentEvents().empty());
  EXPECT_FALSE(service->collectionEnabled());
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Analytics, CollectionSwitchedOffDropsEvents) {
  GS& g = startOnline();
  init = std::make_unique<AnalyticsInit>(*service, ServiceHostOf(g));
  runReal(0.2);
  // The start-up check has passed and the network is up, so the event reaches the service and is
  // dropped there, where it is counted.
  service->setCollectionEnabled(false);
  g.FabricCustomeEvents("quest");
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(service->droppedWhileOff(), 1);
}

TEST_F(Analytics, TheFileRotatesAtItsCap) {
  start();
  analytics::LocalAnalytics small(scheduler, log, clock, data.path(), /*capBytes=*/400);
  // There is no AnalyticsInit in this test to switch collection on, so it is done by hand.
  small.setCollectionEnabled(true);
  // The 20 data strings alone add up to 400 characters, so with names and times the lines cannot
  // fit under the cap and a rotation is certain.
  for (int i = 0; i < 20; ++i) small.logEvent("event" + std::to_string(i), "data", std::string(20, 'x'));
  const auto older = std::filesystem::path(file()).concat(".1");
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(file()), 400u);
  EXPECT_LE(std::filesystem::file_size(older), 400u);
  // Nothing torn: every line of both files is whole JSON, and the newest is last.
  const auto current = linesOf(file());
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back()["name"], "event19");
  EXPECT_FALSE(linesOf(older).empty());
}

TEST_F(Analytics, TheDefaultCapIsExactlyOneMebibyte) {
  constexpr uint64_t kMiB = 1048576;
  start();
  analytics::LocalAnalytics service(scheduler, log, clock, data.path());
  service.setCollectionEnabled(true);
  service.logEvent("lobby");
  // Measured and not assumed. The event name and the clock do not change, so every later "lobby"
  // line has the same length.
  const uint64_t line = std::filesystem::file_size(file());
  // Earlier lines up to one line short of the cap: the next line fills it exactly and stays.
  const std::string head = "{\"pad\":\"";
  const std::string tail = "\"}\n";
  // If a line took 80 bytes, the padding would be 1048576 - 80 - 8 - 3 = 1048485 characters. One
  // more line then brings the file to the cap exactly.
  const std::string filler = head + std::string(kMiB - line - head.size() - tail.size(), 'x') + tail;
  ASSERT_TRUE(platform::writeFileAtomic(file(), std::string_view(filler)));
  service.logEvent("lobby");
  const auto older = std::filesystem::path(file()).concat(".1");
  EXPECT_EQ(std::filesystem::file_size(file()), kMiB);
  EXPECT_FALSE(std::filesystem::exists(older));
  // One byte more would pass the cap: the full file moves aside first.
  service.logEvent("lobby");
  EXPECT_EQ(std::filesystem::file_size(older), kMiB);
  EXPECT_EQ(std::filesystem::file_size(file()), line);
}

TEST_F(Analytics, ALinkInTheFilesPlaceIsReplacedNeverAppendedThrough) {
  start();
  const auto target = data.path() / "elsewhere.txt";
  ASSERT_TRUE(platform::writeFileAtomic(target, std::string_view("untouched")));
  std::filesystem::create_symlink(target, file());
  analytics::LocalAnalytics service(scheduler, log, clock, data.path());
  service.setCollectionEnabled(true);
  service.logEvent("lobby");
  // The event must end up in a regular file at the expected path, while the file the link pointed
  // to keeps its content.
  EXPECT_EQ(platform::readFile(target).value(), "untouched");
  EXPECT_FALSE(std::filesystem::is_symlink(file()));
  ASSERT_EQ(linesOf(file()).size(), 1u);
  EXPECT_EQ(linesOf(file())[0]["name"], "lobby");
}

TEST_F(Analytics, DestroyedBeforeTheCheckAnswersIsSafe) {
  GS& g = startOnline();
  init = std::make_unique<AnalyticsInit>(*service, ServiceHostOf(g));
  // Removed while its check is still pending. Advancing the time lets the answer fall due with
  // nobody left to receive it, and the later event finds no AnalyticsInit, so no file appears.
  init.reset();
  runReal(0.2);
  g.FabricCustomeEvents("bonus");
  EXPECT_FALSE(std::filesystem::exists(file()));
}

}  // namespace
