/*
 * Builds a showcase screen with a world stage at the top, drawn by its own camera, and a scrolling
 * list of interface widgets below. BuildGallery adds the controller first, and the builders then
 * store in it the objects it has to drive. Widget callbacks lead back to the controller, which
 * updates the labels, while Update animates the progress bar and the tint. Canvas and world share
 * one scale, kUnit, and FitWorld keeps them aligned when the screen changes.
 */
#include "ui/gallery_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/display.h"
#include "platform/ui/ui_builder.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

using ui::kGold;
using ui::kInk;
const Color kCaption(1, 1, 1, 0.7f);

// Canvas units per world unit, and where the world stage sits (canvas units from the top).
constexpr float kUnit = 192;
// BuildStageCaptions, BuildWidgets and FitWorld all measure from these two, so moving the stage
// here moves its panel, captions and the list below it together.
constexpr float kStageTop = 190, kStageBottom = 610;
// The width in world units of a canvas 1080 units wide: 1080 / 192 = 5.625.
constexpr float kViewWidth = 1080 / kUnit;
constexpr float kStageCentre = (kStageTop + kStageBottom) / 2;
constexpr float kBlock = 0.8f;  // world units
const char* const kSkin = "BlockSkins/100/";

// Anchors and pivot are at the left middle, so x is the element's left edge and y = 0 centres it
// in its row.
RectTransform* Left(const std::string& name, GameObject* parent, Vector2 size, float x, float y = 0) {
    return ui::Element(name, parent, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, size, {x, y});
}

Label* Text(RectTransform* rt, const std::string& text, float size, Color color, FontStyle style = FontStyle::Bold,
            TextAlign align = TextAlign::Left, bool rich = false) {
    Label* label = ui::AddLabel(rt, text, size, color, rich);
    label->fontStyle = style;
    label->alignment = align;
    // Keeps text on one line, so a growing figure such as the tap count runs on instead of
    // breaking.
    label->wordWrap = false;
    return label;
}

// One row of the widget list: a caption on the left, the widget to its right.
struct Rows {
    GameObject* content;
    float y = 24;

    // Stacks rows downward from y = 24: the first, 170 high, sits at -24 and the next at -194. The
    // row stretches to the content's width, and the caller places its widget from x = 250 on, to
    // the right of the caption.
    GameObject* Add(const std::string& name, const std::string& caption, float height) {
        RectTransform* row = ui::Element(name, content, {0, 1}, {1, 1}, {0.5f, 1}, {0, height}, {0, -y});
        y += height;
        Text(Left(name + "Caption", row->gameObject, {200, height}, 34), caption, 34, kCaption);
        return row->gameObject;
    }
};

// Gives a finished button the same left-middle placement that Left gives new elements. Anchors and
// pivot are set first because anchoredPosition is measured from them.
void Reanchor(Component* c, float x, float y = 0) {
    RectTransform* rt = c->GetComponent<RectTransform>();
    rt->Anchor({0, 0.5f}, {0, 0.5f});
    rt->pivot = {0, 0.5f};
    rt->anchoredPosition = {x, y};
}

// The resolution passed to Sprite is 128 / size, so a larger size gives a lower figure: 0.8 gives
// 160.
SpriteRenderer* AddSprite(GameObject* parent, const std::string& name, const std::string& path, Vector3 pos, float size,
                          const char* layer, int order) {
    GameObject* o = CreateGameObject(name, parent);
    o->transform.localPosition = pos;
    return AddSpriteRenderer(o, Sprite(path, 128 / size), layer, order);
}

