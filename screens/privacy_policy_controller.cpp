/*
 * Builds the privacy dialog from a built-in text in a scroll view and a button that opens the web
 * version. The builder can't know how tall the wrapped text will be, so it gives the content a
 * provisional height and attaches FitContentToText, which corrects it while the dialog runs. The
 * web button goes through an OpenUrlScript on the same root, so that object shares the dialog's
 * lifetime.
 */
#include "screens/privacy_policy_controller.h"

#include <cmath>

#include "base/const.h"
#include "platform/storage/settings.h"
#include "platform/ui/widgets.h"
#include "screens/open_url_script.h"
#include "ui/screen_builder.h"

namespace bf {

const std::string& PrivacyPolicyController::PolicyText() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string text =
        "<b>What Brightfold keeps</b><br>"
        "Your progress, diamonds, items and settings are saved on this device only.<br><br>"
        "<b>Advertising</b><br>"
        "Brightfold shows ads from advertising partners. They may use your device's advertising identifier "
        "to choose ads and to count how often an ad is shown. You can reset or limit this identifier in "
        "your device settings.<br><br>"
        "<b>Analytics</b><br>"
        "We collect anonymous usage events (for example which screens are opened and when a game ends) "
        "and crash reports, so we can fix problems and make the game better. They do not contain your "
        "name or your contacts.<br><br>"
        "<b>Notifications</b><br>"
        "Reminders are scheduled on this device and can be turned off in your device settings.<br><br>"
        "<b>Contact</b><br>"
        "Questions about your privacy? Write to us with the Feedback button in the settings.";
    return text;
}

namespace {

// Grows the scrolled content to the height of its wrapped text, so the end of the text can be
// reached and no blank space follows it.
class FitContentToText : public Component {
public:
    Ref<Label> label;
    Ref<RectTransform> content;
    float padding = 80;

protected:
    // Measured again on each run, so a change of width or text is followed without any event.
    void LateUpdate() override {
        Label* l = label.Get();
        RectTransform* c = content.Get();
        if (!l || !c || !l->rectTransform()) return;
        const float width = l->rectTransform()->LocalRect().width;
        // Without a width the text can't be wrapped, so its height would mean nothing yet; a later
        // frame tries again.
        if (width <= 0) return;
        const float height = l->PreferredSize(width).y;
        // A text 2000 high gives content of 2080. Differences of up to 1 are ignored, so rounding
        // does not keep changing the layout.
        if (height > 0 && std::abs(c->sizeDelta.y - (height + padding)) > 1) c->sizeDelta.y = height + padding;
    }
};

ScreenController* BuildPrivacyPolicy(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<PrivacyPolicyController>();
    Ref<PrivacyPolicyController> self(controller);

    ui::DialogPanel panel = controller->BuildPanel(root, "PrivacyPanel", {940, 1400}, "PRIVACY POLICY");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "PrivacyCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] { if (self) self->OnKeyBack(); });

    RectTransform* view = ui::Element("PrivacyScroll", p, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-110, -470}, {0, 25});
    Image* viewBack = view->gameObject->AddComponent<Image>();
    viewBack->color = Color(0.16f, 0.12f, 0.36f, 0.06f);
    auto* scroll = view->gameObject->AddComponent<ScrollView>();
    FocusFirst(*view->gameObject);  // the page: the keys scroll it
    // Anchored and pivoted at the top edge, so a new height extends the content downwards and the
    // start of the text stays in place. The 1500 holds until the first fit.
    RectTransform* contentRect = ui::Element("PrivacyContent", view->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 1500}, {0, 0});
    // Stretched over the content but 40 shorter, so half of the 80 padding remains as room inside
    // the text box.
    RectTransform* textRect = ui::Element("PrivacyText", contentRect->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-50, -40}, {0, 0});
    Label* text = ui::AddText(textRect, PrivacyPolicyController::PolicyText(), 40, ui::kPanelText, true);
    // Shrinking the font to the box would work against FitContentToText, which sizes the box to
    // the font.
    text->autoSize = false;  // it scrolls
    text->fontStyle = FontStyle::Regular;
    text->alignment = TextAlign::Left;
    text->verticalAlignment = TextVAlign::Top;
    scroll->content = contentRect;
    auto* fit = contentRect->gameObject->AddComponent<FitContentToText>();
    fit->label = text;
    fit->content = contentRect;

    auto* link = root.AddComponent<OpenUrlScript>();
    // The setting replaces the built-in address when present. No appUrl is given, so OpenUrl opens
    // this page directly, without the wait for an app.
    link->url = Settings::GetString("privacyPolicyUrl", "https://brightfold.example/privacy");
    Ref<OpenUrlScript> linkRef(link);
    ui::AddButton(p, "PrivacyReadOnlineButton", "button_blue", {560, 140}, {0, -590}, "READ ONLINE", 54,
                     [linkRef] { if (linkRef) linkRef->OpenUrl(); });
    return controller;
}

}  // namespace

void RegisterPrivacyPolicyScene() { ScreenManager::RegisterScene("PrivacyPolicy", BuildPrivacyPolicy); }

}  // namespace bf
