/*
 * Builds the developer overlay and the error dialog entirely in code, each on its own persistent
 * canvas, and runs the frame-rate counter. Buttons change the overlay's state through
 * DebugInfoScript's toggles, and Update shows the result on the label. Button callbacks that need
 * their component hold a Ref to it and test it first, because a click can come after the object is
 * gone. The dialog's canvas sits one order above the overlay's, so an error covers an open debug
 * menu.
 */
#include "debug/debug_info_script.h"

#include <fmt/format.h>

#include "platform/screens/screen_manager.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "profile/user.h"
#include "shop/shop_controller.h"
#include "ui/debug_switch_active.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

// Above every screen and dialog.
constexpr int kOverlayOrder = 1000;

GameObject* OverlayRoot(const std::string& name, int order) {
    GameObject* root = CreateGameObject(name);
    DontDestroyOnLoad(root);
    ui::AddScreenCanvas(*root, order);
    return root;
}

// What fits the dialog: the first lines, each cut to the panel's width (the crash log has it all).
std::string DialogText(const std::string& text) {
    // A line of 60 characters keeps its first 53 and gains "...", which makes 56 in all. Lines
    // past the fourteenth are dropped without a mark.
    constexpr std::size_t maxLines = 14, maxColumns = 56;
    std::string out;
    std::size_t lines = 0, start = 0;
    // With <= rather than <, a trailing line break still yields its last, empty line. The loop
    // ends because start then moves to one past the size.
    while (start <= text.size() && lines < maxLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.size() > maxColumns) line = line.substr(0, maxColumns - 3) + "...";
        out += (lines ? "\n" : "") + line;
        ++lines;
        start = end + 1;
    }
    return out;
}

// The cast loses nothing on the fast-forward's own scales, which are whole numbers.
std::string SpeedCaption() { return fmt::format("SPEED x{}", static_cast<int>(Time::TimeScale())); }

}  // namespace

void DebugInfoScript::ToggleMenu(bool on) {
    if (debugMenu) debugMenu->SetActive(on);
}

void DebugInfoScript::ToggleFPS(bool on) {
    showFps = on;
    // Switching off must wipe the last reading here, because Update returns early from then on and
    // would leave it standing.
    if (fps) fps->SetText("");
}

void DebugInfoScript::ToggleFastForward(bool) {
    // The argument is ignored: each call moves one step on from the current scale. From 7 the sum
    // is 9, which passes the limit of 8 and wraps to 1.
    float scale = Time::TimeScale() + 2;
    if (scale >= 8) scale = 1;
    Time::SetTimeScale(scale);
}

std::string DebugInfoScript::FpsText(float framerate) { return fmt::format("FPS: {0:.1f}, Monster spawned: {1}", framerate, 0); }

void DebugInfoScript::Update() {
    if (!showFps) return;
    if (m_timeCounter < m_refreshTime) {
        // Real frame time: a fast-forward must not read as a faster frame rate.
        ++m_frameCounter;
        m_timeCounter += Time::UnscaledDeltaTime();
    } else {
        // Averages over the whole interval: 30 frames in 0.5 seconds give 60.0. The frame that
        // lands here is not counted itself. With the default refresh time the divisor is at least
        // 0.5.
        m_lastFramerate = static_cast<float>(m_frameCounter) / m_timeCounter;
        m_frameCounter = 0;
        m_timeCounter = 0;
    }
    if (fps) fps->SetText(FpsText(m_lastFramerate));
}

void ErrorDialog::Start() {
    // A dialog made under a screen still outlives it.
    gameObject->transform.SetParent(nullptr);
    DontDestroyOnLoad(gameObject);
}

void ErrorDialog::SetText(const std::string& text) {
    if (errorText) errorText->SetText(DialogText(text));
}

void ErrorDialog::Close() { Destroy(gameObject); }