// Creates the stage around the world origin and hands the controller the camera, backdrop, stage
// and tinted block. No camera size or backdrop size is set here; FitWorld does both.
void BuildWorld(GalleryController* c) {
    GameObject* world = CreateGameObject("GalleryWorld");
    GameObject* camObj = CreateGameObject("GalleryCamera", world);
    // The camera stands back along z, with the sprites at z = 0 in front of it. FitWorld writes
    // the same -10 again when it moves the camera.
    camObj->transform.localPosition = {0, 0, -10};
    Camera* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::Hex(0x1e1a66);
    c->camera = cam;

    GameObject* back = CreateGameObject("GalleryBackdrop", world);
    auto* bg = back->AddComponent<SpriteRenderer>();
    bg->sprite = Sprite(ui::UiSprite("background"));
    bg->SetSortingLayer("Background");
    // The backdrop shares its layer with the stage panel, so the low order keeps it behind.
    bg->sortingOrder = -10;
    c->background = bg;

    GameObject* stage = CreateGameObject("GalleryStage", world);
    c->stage = stage;
    GameObject* panelObj = CreateGameObject("GalleryStagePanel", stage);
    auto* panel = panelObj->AddComponent<SpriteRenderer>();
    panel->sprite = Sprite(ui::UiSprite("panel_dark"), 194);
    // The 64-pixel borders keep the rounded corners from stretching when the sliced panel takes
    // its size below: 5.325 by 2.1875 world units.
    panel->sprite.border = {64, 64, 64, 64};
    panel->drawMode = SpriteDrawMode::Sliced;
    panel->size = Vector2{kViewWidth - 0.3f, (kStageBottom - kStageTop) / kUnit};
    panel->SetSortingLayer("Background");

    const float y = -0.1f;
    AddSprite(stage, "GalleryPlain", std::string(kSkin) + "Red.svg", {-2.1f, y, 0}, kBlock, "Board", 0);
    // Kept in the controller because Update changes its colour every frame.
    c->tinted = AddSprite(stage, "GalleryTinted", std::string(kSkin) + "Yellow.svg", {-1.1f, y, 0}, kBlock, "Board", 0);
    AddSprite(stage, "GalleryGrey", std::string(kSkin) + "Blue.svg", {-0.1f, y, 0}, kBlock, "Board", 0)->grayscale = 1;
    // A higher sorting layer wins over a higher order: blue (Piece, 0) covers red (Board, 9),
    // and green (Piece, 1) covers blue.
    AddSprite(stage, "GalleryBack", std::string(kSkin) + "Red.svg", {0.75f, y + 0.22f, 0}, 0.66f, "Board", 9);
    AddSprite(stage, "GalleryMiddle", std::string(kSkin) + "Blue.svg", {1.0f, y, 0}, 0.66f, "Piece", 0);
    AddSprite(stage, "GalleryFront", std::string(kSkin) + "Green.svg", {1.25f, y - 0.22f, 0}, 0.66f, "Piece", 1);

    GameObject* sparksObj = CreateGameObject("GallerySparks", stage);
    sparksObj->transform.localPosition = {2.15f, y, 0};
    auto* sparks = sparksObj->AddComponent<ParticleSystem>();
    sparks->sprite = Sprite("Sprites/Effects/spark.svg");
    sparks->loop = true;
    sparks->duration = 2;
    // A spark lives 1.9 s at most and the loop lasts 2 s, so one burst has died away before the
    // next.
    sparks->burstCount = 28;
    sparks->startLifetime = {1.2f, 1.9f};
    // Sparks keep their brightness and shrink away; the dots fade.
    sparks->fadeOut = false;
    sparks->endScale = 0.3f;
    sparks->startSpeed = {0.4f, 1.1f};
    sparks->startSize = {0.16f, 0.34f};
    sparks->angularVelocity = {-180, 180};
    sparks->gravity = {0, -0.8f};
    sparks->drag = 1.8f;
    sparks->startColor = kGold;
    sparks->SetSortingLayer("Effects");
    // A child of the sparks object, so both effects start from the same point.
    GameObject* dotsObj = CreateGameObject("GalleryDots", sparksObj);
    auto* dots = dotsObj->AddComponent<ParticleSystem>();
    dots->sprite = Sprite("Sprites/Effects/particle.svg");
    dots->loop = true;
    dots->duration = 2;
    dots->burstCount = 16;
    dots->startLifetime = {0.8f, 1.5f};
    dots->endScale = 0.5f;
    dots->startSpeed = {0.3f, 1.0f};
    dots->startSize = {0.1f, 0.22f};
    dots->gravity = {0, 0.3f};
    dots->drag = 1;
    dots->startColor = Color::Hex(0x4fd6ee);
    dots->SetSortingLayer("Effects");
    // They started playing when they were added, with the default settings: start again.
    sparks->Play();
    dots->Play();
}

