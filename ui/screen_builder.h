// The game's look for code-made screens, over the layout builders of platform/ui: its colours,
// glossy 9-slice buttons with their caption and tap sound, round picture buttons, the full-screen
// backdrop, dialog panels with their title band, and the show/hide animations they carry (on
// real time, so they also animate over a paused game). Every screen and dialog builds on these.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/focus.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "services/localisation/localized_components.h"
#include "ui/mg_anim.h"

namespace bf::ui {

inline const Color kInk = Color::Hex(0x1d1246);
inline const Color kPanelText = Color::Hex(0x2a1f5c);
inline const Color kGold = Color::Hex(0xffc93a);
inline const Color kCream = Color::Hex(0xfff3b0);

struct ButtonParts {
    Button* button = nullptr;
    Label* caption = nullptr;
};

// Shows the table text of `id` on the label in the player's language, now and after every change
// of language; with `param` the text is a format with it in place of {0}. (Labels shrink a text
// too long for their box.) The one way code sets a text the player reads; numbers need none.
LocalizedRichText* Localize(Label* label, const std::string& id);
LocalizedRichText* Localize(Label* label, const std::string& id, int param);
// A label whose authored text never changes, shown in the player's language ("Loading..."); never
// Localize one of these (its text has its own component).
Label* AddText(RectTransform* rt, const std::string& text, float size, Color color = Color::White(), bool rich = false);

// A glossy button (button_primary, button_secondary, button_blue, button_grey); the caption is
// rich text, so it may carry a picture ("Watch <sprite="ads" index=0>"); it is localised
// (change it with Localize).
ButtonParts AddButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 position,
                      const std::string& caption, float fontSize, std::function<void()> onClick);
// A round picture button (pause, home, settings, close, play, shop).
Button* AddRoundButton(GameObject* parent, const std::string& name, const std::string& sprite, float size, Vector2 anchor,
                       Vector2 position, std::function<void()> onClick);

// The background picture over the whole screen, keeping its shape (cropped, never stretched);
// it takes the taps that reach it, so nothing below a full screen is pressed through it.
Image* AddBackdrop(GameObject& root, const std::string& name = "Background");

// The title in the header band of a panel: one style for every dialog, in capitals (the table's
// id is the capitalised text); SetPanelTitle changes it.
Label* AddPanelTitle(GameObject* panel, const std::string& text);
void SetPanelTitle(Label* title, const std::string& text);
std::string PanelTitleText(const std::string& text);

struct DialogPanel {
    RectTransform* rect = nullptr;
    Label* title = nullptr;  // none for an empty title
    MgObject* anim = nullptr;
};
// A panel picture (none for an empty `sprite`: a plain group) centred on the root at
// `position`, with `title` in its header band, hidden until its fade-and-rise is shown.
DialogPanel AddDialogPanel(GameObject* root, const std::string& name, Vector2 size, const std::string& title, Vector2 position = {0, 0},
                           const std::string& sprite = "panel");

// A card over a screen (a list, a preview) that holds the keys' focus while it is shown: a dim over
// everything, which takes every tap (and closes the card through `onDimTap` when given), and a
// titled panel in the middle. Starts hidden.
struct OverlayCard {
    GameObject* root = nullptr;  // the dim; SetActive shows and hides the card
    GameObject* card = nullptr;  // the panel, named `name` + "Panel"
};
OverlayCard AddOverlayCard(GameObject& screen, const std::string& name, Vector2 size, const std::string& title,
                           std::function<void()> onDimTap = {});

// A fade animation on the element (starts hidden).
MgObject* AddFade(RectTransform* rt, float seconds);
// A pop (scale from 0) on the element, on game time.
MgObject* AddPop(RectTransform* rt, float seconds);

// Every element animation under `root` shows, one after another `stagger` seconds apart, and
// waits until the last has ended (real time).
Routine ShowAll(Ref<GameObject> root, float stagger = 0);
// Every element animation under `root` hides; waits the longest.
Routine HideAll(Ref<GameObject> root);

}  // namespace bf::ui
