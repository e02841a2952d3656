/*
 * Builds and updates the widgets of the full-screen house ad and of the banner. A hash of the ad
 * id picks one of a few fixed promotions. BuildOverlayView creates its tree once and leaves refs
 * in a view component on the ad's object; RefreshOverlayView rewrites what changes with time and
 * does nothing until that component exists. BuildBannerView does both jobs, swapping the content
 * when the ad id changes. Fixed texts follow the language through AdText, which subscribes to one
 * shared listener list that HouseAdTexts::LanguageChanged fires.
 */
#include "platform/services/house_ad_view.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>

#include "platform/runtime/callback_list.h"
#include "platform/services/house_ads.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"

namespace bf {
namespace {

constexpr int kOverlayOrder = 1000;  // above every screen canvas
// Lower than the overlay's order, so a full-screen ad covers the banner.
constexpr int kBannerOrder = 900;
const Color kInk = Color::Hex(0x1d1246);

// What a house ad promotes: the game as it plays today (no shop or skins to promise).
struct Creative {
    const char* skin;      // block skin folder under BlockSkins
    // This and the three texts below are English ids; they are translated only when a label shows
    // them.
    const char* headline;
    const char* tagline;
    const char* action;
    const char* banner;
    Color accent;
};

// The array's length feeds the modulo in CreativeFor, so adding an entry changes which promotion
// many ids get.
const Creative kCreatives[] = {
    {"100", "DOUBLE CLEARS", "Fill a row and a column with one piece for a bigger score.", "PLAY NOW",
     "Clear two lines at once!", Color::Hex(0xff6f8e)},
    {"100", "DIAMOND HUNT", "Diamonds hide in the pieces: clear their lines to collect them.", "GET IT",
     "Hunt diamonds on the board", Color::Hex(0x35c8ff)},
    {"100", "BEAT YOUR BEST", "Clear lines, collect diamonds and set a new high score today.", "PLAY NOW",
     "Beat your best score today!", Color::Hex(0xffc82e)},
};

// The same id gets the same promotion for the whole run: a hash of 7 gives 7 % 3 = 1, the second
// entry. std::hash promises equal results only within one run, so nothing should store the choice.
const Creative& CreativeFor(const std::string& adId) {
    return kCreatives[std::hash<std::string>{}(adId) % (sizeof kCreatives / sizeof kCreatives[0])];
}

using ui::AddImage;
using ui::Centered;
using ui::Element;
using ui::Shadow;
using ui::UiSprite;

// With no translator set, the English id itself is shown.
std::string Tr(const std::string& text) { return HouseAdTexts::translate ? HouseAdTexts::translate(text) : text; }

// The list is made on first use, so it does not depend on the order in which static objects are
// set up.
CallbackList<void()>& LanguageListeners() {
    static CallbackList<void()> listeners;
    return listeners;
}

// An ad's label whose text is one English id: shown in the player's language, and again at every
// change of it while the label is up.
class AdText : public Component {
public:
    std::string english;
    void Show() {
        if (Label* label = gameObject->GetComponent<Label>(); label && !english.empty()) label->SetText(Tr(english));
    }
    void SetEnglish(std::string text) {
        english = std::move(text);
        Show();
    }

protected:
    void OnEnable() override {
        // A disabled text is not subscribed and may have missed a language change, so it catches
        // up here before it subscribes.
        Show();
        // The listener is filed under this, which is how OnDisable finds it again. The Ref lets
        // the callback notice that the component is gone.
        LanguageListeners().Subscribe(this, [self = Ref<AdText>(this)] {
            if (AdText* text = self.Get()) text->Show();
        });
    }
    void OnDisable() override { LanguageListeners().UnsubscribeAll(this); }
};

// Fills {0} in the translated format: "Reward in {0} s" with 5 reads "Reward in 5 s" in English. A
// translation with broken placeholders throws at run time, and the English format is used in its
// place.
std::string Tr(const std::string& format, int number) {
    try {
        return fmt::format(fmt::runtime(Tr(format)), number);
    } catch (const fmt::format_error&) {
        return fmt::format(fmt::runtime(format), number);
    }
}

// Its text in the player's language; a fixed text follows a change of it. The text set later by
// code (a countdown) is translated by that code.
Label* AdLabel(RectTransform* rt, const std::string& text, float size, Color color, TextAlign align = TextAlign::Center) {
    Label* label = ui::AddLabel(rt, Tr(text), size, color);
    label->alignment = align;
    // The floor for shrinking is 60% of the asked size: 50 may go down to 30.
    label->minFontSize = size * 0.6f;
    // An empty text gets no AdText, since its text comes later from code. BuildBannerView relies
    // on this when it adds its own AdText to such a label.
    if (!text.empty()) rt->gameObject->AddComponent<AdText>()->SetEnglish(text);
    return label;
}

// An ad's action control (OPEN, PLAY NOW, ...): it looks pressed while held, and a tap goes to
// HouseAds::Action with the ad's id as it is then.
void MakeAction(RectTransform* rt, Image* picture, std::function<std::string()> adId) {
    picture->raycastTarget = true;
    auto* button = rt->gameObject->AddComponent<Button>();
    // The id is asked for at the tap, not at build time, because the banner keeps its button while
    // its ad changes.
    button->onClick.Subscribe(button, [adId = std::move(adId)] { HouseAds::Action(adId()); });
}

// The "Ad" pill every ad carries.
void AdBadge(GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 position, float scale) {
    auto* badge = Element("AdBadge", parent, anchor, anchor, pivot, Vector2{132, 64} * scale, position);
    AddImage(badge, UiSprite("panel_dark"), 64, 2 / scale)->color = Color(1, 1, 1, 0.92f);
    auto* icon = Element("AdBadgeIcon", badge->gameObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, Vector2{48, 48} * scale, {8 * scale, 0});
    AddImage(icon, UiSprite("ads"));
    // With stretched anchors the size is added to the parent's, so at scale 1 the text is 132 - 56
    // = 76 wide. Shifted by 26, it covers 54 to 130, just right of the icon's 8 to 56.
    auto* text = Element("AdBadgeText", badge->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-56 * scale, 0}, {26 * scale, 0});
    AdLabel(text, "Ad", 38 * scale, Color::Hex(0xffd54a));
}

// A small board of the skin's blocks: two lines about to clear, the reason to play.
void MiniBoard(GameObject* parent, const Creative& creative, Vector2 position) {
    static const char* colors[] = {"Red", "Green", "Blue", "Yellow"};
    // Values 0 to 3 index colors, 4 is a diamond and -1 leaves the tile empty.
    static const int pattern[3][5] = {{0, -1, 2, -1, 3}, {1, 1, 1, 1, 1}, {3, 2, 0, 1, 4}};
    constexpr float cell = 118;
    // Five by three cells plus 22 on each side for the frame: 634 by 398.
    auto* board = Centered("AdBoard", parent, {cell * 5 + 44, cell * 3 + 44}, position);
    AddImage(board, "Sprites/Board/board_frame.svg", 110, 1.6f);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Offsets are from the board's centre: columns run from -236 to 236, and row 0 is the
            // top one at 118.
            const Vector2 at{(x - 2) * cell, (1 - y) * cell};
            AddImage(Centered("AdCell", board->gameObject, {cell, cell}, at), "Sprites/Board/tile.svg");
            const int c = pattern[y][x];
            if (c < 0) continue;
            // The diamond comes from one fixed folder whatever the skin; only the coloured blocks
            // follow creative.skin.
            const std::string picture = c == 4 ? "BlockSkins/100/Diamond.svg"
                                               : std::string("BlockSkins/") + creative.skin + "/" + colors[c] + ".svg";
            AddImage(Centered("AdBlock", board->gameObject, {cell - 6, cell - 6}, at), picture);
        }
    }
    // The full middle row glows, as a line about to clear does.
    auto* glow = Centered("AdGlow", board->gameObject, {cell * 5.2f, cell * 1.25f}, {0, 0});
    auto* image = AddImage(glow, "Sprites/Board/glow.svg");
    image->additive = true;
    image->color = Color(1, 1, 1, 0.3f);
}

