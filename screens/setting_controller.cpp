/*
 * Runs the settings screen: volume sliders, language choice, and ways to the feedback and privacy
 * dialogs. It can be opened as a full screen or as a dialog, and the name of the previous scene in
 * the opening data decides both the backdrop and how it is left. The language list is a hidden
 * overlay in the same scene, so the back action has to deal with it first. AudioSetting components
 * are tied to the sliders, and the controller saves the audio settings when the player leaves.
 */
#include "screens/setting_controller.h"

#include "platform/render/text.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/json_mapper.h"
#include "screens/app_version_text.h"
#include "ui/presentation_helpers.h"
#include "ui/screen_builder.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"
#include "services/audio/audio_setting.h"
#include "services/localisation/localizes.h"

namespace bf {

namespace {

// A script's form of the scene data.
struct ScriptSetting {
    // When empty, the screen acts as a dialog: no backdrop, and going back closes it instead of
    // loading a scene.
    std::string previousScene;
    bool isDialog = false;
};
// This one record serves both the check registered in RegisterSettingScene and the reading in
// OnActive, so a field added here reaches both.
BF_JSON_RECORD(ScriptSetting, previousScene, isDialog)

}  // namespace

// Accepts a SceneData from code or a JSON object from a script. Data of any other kind leaves
// m_SceneData as it was.
void SettingController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    if (const auto* scene = std::any_cast<SceneData>(&data)) {
        m_SceneData = *scene;
    } else if (const auto* json = std::any_cast<Json>(&data); json && json->is_object()) {
        const auto script = json->get<ScriptSetting>();  // checked by the runner
        m_SceneData = SceneData(script.previousScene, script.isDialog);
    }
    // As a full screen it needs its own backdrop; as a dialog the stack dims what is below.
    const bool fullScreen = m_SceneData && !m_SceneData->previousScene.empty();
    if (GameObject* bg = background.Get()) bg->SetActive(fullScreen);
    AnalyticsManager::LogScreenView("Setting", "Main");
}

// Logs the same view as OnActive, so a return to this screen is recorded as a view too.
void SettingController::OnReFocus() { AnalyticsManager::LogScreenView("Setting", "Main"); }

// The comparison chain ends in "English", so a language it does not list also gets that name. If
// the native name can't be drawn, the caller's own string comes back.
std::string SettingController::NativeName(const std::string& language) {
    const char* native = language == SupportedLanguage::Vietnamese ? "Tiếng Việt"
                         : language == SupportedLanguage::Japanese ? "日本語"
                         : language == SupportedLanguage::Korean   ? "한국어"
                                                                   : "English";
    // Where no font has its letters (no CJK font installed), the English name rather than boxes.
    return Text::CanShow(native) ? native : language;
}

// Check mark i belongs to entry i of SupportedLanguage::All, so both must keep the same order. The
// loop stops at the shorter of the two.
void SettingController::ShowLanguage() {
    const std::string current = Localizes::CurrentLanguage();
    if (Label* caption = languageButtonText.Get()) ui::Localize(caption, NativeName(current));
    for (size_t i = 0; i < languageChecks.size() && i < SupportedLanguage::All.size(); ++i)
        if (GameObject* check = languageChecks[i].Get()) check->SetActive(current == SupportedLanguage::All[i]);
}

// The marks are refreshed before the list appears, so it opens showing the language that is
// current now.
void SettingController::OnLanguageButton() {
    ShowLanguage();
    if (GameObject* list = languageList.Get()) list->SetActive(true);
}

bool SettingController::LanguageListOpen() const {
    const GameObject* list = languageList.Get();
    return list && list->ActiveSelf();
}

// A choice that arrives after the list has closed is ignored. SetLanguage has to come before
// ShowLanguage, which reads the current language back for the caption and the marks.
void SettingController::OnLanguageChosen(const std::string& language) {
    if (!LanguageListOpen()) return;
    Localizes::SetLanguage(language);
    ShowLanguage();
    if (GameObject* list = languageList.Get()) list->SetActive(false);
}

// Shared by the back key, the close button and the dim behind the language list. With the list
// open, the first call only hides it and the next one leaves the screen. The event at the end is
// therefore logged for leaving, not for closing the list.
void SettingController::OnKeyBack() {
    if (LanguageListOpen()) {
        languageList->SetActive(false);
        return;
    }
    // When leaving can't begin, nothing below runs, so the save, the scene change and the event
    // are not repeated.
    if (!BeginLeaving()) return;
    AudioManager::Save();
    if (m_SceneData && !m_SceneData->previousScene.empty()) {
        // The name may come from a script, so it is looked up before loading. An unknown scene
        // leads to Home rather than leaving the player stuck here.
        if (ScreenManager::HasScene(m_SceneData->previousScene)) {
            ScreenManager::Load(m_SceneData->previousScene);
        } else {
            Log::Error("Setting: no screen \"{0}\" to go back to; opening Home", m_SceneData->previousScene);
            ScreenManager::Load("Home");
        }
    } else {
        ScreenManager::Close();
    }
    AnalyticsManager::LogEvent("Setting_Back_Clicked");
}

