// The record that describes the generic popup ("Popup"): a message with OK, or a yes/no
// question. Its callbacks run after the popup has been hidden. Pass it by value in the data
// of ScreenManager::Add("Popup", PopupData(...)).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace bf {

enum class PopupType : int32_t { OK = 0, YES_NO = 1 };

class PopupData {
public:
    using Callback = std::function<void()>;

    PopupData(PopupType type, std::string title, std::string text, Callback onOk, Callback onCancel)
        : title(std::move(title)), text(std::move(text)), type(type), onOk(std::move(onOk)), onCancel(std::move(onCancel)) {}
    // The title is "NOTICE".
    PopupData(PopupType type, std::string text, Callback onOk, Callback onCancel)
        : PopupData(type, "NOTICE", std::move(text), std::move(onOk), std::move(onCancel)) {}

    std::string title;
    std::string text;
    PopupType type = PopupType::OK;
    Callback onOk;      // after closing with OK or Yes; may be empty
    Callback onCancel;  // after closing with No; may be empty
    std::string okText;      // caption of the OK and Yes buttons when not empty
    std::string cancelText;  // caption of the No button when not empty

    void SetOkText(std::string caption) { okText = std::move(caption); }
    void SetCancelText(std::string caption) { cancelText = std::move(caption); }
};

}  // namespace bf
