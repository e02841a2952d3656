// Push messaging: once the analytics platform is ready, listens for registration tokens and
// incoming messages and notes them in the log. Nothing else is done with them.
#pragma once

#include "platform/runtime/singleton.h"
#include "platform/services/analytics_platform.h"

namespace bf {

class PushMessagingHelper : public Singleton<PushMessagingHelper> {
public:
    static inline bool initSuccess = false;

    static PushMessagingHelper* Create();
    void OnServiceReady(bool isReady);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const PushMessage& message);
    bool m_Subscribed = false;
};

}  // namespace bf
