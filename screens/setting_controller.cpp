/*
 * Builds the settings screen and answers its controls. BuildSetting lays out the rows from top to
 * bottom, stores references to the widgets in the controller, and ends with ShowLanguage and
 * ShowPreferences so that the widgets match the stored state. Button callbacks go to the
 * controller's methods, while the switches write through Preferences::Change. OnActive keeps the
 * scene data, by which OnKeyBack later chooses between loading another screen and closing this
 * one. The language marks are matched to SupportedLanguage::All by index, so both must keep the
 * same order.
 */
#include "screens/setting_controller.h"

#include "platform/render/text.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/services/speech.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/storage_durability.h"
#include "platform/ui/focus.h"
#include "profile/player_preferences.h"
#include "screens/app_version_text.h"
#include "screens/statistics_controller.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"
#include "services/audio/audio_setting.h"
#include "services/localisation/localizes.h"
#include "ui/presentation_helpers.h"
#include "ui/screen_builder.h"

namespace bf {

namespace {

// A script's form of the scene data.
struct ScriptSetting {
    // Empty means the screen was pushed as a dialog: the backdrop and the way back are both chosen
    // by this name.
    std::string previousScene;
    bool isDialog = false;
};
BF_JSON_RECORD(ScriptSetting, previousScene, isDialog)

}  // namespace

void SettingController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    // The pointer form of any_cast gives null on another type instead of throwing, so the two
    // forms can be tried in turn: SceneData from C++ callers, a JSON object from a script. Other
    // data, or none, leaves m_SceneData as it was; on a new controller that is empty, which counts
    // as a dialog.
    if (const auto* scene = std::any_cast<SceneData>(&data)) {
        m_SceneData = *scene;
    } else if (const auto* json = std::any_cast<Json>(&data); json && json->is_object()) {
        const auto script = json->get<ScriptSetting>();  // checked by the runner
        m_SceneData = SceneData(script.previousScene, script.isDialog);
    }
    // As a full screen it needs its own backdrop; as a dialog the stack dims what is below.
    const bool fullScreen = m_SceneData && !m_SceneData->previousScene.empty();
    // BuildSetting makes the backdrop before the scene data is at hand, so it is switched on or
    // off here.
    if (GameObject* bg = background.Get()) bg->SetActive(fullScreen);
    AnalyticsManager::LogScreenView("Setting", "Main");
}

void SettingController::OnReFocus() { AnalyticsManager::LogScreenView("Setting", "Main"); }

// Compares the name with three of the languages; a name that matches none of them is shown as
// "English". When the fonts can't show the native form, the name passed in comes back unchanged.
std::string SettingController::NativeName(const std::string& language) {
    const char* native = language == SupportedLanguage::Vietnamese ? "Tiếng Việt"
                         : language == SupportedLanguage::Japanese ? "日本語"
                         : language == SupportedLanguage::Korean   ? "한국어"
                                                                   : "English";
    // Where no font has its letters (no CJK font installed), the English name rather than boxes.
    return Text::CanShow(native) ? native : language;
}

// Reads the current language from Localizes, so after a change it must run later than SetLanguage.
// It can be called again at will: it sets the states afresh and adds a Focusable just where a row
// has none.
void SettingController::ShowLanguage() {
    const std::string current = Localizes::CurrentLanguage();
    if (Label* caption = languageButtonText.Get()) ui::Localize(caption, NativeName(current));
    // Entry i of languageChecks belongs to entry i of SupportedLanguage::All, as AddLanguageList
    // appends them in that order. Stopping at the shorter of the two keeps both indexes in range.
    for (size_t i = 0; i < languageChecks.size() && i < SupportedLanguage::All.size(); ++i)
        if (GameObject* check = languageChecks[i].Get()) {
            check->SetActive(current == SupportedLanguage::All[i]);
            // The list opens with the keys' focus on the language in use.
            if (GameObject* row = check->Parent()) {
                // The check's parent is the row's button. `initial` is written for the other rows
                // too, as false, or the language chosen before would keep its claim to the focus.
                auto* f = row->GetComponent<Focusable>();
                (f ? f : row->AddComponent<Focusable>())->initial = current == SupportedLanguage::All[i];
            }
        }
}