// Captions of the world stage, on the canvas over it.
void BuildStageCaptions(GameObject* root) {
    RectTransform* head = ui::Element("GalleryStageTitle", root, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {900, 50}, {0, -kStageTop - 30});
    Text(head, "WORLD  ·  CAMERA  ·  SORTING", 34, kGold, FontStyle::Bold, TextAlign::Center);
    const std::pair<float, const char*> captions[] = {
        {-2.1f, "PLAIN"}, {-1.1f, "TINT"}, {-0.1f, "GREY"}, {1.0f, "LAYERS"}, {2.15f, "BURST"}};
    // World x times kUnit gives canvas units from the screen's middle, so -2.1 becomes -403.2,
    // right under the plain block. The LAYERS caption sits at 1.0, the middle of its three blocks.
    // Vertically they stand 52 units above the stage's lower edge.
    for (auto [x, text] : captions) {
        RectTransform* rt = ui::Element(std::string("GalleryStage") + text, root, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {200, 44},
                                        {x * kUnit, -kStageBottom + 52});
        Text(rt, text, 30, kCaption, FontStyle::Bold, TextAlign::Center);
    }
}

// Fills the lower part of the screen row by row. The order of the blocks is the order on screen,
// since each Rows::Add takes the next free space, and the content's height can be set only after
// the last row.
void BuildWidgets(GalleryController* c, GameObject* root) {
    Ref<GalleryController> self(c);
    // The panel stretches with the screen's height. Its size of -680 and offset of -300 leave 40
    // units free at the bottom and 640 at the top, 30 below the stage.
    RectTransform* panel = ui::Element("GalleryPanel", root, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {1020, -(kStageBottom + 30 + 40)},
                                       {0, (40 - kStageBottom - 30) / 2});
    ui::AddImage(panel, ui::UiSprite("panel_dark"), 64, 1);
    RectTransform* head = ui::Element("GalleryPanelTitle", panel->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 58}, {0, 0});
    Text(head, "WIDGETS", 36, kGold, FontStyle::Bold, TextAlign::Center);

    // The inset of 96 and shift of -26 leave 74 units above the view for the 58-unit title and 22
    // below. The view is 980 wide, enough for the widest row, which ends at 250 + 680 = 930.
    RectTransform* view = ui::Element("GalleryScroll", panel->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -96}, {0, -26});
    // A faint backing; as an image on the scroll view's own object it covers the gaps between rows
    // too.
    Image* viewBack = view->gameObject->AddComponent<Image>();
    viewBack->color = Color(0, 0, 0, 0.12f);
    auto* scroll = view->gameObject->AddComponent<ScrollView>();
    RectTransform* content = ui::Element("GalleryContent", view->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->content = content;
    Rows rows{content->gameObject};

    // Buttons: a live one with its tap count, and one that is not interactable.
    GameObject* row = rows.Add("GalleryButtons", "BUTTON", 170);
    // The callback holds a Ref and tests it, so it does nothing once the controller is gone.
    ui::ButtonParts tap = ui::AddButton(row, "GalleryButton", "button_primary", {250, 130}, {}, "TAP", 56, [self] {
        if (self) self->OnTap();
    });
    Reanchor(tap.button, 250);
    c->tapCountText = Text(Left("GalleryTapCount", row, {170, 80}, 510), "× 0", 46, Color::White(), FontStyle::Bold, TextAlign::Center);
    // An empty callback goes with interactable = false; the button is here only to show the
    // disabled look.
    ui::ButtonParts off = ui::AddButton(row, "GalleryDisabledButton", "button_secondary", {250, 130}, {}, "OFF", 56, {});
    off.button->interactable = false;
    Reanchor(off.button, 690);

    row = rows.Add("GalleryToggleRow", "TOGGLE", 130);
    RectTransform* toggleRect = Left("GalleryToggle", row, {180, 90}, 250);
    auto* toggle = toggleRect->gameObject->AddComponent<Toggle>();
    RectTransform* on = ui::Fill("GalleryToggleOn", toggleRect->gameObject);
    // Both pictures take pointer hits, as only one of them is meant to be visible at a time.
    ui::AddImage(on, ui::UiSprite("toggle_on"))->raycastTarget = true;
    RectTransform* offRect = ui::Fill("GalleryToggleOff", toggleRect->gameObject);
    ui::AddImage(offRect, ui::UiSprite("toggle_off"))->raycastTarget = true;
    toggle->onGraphic = on->gameObject;
    toggle->offGraphic = offRect->gameObject;
    // Agrees with the "ON" written in the label below. The label changes only through
    // onValueChanged, so the two starting values have to be kept in step by hand.
    toggle->isOn = true;
    // Captures the plain pointer c, unlike the button. That holds because c is also the subscriber
    // key, and OnDestroy removes every subscription made under it.
    toggle->onValueChanged.Subscribe(c, [c](bool v) { c->OnToggle(v); });
    c->toggle = toggle;
    c->toggleText = Text(Left("GalleryToggleText", row, {200, 70}, 460), "ON", 44, Color::White());

    // The slider, built like the volume rows of the settings.
    row = rows.Add("GallerySliderRow", "SLIDER", 130);
    RectTransform* track = Left("GallerySlider", row, {460, 56}, 250);
    ui::AddImage(track, ui::UiSprite("slider_track"), 24, 1)->raycastTarget = true;
    // The fill lies 4 units inside the track on each side, so the track shows as a rim.
    RectTransform* fillArea = ui::Element("GallerySliderFillArea", track->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-8, -8}, {});
    RectTransform* fill = ui::Element("GallerySliderFill", fillArea->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {}, {});
    ui::AddImage(fill, ui::UiSprite("slider_fill"), 24, 1);
    // This area is 40 units narrower than the track, 420 of 460, which keeps the knob's travel 20
    // units short of either end.
    RectTransform* handleArea = ui::Element("GallerySliderHandleArea", track->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0}, {});
    RectTransform* knob = ui::Element("GallerySliderKnob", handleArea->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {96, 96}, {});
    ui::AddImage(knob, ui::UiSprite("slider_knob"))->raycastTarget = true;
    auto* slider = track->gameObject->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = knob;
    // Half way, matching the "50" written in the value label; set before subscribing, so OnSlider
    // is not needed for the start.
    slider->value = 0.5f;
    slider->onValueChanged.Subscribe(c, [c](float v) { c->OnSlider(v); });
    c->slider = slider;
    c->sliderValueText = Text(Left("GallerySliderValue", row, {150, 70}, 760), "50", 44, Color::White(), FontStyle::Bold, TextAlign::Center);

    row = rows.Add("GalleryProgressRow", "PROGRESS", 110);
    RectTransform* bar = Left("GalleryProgress", row, {460, 44}, 250);
    ui::AddImage(bar, ui::UiSprite("progress_track"), 20, 1);
    // Left pivot, 12 units smaller and shifted by 6, which leaves an even 6-unit rim around the
    // bar.
    RectTransform* barArea = ui::Element("GalleryProgressArea", bar->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {-12, -12}, {6, 0});
    // Both anchors lie on the left edge, so the fill starts with no width.
    RectTransform* barFill = ui::Element("GalleryProgressFill", barArea->gameObject, {0, 0}, {0, 1}, {0, 0.5f}, {}, {});
    ui::AddImage(barFill, ui::UiSprite("progress_fill"), 20, 1);
    auto* progress = bar->gameObject->AddComponent<ProgressBar>();
    progress->fillRect = barFill;
    c->progress = progress;
    c->progressText = Text(Left("GalleryProgressValue", row, {150, 70}, 760), "0%", 40, Color::White(), FontStyle::Bold, TextAlign::Center);

    row = rows.Add("GalleryInputRow", "INPUT", 140);
    RectTransform* field = Left("GalleryInput", row, {660, 110}, 250);
    ui::AddImage(field, ui::UiSprite("slider_track"), 24, 0.5f)->raycastTarget = true;
    auto* input = field->gameObject->AddComponent<TextInput>();
    input->characterLimit = 24;
    input->pressedScale = 1;
    // The text and its placeholder have the same insets, so typed letters appear exactly where the
    // hint stood.
    RectTransform* textRect = ui::Element("GalleryInputText", field->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {});
    input->textLabel = Text(textRect, "", 42, Color::White());
    RectTransform* holderRect = ui::Element("GalleryInputPlaceholder", field->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {});
    input->placeholder = Text(holderRect, "Type your name...", 42, Color(1, 1, 1, 0.45f), FontStyle::Light);
    c->input = input;

    row = rows.Add("GalleryLabels", "LABEL", 110);
    Text(Left("GalleryLabelBold", row, {200, 70}, 250), "Bold", 46, Color::White());
    Text(Left("GalleryLabelRegular", row, {230, 70}, 450), "Regular", 46, Color::White(), FontStyle::Regular);
    ui::Shadow(Text(Left("GalleryLabelLight", row, {240, 70}, 700), "Light", 46, kGold, FontStyle::Light));

    row = rows.Add("GalleryRich", "RICH TEXT", 110);
    // The last argument turns rich text on; without it the sprite and colour tags would be shown
    // as letters.
    ui::Shadow(Text(Left("GalleryRichLabel", row, {680, 80}, 250),
                "+25 <sprite=\"diamond\" index=0> and a <color=#FFC93A>coloured</color> word", 44, Color::White(), FontStyle::Bold,
                TextAlign::Left, true));

    row = rows.Add("GalleryImages", "IMAGE", 190);
    ui::AddImage(Left("GalleryImageStar", row, {150, 150}, 250), ui::UiSprite("star"))->preserveAspect = true;
    ui::AddImage(Left("GalleryImageTrophy", row, {150, 150}, 410), ui::UiSprite("trophy"))->preserveAspect = true;
    // The picture's borders are kept while its middle stretches; the text inside is inset so that
    // it stays clear of them.
    RectTransform* sliced = Left("GalleryImageSliced", row, {330, 150}, 590);
    ui::AddImage(sliced, ui::UiSprite("panel"), 64, 1.3f);
    RectTransform* slicedText = ui::Element("GalleryImageSlicedText", sliced->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -50}, {0, -10});
    Text(slicedText, "9-SLICE", 44, kInk, FontStyle::Bold, TextAlign::Center);

    // A strip that scrolls sideways inside the list that scrolls down.
    row = rows.Add("GalleryStripRow", "SCROLL", 190);
    RectTransform* strip = Left("GalleryStrip", row, {680, 160}, 250);
    Image* stripBack = strip->gameObject->AddComponent<Image>();
    stripBack->color = Color(0, 0, 0, 0.2f);
    auto* stripScroll = strip->gameObject->AddComponent<ScrollView>();
    // Horizontal only, so that sideways drags belong to the strip and the outer list keeps the
    // vertical ones.
    stripScroll->horizontal = true;
    stripScroll->vertical = false;
    const char* icons[] = {"diamond", "star", "crown", "trophy", "check", "lock", "play", "shop", "settings", "home", "close"};
    const float step = 150;
    // Eleven icons at a step of 150 plus 20 make 1670 units, far wider than the 680-unit strip, so
    // there is something to scroll. The last icon starts at 1520 and ends at 1644, which leaves 26
    // free, the same as the gap between icons.
    RectTransform* stripContent = ui::Element("GalleryStripContent", strip->gameObject, {0, 0}, {0, 1}, {0, 0.5f},
                                              {std::size(icons) * step + 20, 0}, {});
    for (size_t i = 0; i < std::size(icons); ++i)
        ui::AddImage(Left(std::string("GalleryStrip_") + icons[i], stripContent->gameObject, {124, 124}, 20 + i * step),
                     ui::UiSprite(icons[i]))
            ->preserveAspect = true;
    stripScroll->content = stripContent;

    // rows.y has passed the last row by now; another 24 matches the margin at the top. The nine
    // rows add up to 1280, so the content is 1328 high.
    content->sizeDelta.y = rows.y + 24;
}

