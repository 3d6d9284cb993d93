/*
 * Forwards usage events to the analytics service once its dependency check has passed. The
 * constructor subscribes before it asks for the check, so events heard in between reach
 * CustomeEvents and are dropped there until onChecked sets firebaseInitialized.
 */
#include "services/analytics.h"

#include "platform/log.h"

AnalyticsInit::AnalyticsInit(analytics::LocalAnalytics& service, ServiceHost host)
    : service_(service), host_(std::move(host)) {
  if (host_.listenUsageEvents)
    usageEvents_ = host_.listenUsageEvents([this](const UsageEvent& e) { CustomeEvents(std::string(e.name), e.params); });
  service_.checkDependencies([this](analytics::DependencyStatus status) { onChecked(status); });
}

AnalyticsInit::~AnalyticsInit() {
  // The pending check belongs to the service; once we are gone it must not call back.
  service_.cancel("checkDependencies");
}

void AnalyticsInit::onChecked(analytics::DependencyStatus status) {
  dependencyStatus = status;
  if (status != analytics::DependencyStatus::Available) {
    host_.log.error(std::string("Could not resolve all analytics dependencies: ") + analytics::toText(status));
    return;
  }
  service_.setCollectionEnabled(true);
  service_.setUserProperty(kSignUpMethod, "Google");
  service_.setUserId(kUserId);
  service_.setMinimumSessionDuration(10);
  service_.setSessionTimeout(30 * 60);
  // Set last, so CustomeEvents sends nothing before the user id and session limits are in place.
  firebaseInitialized = true;
}

void AnalyticsInit::CustomeEvents(const std::string& ename, const platform::Json& obj) {
  if (!host_.online() || !firebaseInitialized) return;
  // An array or null counts as having no members too: [1] is sent by name alone, {"a":1} with its
  // text under "data".
  const bool noMembers = !obj.is_object() || obj.empty();
  if (noMembers) {
    service_.logEvent(ename);
  } else {
    service_.logEvent(ename, "data", platform::toText(obj));
  }
  sent_.push_back(ename);
}
