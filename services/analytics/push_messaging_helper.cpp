/*
 * Waits for analytics readiness, then connects to the platform's token and message signals and
 * registers for push. Awake either acts at once or subscribes to handleOnReady, and both ways lead
 * to OnServiceReady.
 */
#include "services/analytics/push_messaging_helper.h"

#include "platform/runtime/log.h"
#include "services/analytics/analytics_manager.h"

namespace bf {

PushMessagingHelper* PushMessagingHelper::Create() { return FindOrCreate("PushMessagingHelper"); }

void PushMessagingHelper::Awake() {
    if (!ClaimInstance()) return;
    // handleOnReady is raised when the check ends, so a helper made after a successful check must
    // read the flag itself; subscribing then would wait for a call that has already happened.
    if (AnalyticsManager::ServiceReady) OnServiceReady(true);
    else AnalyticsManager::handleOnReady.Subscribe(this, &PushMessagingHelper::OnServiceReady);
}

void PushMessagingHelper::OnDestroy() {
    AnalyticsManager::handleOnReady.Unsubscribe(this, &PushMessagingHelper::OnServiceReady);
    // The platform is touched only if this object subscribed to it and a runtime still exists.
    if (m_Subscribed && Runtime::HasCurrent()) {
        auto& platform = AnalyticsPlatform::Instance();
        platform.tokenReceived.UnsubscribeAll(this);
        platform.messageReceived.UnsubscribeAll(this);
    }
    if (instance == this) initSuccess = false;
    Singleton::OnDestroy();
}

void PushMessagingHelper::OnServiceReady(bool isReady) {
    initSuccess = isReady;
    // m_Subscribed keeps a second ready call from connecting the handlers twice, which would log
    // each message twice.
    if (!isReady || m_Subscribed) return;
    m_Subscribed = true;
    auto& platform = AnalyticsPlatform::Instance();
    // Both handlers are connected before RegisterForPush, so a token or message delivered during
    // registration is not missed.
    platform.tokenReceived.Subscribe(this, &PushMessagingHelper::OnTokenReceived);
    platform.messageReceived.Subscribe(this, &PushMessagingHelper::OnMessageReceived);
    platform.RegisterForPush();
}

void PushMessagingHelper::OnTokenReceived(const std::string&) { Log::Info("Received a push registration token"); }

void PushMessagingHelper::OnMessageReceived(const PushMessage& message) {
    Log::Info("Received a new message from: {}", message.from);
}

}  // namespace bf