void SettingController::OnFeedbackButton() { ScreenManager::Add("Feedback"); }
void SettingController::OnPrivacyPolicyButton() { ScreenManager::Add("PrivacyPolicy"); }

namespace {

// Builds an icon and a slider for one channel: music for true, sound effects for false. The two
// flags on AudioSetting are opposites, so each row controls exactly one channel. The icon name
// needs sprites ending in "_on" and "_off".
Slider* AddVolumeRow(GameObject* parent, const std::string& name, const std::string& icon, float y, bool music) {
    RectTransform* row = ui::Centered(name + "Row", parent, {780, 130}, {0, y});
    RectTransform* iconRect = ui::Element(name + "Icon", row->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {120, 120}, {60, 0});
    Image* iconImage = ui::AddImage(iconRect, ui::UiSprite(icon + "_on"));
    iconImage->preserveAspect = true;

    RectTransform* track = ui::Element(name, row->gameObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {580, 56}, {170, 0});
    ui::AddImage(track, ui::UiSprite("slider_track"), 24, 1)->raycastTarget = true;
    // Inset by 8 in total, 4 on each side, so the rim of the track stays visible around the fill.
    RectTransform* fillArea = ui::Element(name + "FillArea", track->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-8, -8}, {0, 0});
    RectTransform* fill = ui::Element(name + "Fill", fillArea->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    ui::AddImage(fill, ui::UiSprite("slider_fill"), 24, 1);
    // The area is 40 narrower than the track, which leaves the knob's centre 540 of the 580 units
    // to travel. It stops 20 short of either end, and as the knob is 96 wide, it sticks out by 28
    // there.
    RectTransform* handleArea = ui::Element(name + "HandleArea", track->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0}, {0, 0});
    RectTransform* knob = ui::Element(name + "Knob", handleArea->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {96, 96}, {0, 0});
    ui::AddImage(knob, ui::UiSprite("slider_knob"))->raycastTarget = true;

    auto* slider = track->gameObject->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = knob;
    auto* audio = track->gameObject->AddComponent<AudioSetting>();
    audio->m_Slider = slider;
    audio->isControlBgm = music;
    audio->isControlSfx = !music;
    audio->icon = iconImage;
    audio->iconOn = Sprite(ui::UiSprite(icon + "_on"));
    audio->iconMuted = Sprite(ui::UiSprite(icon + "_off"));
    // A tap on the icon mutes the channel, or turns it back up to full.
    iconImage->raycastTarget = true;
    auto* mute = iconRect->gameObject->AddComponent<TapToggleSlider>();
    mute->m_Slider = slider;
    iconRect->gameObject->AddComponent<Button>()->onClick.Subscribe(mute, &TapToggleSlider::OnTap);
    return slider;
}

// The list of the four languages over the panel: a dim that closes it, a card of four rows.
GameObject* AddLanguageList(GameObject& screen, SettingController* controller) {
    // The callbacks hold this Ref and test it before use, so a tap does nothing once the
    // controller is gone.
    Ref<SettingController> self(controller);
    RectTransform* root = ui::Fill("LanguageList", &screen);
    Image* dim = ui::AddImage(root, "");
    dim->color = Color(0.05f, 0.03f, 0.15f, 0.6f);
    dim->raycastTarget = true;
    // Goes through OnKeyBack, which hides the list because it is open whenever this dim can be
    // tapped.
    root->gameObject->AddComponent<Button>()->onClick.Subscribe(root, [self] { if (self) self->OnKeyBack(); });
    const float rowHeight = 150, gap = 20;
    // Four rows and three gaps take 660, and 220 for the title and margins makes 880. The loop
    // follows SupportedLanguage::All, so a change in the number of languages also needs new
    // numbers here.
    const float height = 4 * rowHeight + 3 * gap + 220;
    RectTransform* card = ui::Centered("LanguageListPanel", root->gameObject, {760, height}, {0, 0});
    ui::AddImage(card, ui::UiSprite("panel"), 64, 0.6f)->raycastTarget = true;
    ui::AddPanelTitle(card->gameObject, "LANGUAGE");
    // The first row's top edge, 175 below the top of the card: 440 - 175 = 265. The row centres
    // are then 190, 20, -150 and -320, which leaves 45 free under the last row.
    float y = height / 2 - 175;
    for (const char* language : SupportedLanguage::All) {
        const std::string name = language;
        ui::ButtonParts row = ui::AddButton(card->gameObject, "Language" + name, "button_blue", {620, rowHeight}, {0, y - rowHeight / 2},
                                            SettingController::NativeName(name), 60,
                                            [self, name] { if (self) self->OnLanguageChosen(name); });
        RectTransform* check = ui::Element("Language" + name + "Check", row.button->gameObject, {1, 0.5f}, {1, 0.5f},
                                           {0.5f, 0.5f}, {84, 84}, {-62, 8});
        ui::AddImage(check, ui::UiSprite("check"))->preserveAspect = true;
        // Added in the order of SupportedLanguage::All, which ShowLanguage relies on to match
        // marks with languages.
        controller->languageChecks.emplace_back(check->gameObject);
        y -= rowHeight + gap;
    }
    // Starts hidden. The object's active state is also what LanguageListOpen reads, so no separate
    // flag has to be kept in step.
    root->gameObject->SetActive(false);
    return root->gameObject;
}