// Sets the switches without notifying. With a notification the handler from AddSwitchRow would
// play the tap sound and write the value just read back into the preferences.
void SettingController::ShowPreferences() {
    const PlayerPreferences& prefs = Preferences::Get();
    if (Toggle* t = leftHanded.Get()) t->SetIsOnWithoutNotify(prefs.left_handed);
    if (Toggle* t = largerPieces.Get()) t->SetIsOnWithoutNotify(prefs.larger_pieces);
    // Read through a Preferences function and not from the field, as vibration is below, though
    // the switches write the fields p.reduced_motion and p.vibration.
    if (Toggle* t = reducedMotion.Get()) t->SetIsOnWithoutNotify(Preferences::ReducedMotion());
    if (Toggle* t = spokenBoard.Get()) t->SetIsOnWithoutNotify(prefs.spoken_board);
    if (Toggle* t = vibration.Get()) t->SetIsOnWithoutNotify(Preferences::Vibration());
}

// The marks and the initial focus are brought up to date first, so they are right at the moment
// the list appears.
void SettingController::OnLanguageButton() {
    ShowLanguage();
    if (GameObject* list = languageList.Get()) list->SetActive(true);
}

// A list that does not exist counts as closed. OnKeyBack relies on this when it uses languageList
// without a null check of its own.
bool SettingController::LanguageListOpen() const {
    const GameObject* list = languageList.Get();
    return list && list->ActiveSelf();
}

// Does nothing once the list is closed, so a second tap that arrives after the first choice can't
// change the language again. SetLanguage comes before ShowLanguage, which reads the current
// language back.
void SettingController::OnLanguageChosen(const std::string& language) {
    if (!LanguageListOpen()) return;
    Localizes::SetLanguage(language);
    ShowLanguage();
    if (GameObject* list = languageList.Get()) list->SetActive(false);
}

// Shared by the back key, the panel's close button and the dim behind the language list. With the
// list open it closes just the list; the next call leaves the screen.
void SettingController::OnKeyBack() {
    if (LanguageListOpen()) {
        languageList->SetActive(false);
        return;
    }
    // When BeginLeaving returns false nothing below happens: no save, no change of screen and no
    // analytics event.
    if (!BeginLeaving()) return;
    // Placed before the branch, so the audio settings are saved on both ways out.
    AudioManager::Save();
    if (m_SceneData && !m_SceneData->previousScene.empty()) {
        // The name may come from a script's scene data, so it is looked up before loading. An
        // unknown name is logged and leads to Home, which leaves the player somewhere to go.
        if (ScreenManager::HasScene(m_SceneData->previousScene)) {
            ScreenManager::Load(m_SceneData->previousScene);
        } else {
            Log::Error("Setting: no screen \"{0}\" to go back to; opening Home", m_SceneData->previousScene);
            ScreenManager::Load("Home");
        }
    } else {
        // Without a previous screen this one lies over another as a dialog, so closing it is
        // enough.
        ScreenManager::Close();
    }
    AnalyticsManager::LogEvent("Setting_Back_Clicked");
}

void SettingController::OnAdsButton() {
    AnalyticsManager::LogEvent("Setting_Ads_Clicked");
    ScreenManager::Add("SettingAds");
}

// StatisticsController::Open logs the analytics event itself, with "Setting" as its origin.
void SettingController::OnStatisticsButton() { StatisticsController::Open("Setting"); }

void SettingController::OnMoveProgressButton() {
    AnalyticsManager::LogEvent("Setting_MoveProgress_Clicked");
    ScreenManager::Add("MoveProgress");
}

void SettingController::OnFeedbackButton() { ScreenManager::Add("Feedback"); }
void SettingController::OnPrivacyPolicyButton() { ScreenManager::Add("PrivacyPolicy"); }

namespace {

// The settings as one list that scrolls (as a phone's does) under the panel's title: each
// section a caption and its rows, top to bottom.
struct SettingsList {
    static constexpr float kWidth = 780;
    // The parent that the rows are placed in; BuildSetting passes the scroll view's content.
    GameObject* content;
    // How far down the next row starts, measured from the content's top. It begins with a margin
    // of 10 and grows with each row, and BuildSetting takes the content's height from it at the
    // end.
    float y = 10;