// Each call makes a new dialog, so several errors stack up and are closed one by one. The label is
// made with empty text and filled at the end through SetText, which does the cutting to size.
ErrorDialog* ShowErrorDialog(const std::string& text) {
    GameObject* root = OverlayRoot("ErrorDialog", kOverlayOrder + 1);
    auto* dialog = root->AddComponent<ErrorDialog>();
    RectTransform* panel = ui::Centered("ErrorPanel", root, {960, 1100}, {0, 0});
    ui::AddImage(panel, ui::UiSprite("panel_dark"), 64)->raycastTarget = true;
    ui::AddPanelTitle(panel->gameObject, "ERROR");
    RectTransform* body = ui::Element("ErrorText", panel->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -420}, {0, 10});
    dialog->errorText = ui::AddLabel(body, "", 28, Color::White(), true);
    // The size stays fixed, as the limits on lines and columns in DialogText assume a constant
    // letter size.
    dialog->errorText->autoSize = false;
    dialog->errorText->alignment = TextAlign::Left;
    dialog->errorText->verticalAlignment = TextVAlign::Top;
    dialog->errorText->fontStyle = FontStyle::Regular;
    Ref<ErrorDialog> self = dialog;
    ui::AddButton(panel->gameObject, "ErrorCloseButton", "button_primary", {420, 140}, {0, -440}, "CLOSE", 56, [self] {
        if (self) self->Close();
    });
    dialog->SetText(text);
    return dialog;
}

DebugInfoScript* BuildDeveloperControls() {
    GameObject* root = OverlayRoot("DeveloperControls", kOverlayOrder);
    // The root stays inactive while its parts are added and is switched on at the end, so the
    // overlay does not run half built.
    root->SetActive(false);
    root->AddComponent<DebugSwitchActive>();
    auto* info = root->AddComponent<DebugInfoScript>();
    Ref<DebugInfoScript> self = info;

    RectTransform* fpsRect = ui::Element("FpsText", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, -24});
    info->fps = ui::AddLabel(fpsRect, "", 36, ui::kCream);
    ui::Shadow(info->fps, 0.6f);

    RectTransform* menu = ui::Centered("DebugMenu", root, {760, 960}, {0, 0});
    ui::AddImage(menu, ui::UiSprite("panel"), 64)->raycastTarget = true;
    ui::AddPanelTitle(menu->gameObject, "DEBUG");
    info->debugMenu = menu->gameObject;
    ui::ButtonParts fpsButton = ui::AddButton(menu->gameObject, "DebugFpsButton", "button_blue", {560, 140}, {0, 270}, "FPS", 54, {});
    fpsButton.button->onClick.Subscribe(info, [self] {
        if (self) self->ToggleFPS(!self->showFps);
    });
    ui::ButtonParts speed = ui::AddButton(menu->gameObject, "DebugSpeedButton", "button_blue", {560, 140}, {0, 120}, SpeedCaption(), 54, {});
    Ref<Label> speedCaption = speed.caption;
    // The step comes first, then the caption is made from the new time scale. The button therefore
    // shows the speed in force, not the next one.
    speed.button->onClick.Subscribe(info, [self, speedCaption] {
        if (!self) return;
        self->ToggleFastForward(true);
        if (speedCaption) speedCaption->SetText(SpeedCaption());
    });
    ui::AddButton(menu->gameObject, "DebugPiecesButton", "button_blue", {560, 140}, {0, -30}, "PIECES", 54, [self] {
        // The overlay survives the screen change, so an open menu would otherwise stay on top of
        // the preview.
        if (self) self->ToggleMenu(false);
        ScreenManager::Load("DebugPiecePreview");
    });
    // 200 diamonds to try the shop with; the shop shows them at once.
    ui::AddButton(menu->gameObject, "DebugRichButton", "button_blue", {560, 140}, {0, -180}, "+200 DIAMONDS", 54, [] {
        // A live shop takes the request so that its own display follows. Without one the gems go
        // straight to the profile.
        if (ShopController* shop = ShopController::instance) shop->DebugMakeRich();
        else User::AddGems(200);
    });
    ui::AddButton(menu->gameObject, "DebugMenuCloseButton", "button_primary", {560, 140}, {0, -350}, "CLOSE", 54, [self] {
        if (self) self->ToggleMenu(false);
    });
    menu->gameObject->SetActive(false);

    ui::AddRoundButton(root, "DebugMenuButton", "settings", 110, {0, 0}, {80, 80}, [self] {
        // Reads the menu's real state instead of keeping a flag, so it stays right after the
        // menu's own buttons have closed it.
        if (self) self->ToggleMenu(!self->debugMenu->ActiveSelf());
    });
    root->SetActive(true);
    return info;
}

}  // namespace bf