// The canvas goes into the controller before FitWorld can run, as its scale factor ties world size
// to canvas size. The home button is built only when a Home scene is registered, so the gallery
// can also run alone.
ScreenController* BuildGallery(GameObject& root) {
    Canvas* canvas = ui::AddScreenCanvas(root);
    auto* controller = root.AddComponent<GalleryController>();
    controller->canvas = canvas;
    Ref<GalleryController> self(controller);
    BuildWorld(controller);

    RectTransform* title = ui::Element("GalleryTitle", &root, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {700, 120}, {0, -95});
    ui::Shadow(Text(title, "GALLERY", 92, kGold, FontStyle::Bold, TextAlign::Center), 0.5f);
    if (ScreenManager::HasScene("Home"))
        ui::AddRoundButton(&root, "GalleryHomeButton", "home", 130, {0, 1}, {100, -95}, [self] {
            if (self) self->OnKeyBack();
        });
    BuildStageCaptions(&root);
    BuildWidgets(controller, &root);
    return controller;
}

}  // namespace

// Fits the world at once, so the first picture is right before any Update has run.
void GalleryController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    FitWorld();
}

void GalleryController::OnKeyBack() {
    // Without a Home scene the back key does nothing.
    if (ScreenManager::HasScene("Home")) ScreenManager::Load("Home");
}