    // Hangs a row from the content's top centre at -y, then moves y past it. The first section
    // leaves y at 10 + 20 + 80 = 110, so the music row of height 130 sits at -110 and the next
    // thing starts at 240. The "Row" suffix keeps the holder's name apart from the control inside
    // it.
    GameObject* Row(const std::string& name, float height) {
        RectTransform* row = ui::Element(name + "Row", content, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {kWidth, height}, {0, -y});
        y += height;
        return row->gameObject;
    }
    // Takes 100 of height in all: 20 of space above and a caption row of 80.
    void Section(const std::string& name, const std::string& caption) {
        y += 20;
        RectTransform* label = ui::Element(name, Row(name, 80), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        ui::AddText(label, caption, 44, ui::kPanelText)->alignment = TextAlign::Left;
    }
    void Gap(float height) { y += height; }
};

// Puts a Slider and an AudioSetting on the track's object, so that the one slider both shows and
// drives its channel, and makes the icon beside it a mute button.
Slider* AddVolumeRow(SettingsList& list, const std::string& name, const std::string& icon, bool music) {
    GameObject* row = list.Row(name, 130);
    RectTransform* iconRect = ui::Element(name + "Icon", row, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {120, 120}, {60, 0});
    Image* iconImage = ui::AddImage(iconRect, ui::UiSprite(icon + "_on"));
    iconImage->preserveAspect = true;

    // The icon covers 0 to 120 of the row and the track 170 to 750, out of a width of 780.
    RectTransform* track = ui::Element(name, row, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {580, 56}, {170, 0});
    ui::AddImage(track, ui::UiSprite("slider_track"), 24, 1)->raycastTarget = true;
    // Stretched over the track but 8 smaller both ways, which leaves a border of 4 around the
    // fill.
    RectTransform* fillArea = ui::Element(name + "FillArea", track->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-8, -8}, {0, 0});
    RectTransform* fill = ui::Element(name + "Fill", fillArea->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    ui::AddImage(fill, ui::UiSprite("slider_fill"), 24, 1);
    // Narrower than the track by 40, so it ends 20 short of it on both sides. A knob centred on
    // its right end stands at 170 + 560 = 730 and reaches 778, still inside the row's 780.
    RectTransform* handleArea = ui::Element(name + "HandleArea", track->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0}, {0, 0});
    RectTransform* knob = ui::Element(name + "Knob", handleArea->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {96, 96}, {0, 0});
    // The knob is 96 high and the track 56, so it stands out above and below and must take touches
    // itself.
    ui::AddImage(knob, ui::UiSprite("slider_knob"))->raycastTarget = true;