// Refs to what the overlay changes while it plays.
class HouseAdOverlayView : public Component {
public:
    Ref<Label> countdown;
    Ref<Label> hint;
    // Set only for a rewarded ad, so it has to be tested before use.
    Ref<ProgressBar> progress;
    Ref<GameObject> close;
    Ref<GameObject> waitBadge;
    Ref<Label> waitNumber;
    // No countdown of zero or more equals -1, so the first refresh sees a change and fills the
    // labels.
    int shownSeconds = -1;
    bool ended = false;
};

class HouseAdBannerView : public Component {
public:
    Ref<AdText> headline;
    Ref<Image> preview;
    // The id whose content is on show, empty until the first fill; BuildBannerView compares it
    // with the banner's id.
    std::string adId;
};

}  // namespace

void HouseAdTexts::LanguageChanged() { LanguageListeners().Invoke(); }

void BuildOverlayView(HouseAdOverlay& overlay) {
    GameObject* root = overlay.gameObject;
    // The view component marks a finished build, so a repeated call adds no second set of widgets.
    if (root->GetComponent<HouseAdOverlayView>()) return;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kOverlayOrder;
    root->AddComponent<FocusScope>();  // over everything: the keys' focus stays on the ad
    auto* view = root->AddComponent<HouseAdOverlayView>();
    const Creative& creative = CreativeFor(overlay.adId);
    const bool rewarded = overlay.kind == HouseAdKind::Rewarded;

    // The backdrop takes every tap that misses the close control.
    auto* backdrop = Element("AdBackdrop", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Image* backdropImage = AddImage(backdrop, UiSprite("background"));
    backdropImage->coverAspect = true;
    backdropImage->raycastTarget = true;
    auto* veil = Element("AdVeil", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    veil->gameObject->AddComponent<Image>()->color = Color(0.02f, 0.02f, 0.1f, 0.35f);
    // The veil only darkens the picture; taps pass through it to the backdrop.
    veil->gameObject->GetComponent<Image>()->raycastTarget = false;

    AdBadge(root, {0, 1}, {0, 1}, {44, -52}, 1.2f);
    auto* top = Element("AdCountdown", root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {560, 90}, {0, -50});
    // Left empty here: RefreshOverlayView writes the countdown and translates it. The hint and the
    // wait number below work the same way.
    view->countdown = AdLabel(top, "", 46, Color::White());
    Shadow(view->countdown.Get());

    // The card with the promotion.
    auto* card = Centered("AdCard", root, {920, 1240}, {0, 30});
    AddImage(card, UiSprite("panel"), 64, 0.6f);
    auto* logo = Element("AdLogo", card->gameObject, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {760, 274}, {0, 96});
    AddImage(logo, UiSprite("title"))->preserveAspect = true;
    // The headline on a band of the promotion's colour.
    auto* ribbon = Element("AdRibbon", card->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 132}, {0, -196});
    AddImage(ribbon, UiSprite("panel_dark"), 64, 1)->color = creative.accent;
    auto* headline = Element("AdHeadline", ribbon->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -20}, {0, -6});
    Shadow(AdLabel(headline, creative.headline, 84, Color::White()), 0.55f);
    MiniBoard(card->gameObject, creative, {0, 40});
    auto* tagline = Element("AdTagline", card->gameObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {780, 170}, {0, 250});
    auto* taglineLabel = AdLabel(tagline, creative.tagline, 50, kInk);
    taglineLabel->fontStyle = FontStyle::Regular;
    auto* action = Element("AdAction", card->gameObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {560, 170}, {0, 60});
    // The overlay shows one ad for its whole life, so a copy of the id is enough and the button
    // holds no reference to the overlay.
    MakeAction(action, AddImage(action, UiSprite("button_primary"), 64, 1), [id = overlay.adId] { return id; });
    auto* actionText = Element("AdActionText", action->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -50}, {0, 14});
    Shadow(AdLabel(actionText, creative.action, 64, Color::White()));

    // A rewarded video shows how far it has got; an interstitial waits before it may go.
    if (rewarded) {
        auto* track = Element("AdProgress", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {920, 46}, {0, 170});
        AddImage(track, UiSprite("progress_track"), 20, 1);
        auto* fill = Element("AdProgressFill", track->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* fillImage = AddImage(fill, UiSprite("progress_fill"));
        fillImage->type = ImageType::Filled;
        fillImage->fillMethod = FillMethod::Horizontal;
        // The bar starts empty and grows from there as RefreshOverlayView sets its value.
        fillImage->fillAmount = 0;
        auto* bar = track->gameObject->AddComponent<ProgressBar>();
        bar->fillImage = fillImage;
        view->progress = bar;
    }
    // The progress bar covers 170 to 216 from the bottom, so a rewarded ad's hint sits at 236, 20
    // above it. Without a bar the hint takes the bar's place at 170.
    auto* hint = Element("AdHint", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {940, 80}, {0, rewarded ? 236.f : 170.f});
    view->hint = AdLabel(hint, "", 40, Color(1, 1, 1, 0.9f));
    view->hint->fontStyle = FontStyle::Regular;
    auto* footer = Element("AdFooter", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {940, 60}, {0, 70});
    auto* footerLabel = AdLabel(footer,
                                overlay.network == AdNetworkId::Mobile ? "A Brightfold house ad on the mobile network"
                                                                       : "A Brightfold house ad on the video network",
                                32, Color(1, 1, 1, 0.55f));
    footerLabel->fontStyle = FontStyle::Regular;

    // Has the same size and place as the close button below. RefreshOverlayView shows exactly one
    // of the two, so the number gives way to the button.
    auto* wait = Element("AdWaitBadge", root, {1, 1}, {1, 1}, {1, 1}, {130, 130}, {-44, -40});
    auto* waitImage = AddImage(wait, "Sprites/Effects/particle.svg");
    waitImage->color = Color(0, 0, 0, 0.6f);
    auto* waitText = Element("AdWaitNumber", wait->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    view->waitNumber = AdLabel(waitText, "", 60, Color::White());
    view->waitBadge = wait->gameObject;

    auto* close = Element("AdCloseButton", root, {1, 1}, {1, 1}, {1, 1}, {130, 130}, {-44, -40});
    AddImage(close, UiSprite("close"))->raycastTarget = true;
    close->gameObject->AddComponent<Button>()->onClick.Subscribe(root, [] { HouseAds::Instance().TapClose(); });
    FocusFirst(*close->gameObject);
    view->close = close->gameObject;
}

void RefreshOverlayView(HouseAdOverlay& overlay) {
    auto* view = overlay.gameObject->GetComponent<HouseAdOverlayView>();
    if (!view) return;
    const bool rewarded = overlay.kind == HouseAdKind::Rewarded;
    // The two controls and the bar are updated on each call, ahead of the early return below,
    // because they can change while the whole second stays the same.
    if (GameObject* close = view->close.Get()) close->SetActive(overlay.CanClose());
    if (GameObject* wait = view->waitBadge.Get()) wait->SetActive(!overlay.CanClose());
    // An ad with no duration counts as fully played, which also avoids a division by zero.
    if (ProgressBar* bar = view->progress.Get())
        bar->SetValue(overlay.duration > 0 ? overlay.Elapsed() / overlay.duration : 1);

    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time remains.
    const int seconds = static_cast<int>(std::ceil(overlay.Remaining()));
    const bool ended = overlay.CountdownOver();
    // The texts are translated and set again only when the shown second or the end state changes.
    // ended is compared on its own because it is a separate question to the overlay, not derived
    // from seconds.
    if (seconds == view->shownSeconds && ended == view->ended) return;
    view->shownSeconds = seconds;
    view->ended = ended;
    if (Label* number = view->waitNumber.Get()) number->SetText(std::to_string(seconds));
    if (Label* countdown = view->countdown.Get()) {
        if (rewarded) countdown->SetText(ended ? Tr("Reward earned!") : Tr("Reward in {0} s", seconds));
        else countdown->SetText(ended ? "" : Tr("You can close this ad in {0} s", seconds));
    }
    // A rewarded ad has a hint throughout, while an interstitial's stays empty until its countdown
    // is over.
    if (Label* hint = view->hint.Get()) {
        if (rewarded) hint->SetText(Tr(ended ? "Tap the close button to collect your reward" : "Watch to the end to earn your reward"));
        else hint->SetText(ended ? Tr("Tap the close button to go back to the game") : "");
    }
}

void BuildBannerView(HouseAdBanner& banner) {
    GameObject* root = banner.gameObject;
    auto* view = root->GetComponent<HouseAdBannerView>();
    // The widgets are made on the first call only; later calls reuse them and go straight to the
    // id check below.
    if (!view) {
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = kBannerOrder;
        view = root->AddComponent<HouseAdBannerView>();
        auto* strip = Element("AdBannerStrip", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, HouseAdBanner::kCanvasHeight}, {0, 0});
        auto* back = AddImage(strip, UiSprite("panel_dark"), 64, 1.5f);
        back->raycastTarget = true;  // a tap on the banner does not fall through to the game
        auto* preview = Element("AdBannerPicture", strip->gameObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {124, 124}, {28, 0});
        view->preview = AddImage(preview, "");
        // The text starts at 176, after the picture's right edge at 152, and is 470 narrower than
        // the strip. It therefore ends 294 from the right, clear of the action button, which takes
        // 28 + 240 = 268 there.
        auto* text = Element("AdBannerText", strip->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {-470, -60}, {176, -18});
        Label* headline = AdLabel(text, "", 44, Color::White(), TextAlign::Left);
        headline->wordWrap = false;  // one line, smaller when it must be
        Shadow(headline);
        // AdLabel was given an empty text and added no AdText, so this is the label's only one;
        // its id is set at the end of the function.
        view->headline = text->gameObject->AddComponent<AdText>();
        AdBadge(strip->gameObject, {0, 1}, {0, 1}, {176, -14}, 0.6f);
        auto* action = Element("AdBannerAction", strip->gameObject, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {240, 104}, {-28, 4});
        // Reads the banner's current id at the tap. If the banner is gone by then, the Ref is
        // empty and so is the id.
        MakeAction(action, AddImage(action, UiSprite("button_secondary"), 64, 1.3f), [shown = Ref<HouseAdBanner>(&banner)] {
            return shown ? shown->adId : std::string();
        });
        auto* actionText = Element("AdBannerActionText", action->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-30, -24}, {0, 8});
        Shadow(AdLabel(actionText, "OPEN", 44, Color::White()));
    }
    // Skips the work when this ad is already on show. Two empty ids do not count as a match, so a
    // new view gets its content even when the banner has no id.
    if (view->adId == banner.adId && view->adId.size()) return;
    view->adId = banner.adId;
    const Creative& creative = CreativeFor(banner.adId);
    // Stores the new id in the label's AdText as well as showing it, so a later language change
    // translates the current headline.
    if (AdText* headline = view->headline.Get()) headline->SetEnglish(creative.banner);
    if (Image* preview = view->preview.Get()) preview->sprite = Sprite(std::string("BlockSkins/") + creative.skin + "/preview.svg");
}

}  // namespace bf