void GalleryController::OnTap() {
    ++taps;
    if (Label* l = tapCountText.Get()) l->SetText("× " + std::to_string(taps));
}

void GalleryController::OnSlider(float value) {
    // Rounds instead of cutting off: 0.29 * 100 can come out just under 29 in floating point and
    // would otherwise show as 28.
    if (Label* l = sliderValueText.Get()) l->SetText(std::to_string(static_cast<int>(std::lround(value * 100))));
}

void GalleryController::OnToggle(bool on) {
    if (Label* l = toggleText.Get()) l->SetText(on ? "ON" : "OFF");
}

// The slider and toggle callbacks hold a plain pointer to this object, so they must go before it
// does. Either widget may already be destroyed, hence the tests.
void GalleryController::OnDestroy() {
    if (Slider* s = slider.Get()) s->onValueChanged.UnsubscribeAll(this);
    if (Toggle* t = toggle.Get()) t->onValueChanged.UnsubscribeAll(this);
}

void GalleryController::Update() {
    // Unscaled time keeps the showcase moving when the game's time is slowed or stopped.
    m_Time += Time::UnscaledDeltaTime();
    // The bar fills over three seconds, rests full for a moment, and starts again.
    const float cycle = std::fmod(m_Time, 3.6f) / 3.f;
    // The cycle runs from 0 to 1.2 and is cut at 1: at 1.5 s the bar is at 0.5, and from 3.0 to
    // 3.6 s it rests full.
    const float filled = Clamp01(cycle);
    if (ProgressBar* bar = progress.Get()) bar->SetValue(filled);
    // Cuts off the fraction, so "100%" appears only when the bar is really full; 0.999 still reads
    // 99%.
    if (Label* l = progressText.Get()) l->SetText(std::to_string(static_cast<int>(filled * 100)) + "%");
    if (SpriteRenderer* sr = tinted.Get())
        sr->color = Color::Lerp(Color::White(), Color::Hex(0xff6f8e), 0.5f + 0.5f * std::sin(m_Time * 2.5f));
    // Repeated every frame, so the stage follows a resized window.
    FitWorld();
}