    auto* slider = track->gameObject->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = knob;
    auto* audio = track->gameObject->AddComponent<AudioSetting>();
    audio->m_Slider = slider;
    // Exactly one of the two flags is true, so a slider drives either the music or the sound
    // effects.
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

// A switch: its caption and a line on what it does on the left, the switch on the right; the
// whole row takes the tap.
Toggle* AddSwitchRow(SettingsList& list, const std::string& name, const std::string& caption, const std::string& hint,
                     std::function<void(bool)> onChange) {
    GameObject* row = list.Row(name, 150);
    RectTransform* rowRect = ui::Element(name, row, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Alpha 0 keeps this image unseen, while raycastTarget lets it take taps over the whole row.
    // The Toggle is added to the same object further down.
    Image* hit = ui::AddImage(rowRect, "");
    hit->color = Color(1, 1, 1, 0);
    hit->raycastTarget = true;
    // The caption spans -4 to 60 around the row's middle and the hint below it -62 to -6, so they
    // stay 2 apart. Changing one height or offset means checking the other.
    RectTransform* text = ui::Element(name + "Caption", rowRect->gameObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {560, 64}, {0, 28});
    Label* captionLabel = ui::AddText(text, caption, 46, ui::kPanelText);
    captionLabel->alignment = TextAlign::Left;
    captionLabel->wordWrap = false;
    RectTransform* hintRect =
        ui::Element(name + "Hint", rowRect->gameObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {560, 56}, {0, -34});
    Label* hintLabel = ui::AddLabel(hintRect, "", 32, Color(0.16f, 0.12f, 0.36f, 0.75f));
    hintLabel->fontStyle = FontStyle::Regular;
    hintLabel->alignment = TextAlign::Left;
    ui::Localize(hintLabel, hint);

    // The on and off pictures fill this same spot. It covers 600 to 780 of the row, 40 clear of
    // the texts, which end at 560.
    RectTransform* knob = ui::Element(name + "Switch", rowRect->gameObject, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {180, 90}, {0, 0});
    RectTransform* on = ui::Fill(name + "On", knob->gameObject);
    ui::AddImage(on, ui::UiSprite("toggle_on"))->preserveAspect = true;
    RectTransform* off = ui::Fill(name + "Off", knob->gameObject);
    ui::AddImage(off, ui::UiSprite("toggle_off"))->preserveAspect = true;
    auto* toggle = rowRect->gameObject->AddComponent<Toggle>();
    toggle->onGraphic = on->gameObject;
    toggle->offGraphic = off->gameObject;
    // onChange is captured by value because the subscription outlives this call. The sound belongs
    // to a change that notifies, so ShowPreferences stays silent.
    toggle->onValueChanged.Subscribe(toggle, [onChange](bool value) {
        AudioManager::Instance()->PlayButtonTapSfx();
        onChange(value);
    });
    return toggle;
}

// The list of the four languages over the panel: a dim that closes it, a card of four rows.
GameObject* AddLanguageList(GameObject& screen, SettingController* controller) {
    // The callbacks hold a Ref and test it before use, so a tap that comes after the controller is
    // gone does nothing.
    Ref<SettingController> self(controller);
    const float rowHeight = 150, gap = 20;
    // 4 rows of 150, 3 gaps of 20 and 220 for the title and margins make 880. The row count is
    // written out here, so another language needs it raised.
    const float height = 4 * rowHeight + 3 * gap + 220;
    const ui::OverlayCard overlay = ui::AddOverlayCard(screen, "LanguageList", {760, height}, "LANGUAGE", [self] {
        if (self) self->OnKeyBack();
    });
    GameObject* card = overlay.card;
    // The top edge of the first row, measured from the card's centre: 440 - 175 = 265. The row
    // centres then fall at 190, 20, -150 and -320, and the last row ends at -395, which is 45
    // above the card's lower edge.
    float y = height / 2 - 175;
    for (const char* language : SupportedLanguage::All) {
        const std::string name = language;
        ui::ButtonParts row = ui::AddButton(card, "Language" + name, "button_blue", {620, rowHeight}, {0, y - rowHeight / 2},
                                            SettingController::NativeName(name), 60, [self, name] {
                                                if (self) self->OnLanguageChosen(name);
                                            });
        RectTransform* check = ui::Element("Language" + name + "Check", row.button->gameObject, {1, 0.5f}, {1, 0.5f},
                                           {0.5f, 0.5f}, {84, 84}, {-62, 8});
        ui::AddImage(check, ui::UiSprite("check"))->preserveAspect = true;
        // The order of appending matters: ShowLanguage finds a language's mark by its index.
        controller->languageChecks.emplace_back(check->gameObject);
        y -= rowHeight + gap;
    }
    return overlay.root;
}

ScreenController* BuildSetting(GameObject& root) {
    ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<SettingController>();
    Ref<SettingController> self(controller);

    controller->background = ui::AddBackdrop(root, "SettingBackground")->gameObject;

    ui::DialogPanel panel = controller->BuildPanel(root, "SettingPanel", {920, 1600}, "SETTINGS");
    GameObject* p = panel.rect->gameObject;
    ui::AddRoundButton(p, "SettingBackButton", "close", 130, {1, 1}, {-40, -40}, [self] { if (self) self->OnKeyBack(); });

    // With the panel at 920 by 1600 the view is 860 by 1390. It starts 180 below the top, which
    // leaves room for the title, and ends 30 above the bottom.
    RectTransform* view = ui::Element("SettingScroll", p, {0, 0}, {1, 1}, {0.5f, 1}, {-60, -210}, {0, -180});
    // Clips the rows that are scrolled outside the view, or they would be drawn over the title and
    // past the panel.
    view->gameObject->AddComponent<RectMask>();
    auto* scroll = view->gameObject->AddComponent<ScrollView>();
    RectTransform* content = ui::Element("SettingContent", view->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->content = content;
    SettingsList list{content->gameObject};

    list.Section("VolumeLabel", "VOLUME");
    controller->musicSlider = AddVolumeRow(list, "SettingMusicSlider", "music", true);
    FocusFirst(*controller->musicSlider->gameObject);
    list.Gap(20);
    controller->soundSlider = AddVolumeRow(list, "SettingSoundSlider", "sound", false);

    list.Section("LanguageLabel", "LANGUAGE");
    GameObject* languageRow = list.Row("SettingLanguage", 170);
    ui::ButtonParts language =
        ui::AddButton(languageRow, "SettingLanguageButton", "button_secondary", {640, 150}, {0, 0}, "", 58, [self] {
            if (self) self->OnLanguageButton();
        });
    RectTransform* globe = ui::Element("SettingLanguageIcon", language.button->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f},
                                       {100, 100}, {70, 8});
    ui::AddImage(globe, ui::UiSprite("language"))->preserveAspect = true;
    controller->languageButton = language.button;
    // ShowLanguage writes the language's name into this caption, at the end of the build and after
    // a choice from the list.
    controller->languageButtonText = language.caption;

    list.Section("AccessibilityLabel", "ACCESSIBILITY");
    // Makes a switch handler from a pointer to a preference field:
    // change(&PlayerPreferences::left_handed) gives a function that sets p.left_handed to the
    // switch's value. The inner lambda captures by reference, so it relies on Preferences::Change
    // running it before returning.
    auto change = [](auto field) {
        return [field](bool on) { Preferences::Change([&](PlayerPreferences& p) { p.*field = on; }); };
    };
    controller->leftHanded = AddSwitchRow(list, "SettingLeftHanded", "Left-handed", "Pieces and boosters on the other side",
                                          change(&PlayerPreferences::left_handed));
    controller->largerPieces = AddSwitchRow(list, "SettingLargerPieces", "Larger held pieces", "Pieces as large as their slot",
                                            change(&PlayerPreferences::larger_pieces));
    controller->reducedMotion =
        AddSwitchRow(list, "SettingReducedMotion", "Reduced motion", "No shaking or flashes, quicker clears",
                     [](bool on) { Preferences::Change([on](PlayerPreferences& p) { p.reduced_motion = on; }); });
    controller->vibration = AddSwitchRow(list, "SettingVibration", "Vibration", "A short buzz on each placement and clear",
                                         [](bool on) { Preferences::Change([on](PlayerPreferences& p) { p.vibration = on; }); });
    // Where no voice can be heard, its line says so plainly instead of what the switch does.
    const std::string missing = Speech::Missing();
    controller->spokenBoard =
        AddSwitchRow(list, "SettingSpokenBoard", "Spoken board", missing.empty() ? "Says what each move did" : missing,
                     change(&PlayerPreferences::spoken_board));

    list.Section("RecordLabel", "YOUR RECORD");
    GameObject* statisticsRow = list.Row("SettingStatistics", 170);
    ui::AddButton(statisticsRow, "SettingStatisticsButton", "button_blue", {640, 150}, {0, 0}, "STATISTICS", 58, [self] {
        if (self) self->OnStatisticsButton();
    });

    list.Section("AdsLabel", "ADS");
    GameObject* adsRow = list.Row("SettingAds", 170);
    ui::AddButton(adsRow, "SettingAdsButton", "button_blue", {640, 150}, {0, 0}, "OUR AD PROMISE", 52, [self] {
        if (self) self->OnAdsButton();
    });

    list.Section("ProgressLabel", "PROGRESS");
    GameObject* moveRow = list.Row("SettingMoveProgress", 170);
    ui::AddButton(moveRow, "SettingMoveProgressButton", "button_blue", {640, 150}, {0, 0}, "MOVE MY PROGRESS", 52, [self] {
        if (self) self->OnMoveProgressButton();
    });
    // Where the browser may clear the saved game, a line says so under the way to keep a copy.
    if (StorageDurability::MayBeCleared()) {
        // The row is requested inside the branch, so where no note is needed the list has no empty
        // space.
        RectTransform* note =
            ui::Element("StorageNote", list.Row("SettingStorage", 120), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Label* noteLabel = ui::AddText(note, SettingController::STORAGE_NOTE, 36, ui::kPanelText);
        noteLabel->fontStyle = FontStyle::Regular;
    }

    list.Section("AboutLabel", "ABOUT");
    GameObject* feedbackRow = list.Row("SettingFeedback", 170);
    ui::AddButton(feedbackRow, "FeedbackButton", "button_blue", {640, 150}, {0, 0}, "FEEDBACK", 58, [self] {
        if (self) self->OnFeedbackButton();
    });
    GameObject* privacyRow = list.Row("SettingPrivacy", 170);
    ui::AddButton(privacyRow, "PrivacyPolicyButton", "button_blue", {640, 150}, {0, 0}, "PRIVACY POLICY", 52, [self] {
        if (self) self->OnPrivacyPolicyButton();
    });

    RectTransform* version =
        ui::Element("SettingVersionText", list.Row("SettingVersion", 90), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label* versionLabel = ui::AddLabel(version, "", 36, Color(0.16f, 0.12f, 0.36f, 0.7f));
    versionLabel->fontStyle = FontStyle::Regular;
    version->gameObject->AddComponent<AppVersionText>()->versionText = versionLabel;
    // Must follow the last row, since rows added later would lie beyond the scrolled height.
    // Without the storage note y ends at 2850, so the content is 2870 high; the note adds 120.
    content->sizeDelta.y = list.y + 20;

    // Comes before ShowLanguage, which marks the rows that this call puts into languageChecks.
    controller->languageList = AddLanguageList(root, controller);
    controller->ShowLanguage();
    controller->ShowPreferences();
    return controller;
}

}  // namespace

void RegisterSettingScene() {
    ScreenManager::RegisterScene("Setting", BuildSetting);
    // Tests a script's scene data against ScriptSetting, the check that OnActive counts on when it
    // converts the JSON without testing its fields.
    ScriptRegistry::AddSceneDataCheck("Setting", MappingError<ScriptSetting>);
}

}  // namespace bf
