// Components that let authored screens log analytics without code: on each click of the button
// (or change of the toggle) on their object, and when their object is first shown.
#pragma once

#include <string>

#include "platform/runtime/runtime.h"

namespace bf {

class Button;
class Toggle;

class LogEventOnClick : public Component {
public:
    enum class UIType : int32_t { Button = 0, Toggle = 1 };

    std::string eventName = "Unset";
    bool autoAddListener = true;
    std::string eventName_On;
    std::string eventName_Off;
    UIType uiType = UIType::Button;

    void OnClick();
    void OnToggle(bool isOn);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Ref<Button> m_Button;
    Ref<Toggle> m_Toggle;
};

class LogEventOnStart : public Component {
public:
    enum class Type : int32_t { LogEvent = 0, ScreenName = 1 };

    std::string eventName = "Unset";
    Type m_Type = Type::LogEvent;
    std::string screenClass = "Main";

protected:
    void Start() override;
};

}  // namespace bf
