/*
 * Turns widget signals and object start-up into calls on AnalyticsManager. LogEventOnClick looks
 * up the button or toggle on its own object in Start, subscribes to it and keeps a reference so
 * that OnDestroy can unsubscribe; LogEventOnStart logs once from its Start.
 */
#include "services/analytics/log_event_components.h"

#include "platform/runtime/log.h"
#include "platform/ui/widgets.h"
#include "services/analytics/analytics_manager.h"

namespace bf {

void LogEventOnClick::Start() {
    // With autoAddListener off nothing is subscribed, and the public OnClick and OnToggle log only
    // when other code calls them.
    if (!autoAddListener) return;
    if (uiType == UIType::Button) {
        auto* button = GetComponent<Button>();
        if (!button) {
            Log::Warning("LogEventOnClick on '{}': no button to listen to", gameObject->name);
            return;
        }
        m_Button = button;
        button->onClick.Subscribe(this, &LogEventOnClick::OnClick);
    } else {
        auto* toggle = GetComponent<Toggle>();
        if (!toggle) {
            Log::Warning("LogEventOnClick on '{}': no toggle to listen to", gameObject->name);
            return;
        }
        m_Toggle = toggle;
        toggle->onValueChanged.Subscribe(this, &LogEventOnClick::OnToggle);
    }
}

void LogEventOnClick::OnDestroy() {
    // At most one of the two references was set in Start; the other reads null and is skipped, as
    // is a widget that no longer exists.
    if (Button* b = m_Button.Get()) b->onClick.UnsubscribeAll(this);
    if (Toggle* t = m_Toggle.Get()) t->onValueChanged.UnsubscribeAll(this);
}

void LogEventOnClick::OnClick() { AnalyticsManager::LogEvent(eventName); }

void LogEventOnClick::OnToggle(bool isOn) { AnalyticsManager::LogEvent(isOn ? eventName_On : eventName_Off); }

void LogEventOnStart::Start() {
    // For a screen view, eventName serves as the screen name and is sent with screenClass; for an
    // event, screenClass is unused.
    if (m_Type == Type::ScreenName) AnalyticsManager::LogScreenView(eventName, screenClass);
    else AnalyticsManager::LogEvent(eventName);
}

}  // namespace bf
