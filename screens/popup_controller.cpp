/*
 * Shows a message popup and reports the player's answer through callbacks. Opening data arrives as
 * a PopupData or as script JSON, which FromJson turns into the same record, and Apply puts that
 * record on the widgets. A button only stores the answer and starts closing; OnHidden later reads
 * the stored answer and runs the matching callback. When the data can't be used, the popup closes
 * itself and no callback runs.
 */
#include "screens/popup_controller.h"

#include "platform/runtime/log.h"
#include "platform/storage/json_mapper.h"
#include "ui/screen_builder.h"

namespace bf {

// On failure the result is empty and error says why; on success error is left untouched. A missing
// "type" means OK, while any value other than the four accepted ones is refused.
std::optional<PopupData> PopupController::FromJson(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "popup data must be an object with \"text\"";
        return std::nullopt;
    }
    PopupType type = PopupType::OK;
    if (auto it = json.find("type"); it != json.end()) {
        if (*it == 0 || *it == "OK") type = PopupType::OK;
        else if (*it == 1 || *it == "YES_NO") type = PopupType::YES_NO;
        else {
            error = "popup \"type\" is 0 (\"OK\") or 1 (\"YES_NO\"), not " + it->dump();
            return std::nullopt;
        }
    }
    // A missing key counts as success and leaves out unchanged, so the default stays. Only a key
    // that is present with a non-text value fails.
    auto text = [&](const char* key, std::string& out) {
        auto it = json.find(key);
        if (it == json.end()) return true;
        if (!it->is_string()) {
            error = std::string("popup \"") + key + "\" must be text";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    // Four arguments pick the constructor that sets the title to "NOTICE", so that title stays
    // when the script gives none. Both callbacks are empty: a script popup simply closes.
    PopupData data(type, "", {}, {});
    if (!text("title", data.title) || !text("text", data.text) || !text("okText", data.okText) ||
        !text("cancelText", data.cancelText))
        return std::nullopt;
    return data;
}

void PopupController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    m_OkTapped = false;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so each
    // accepted type can be tried in turn.
    if (const auto* record = std::any_cast<PopupData>(&data)) {
        m_Data = *record;
    } else if (const auto* json = std::any_cast<Json>(&data)) {
        std::string error;
        m_Data = FromJson(*json, error);
        if (!m_Data) Log::Error("Popup: {0}", error);
    } else {
        Log::Error("Popup opened without a PopupData; closing it");
    }
    if (!m_Data) {
        Close();
        return;
    }
    Apply();
}

// Needs m_Data to be filled, as OnActive makes sure. Widgets that are not set are skipped.
void PopupController::Apply() {
    const PopupData& d = *m_Data;
    const bool yesNo = d.type == PopupType::YES_NO;
    if (Button* b = okButton.Get()) b->gameObject->SetActive(!yesNo);
    if (Button* b = yesButton.Get()) b->gameObject->SetActive(yesNo);
    if (Button* b = noButton.Get()) b->gameObject->SetActive(yesNo);
    SetTitle(d.title);
    if (Label* l = messageText.Get()) ui::Localize(l, d.text);
    // The text goes to both the OK and the Yes caption because only one of those buttons is shown.
    // When it is empty, the captions given by BuildPopup stay.
    if (!d.okText.empty()) {
        if (Label* l = okCaption.Get()) ui::Localize(l, d.okText);
        if (Label* l = yesCaption.Get()) ui::Localize(l, d.okText);
    }
    if (!d.cancelText.empty())
        if (Label* l = noCaption.Get()) ui::Localize(l, d.cancelText);
}

void PopupController::OnOkButton() {
    if (Closing()) return;  // a second tap while hiding changes nothing
    m_OkTapped = true;
    Close();
}

void PopupController::OnCancelButton() {
    if (Closing()) return;
    m_OkTapped = false;
    Close();
}

// Without data there is nobody to answer, which is the case after OnActive has rejected its input.
void PopupController::OnHidden() {
    if (!m_Data) return;
    // Taken out first, so the callbacks run exactly once even if one opens another popup.
    PopupData data = std::move(*m_Data);
    m_Data.reset();
    if (m_OkTapped) {
        if (data.onOk) data.onOk();
    } else if (data.onCancel) {
        data.onCancel();
    }
}

namespace {

// Builds all three buttons; Apply later decides which of them are visible. OK and Yes share one
// handler, so both count as acceptance.
ScreenController* BuildPopup(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<PopupController>();
    ui::DialogPanel panel = controller->BuildPanel(root, "PopupPanel", {900, 760}, "NOTICE");
    GameObject* p = panel.rect->gameObject;

    // Between the header band and the buttons, with a clear gap above the buttons.
    RectTransform* msg = ui::Element("PopupMessage", p, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-120, -372}, {0, 64});
    Label* message = ui::AddLabel(msg, "", 52, ui::kPanelText, true);
    message->fontStyle = FontStyle::Regular;
    message->minFontSize = 28;

    Ref<PopupController> self(controller);
    auto ok = [self] { if (self) self->OnOkButton(); };
    auto cancel = [self] { if (self) self->OnCancelButton(); };
    // The panel is 760 high, so its bottom edge is 380 below the centre and the buttons sit 130
    // above it, at -250.
    const float buttonsY = -380 + 130;
    ui::ButtonParts okB = ui::AddButton(p, "PopupOkButton", "button_primary", {460, 150}, {0, buttonsY}, "OK", 60, ok);
    ui::ButtonParts yesB = ui::AddButton(p, "PopupYesButton", "button_primary", {360, 150}, {200, buttonsY}, "YES", 60, ok);
    ui::ButtonParts noB = ui::AddButton(p, "PopupNoButton", "button_secondary", {360, 150}, {-200, buttonsY}, "NO", 60, cancel);

    controller->messageText = message;
    controller->okButton = okB.button, controller->okCaption = okB.caption;
    controller->yesButton = yesB.button, controller->yesCaption = yesB.caption;
    controller->noButton = noB.button, controller->noCaption = noB.caption;
    return controller;
}

}  // namespace

void RegisterPopupScene() { ScreenManager::RegisterScene("Popup", BuildPopup); }

}  // namespace bf