// Matches the camera to the canvas so that kUnit canvas units cover one world unit. Sizes of zero,
// as a hidden window may report, are turned away before the divisions.
void GalleryController::FitWorld() {
    Camera* cam = camera.Get();
    const Vector2 screen = Display::PixelSize();
    if (!cam || screen.x <= 0 || screen.y <= 0) return;
    const Canvas* c = canvas.Get();
    const float scale = c ? c->ScaleFactor() : screen.x / 1080;
    // On a 1080 by 1920 screen at scale 1 the half height is 5 and the width 5.625.
    const float halfHeight = 0.5f * screen.y / scale / kUnit, width = screen.x / scale / kUnit;
    cam->orthographicSize = halfHeight;
    // The stage stays at the world origin (particles already in the air stay with it); the
    // camera moves so that the stage sits under its captions.
    const float y = kStageCentre / kUnit - halfHeight;
    cam->transform().localPosition = {0, y, -10};
    if (SpriteRenderer* bg = background.Get()) {
        // Cover the view, keeping the picture's portrait shape.
        const float h = 2 * halfHeight;
        // Follows the camera's y, so the backdrop stays centred in the view. At 5.625 by 10 the
        // view already has the 9:16 shape.
        bg->size = CoverSize({width, h}, 9.f / 16);
        bg->transform().localPosition = {0, y, 0};
    }
}

// Registers the builder by name only; the screen is built when the scene is loaded.
void RegisterGalleryScreen() { ScreenManager::RegisterScene("Gallery", BuildGallery); }

}  // namespace bf
