// AnalyticsInit: starts the analytics service once per run and sends the
// game's usage events to it. GS.FabricCustomeEvents is what every screen
// calls; the event reaches us (through the host) when the device is online.
//
// Start-up: the service's check runs in the background; when it answers
// "available" collection is enabled, the sign-up-method user property is set
// to "Google", the user id to the game's fixed id, the minimum session to 10 s
// and the session time-out to 30 min, and only then are events sent. Any other
// answer is one error-log line, and nothing is sent in this run.
//
// CustomeEvents: dropped offline or before the service is ready (nothing is
// queued). An event whose parameter object has no members goes without
// parameters; otherwise with one parameter "data" holding the object as
// compact JSON. The names sent in this run are kept, in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "services/local_analytics.h"
#include "services/service_host.h"

class AnalyticsInit {
 public:
  static constexpr const char* kUserId = "izwx_cpgv_946";
  static constexpr const char* kSignUpMethod = "sign_up_method";

  // Hears the game's usage events from now on.
  AnalyticsInit(analytics::LocalAnalytics& service, ServiceHost host);
  ~AnalyticsInit();
  AnalyticsInit(const AnalyticsInit&) = delete;
  AnalyticsInit& operator=(const AnalyticsInit&) = delete;

  void CustomeEvents(const std::string& ename, const platform::Json& obj);

  analytics::DependencyStatus dependencyStatus = analytics::DependencyStatus::UnavailableOther;
  bool firebaseInitialized = false;

  // Names of the events sent so far in this run, in order.
  const std::vector<std::string>& sentEvents() const { return sent_; }

 private:
  void onChecked(analytics::DependencyStatus status);

  analytics::LocalAnalytics& service_;
  ServiceHost host_;
  std::vector<std::string> sent_;
  std::shared_ptr<void> usageEvents_;
};