// Creates the controller first, then the widgets, and stores in it those that its methods change
// later. OnActive decides whether the backdrop made here is shown.
ScreenController* BuildSetting(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<SettingController>();
    Ref<SettingController> self(controller);

    controller->background = ui::AddBackdrop(root, "SettingBackground")->gameObject;

    ui::DialogPanel panel = controller->BuildPanel(root, "SettingPanel", {920, 1400}, "SETTINGS");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "SettingBackButton", "close", 130, {1, 1}, {-40, -40}, [self] { if (self) self->OnKeyBack(); });

    RectTransform* volumes = ui::Centered("VolumeLabel", p, {780, 70}, {0, 450});
    Label* volLabel = ui::AddText(volumes, "VOLUME", 44, ui::kPanelText);
    volLabel->alignment = TextAlign::Left;
    controller->musicSlider = AddVolumeRow(p, "SettingMusicSlider", "music", 340, true);
    controller->soundSlider = AddVolumeRow(p, "SettingSoundSlider", "sound", 190, false);

    RectTransform* languages = ui::Centered("LanguageLabel", p, {780, 70}, {0, 60});
    Label* langLabel = ui::AddText(languages, "LANGUAGE", 44, ui::kPanelText);
    langLabel->alignment = TextAlign::Left;
    // The caption starts empty; ShowLanguage fills it with the name of the current language at the
    // end of the build.
    ui::ButtonParts language = ui::AddButton(p, "SettingLanguageButton", "button_secondary", {640, 150}, {0, -50}, "", 58,
                                             [self] { if (self) self->OnLanguageButton(); });
    RectTransform* globe = ui::Element("SettingLanguageIcon", language.button->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f},
                                       {100, 100}, {70, 8});
    ui::AddImage(globe, ui::UiSprite("language"))->preserveAspect = true;
    controller->languageButton = language.button;
    controller->languageButtonText = language.caption;

    ui::AddButton(p, "FeedbackButton", "button_blue", {640, 150}, {0, -250}, "FEEDBACK", 58,
                     [self] { if (self) self->OnFeedbackButton(); });
    ui::AddButton(p, "PrivacyPolicyButton", "button_blue", {640, 150}, {0, -420}, "PRIVACY POLICY", 52,
                     [self] { if (self) self->OnPrivacyPolicyButton(); });

    RectTransform* version = ui::Element("SettingVersionText", p, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {780, 60}, {0, 60});
    Label* versionLabel = ui::AddLabel(version, "", 36, Color(0.16f, 0.12f, 0.36f, 0.7f));
    versionLabel->fontStyle = FontStyle::Regular;
    version->gameObject->AddComponent<AppVersionText>()->versionText = versionLabel;

    // The list comes after the panel because it has to lie over it. ShowLanguage runs last, since
    // it needs both the button caption and the check marks that AddLanguageList has just stored.
    controller->languageList = AddLanguageList(root, controller);
    controller->ShowLanguage();
    return controller;
}

}  // namespace

// Registers the check along with the builder, so script data for this scene is tested against
// ScriptSetting, the type OnActive converts it to.
void RegisterSettingScene() {
    ScreenManager::RegisterScene("Setting", BuildSetting);
    ScriptRegistry::AddSceneDataCheck("Setting", MappingError<ScriptSetting>);
}

}  // namespace bf
