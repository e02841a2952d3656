/*
 * Keeps one control in focus for keys and pads, moves it as actions arrive and draws the ring
 * round it. Nothing is cached between calls: CurrentScope picks the panel or screen on top, Stops
 * walks its objects for the controls that can take focus now, and Settle brings m_Focused into
 * line with that list before it is used. Actions come in through Handle, which calls Move, Step or
 * Press, and key moves end in FocusStop. Upkeep, in the input phase, updates the ring's rectangles
 * and glide, which Draw then reads through RingRect.
 */
#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/draw2d.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/locate.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"

namespace bf {
namespace {

// Grows by one at each enabling of a FocusScope, so the greatest Opened() belongs to the panel
// opened last; 0 means not opened yet.
unsigned long g_ScopesOpened = 0;

// Packs the generation above the index, so handles that share an index but differ in generation
// get different keys: generation 2, index 5 gives 0x200000005. Null gives 0, which Settle reads as
// "no scope before".
uint64_t KeyOf(const GameObject* obj) {
    if (!obj) return 0;
    const Handle h = obj->GetHandle();
    return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

Rect Lerp(const Rect& a, const Rect& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

Vector2 Centre(const Rect& r) { return r.Center(); }

// The comparisons are strict, so rectangles that only touch along an edge do not overlap; a
// control that ends exactly at the screen's edge counts as off it.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Screen pixels per picture pixel of the ring: it keeps its look with the canvas's scale.
float RingScale() {
    // The smaller ratio decides: 1080 x 1920 gives 1.1, 540 x 960 gives 0.55, and 2160 x 3840
    // would give 2.2 but is held at 1.6.
    const Vector2 screen = Display::PixelSize();
    return std::clamp(std::min(screen.x / 1080.f, screen.y / 1920.f) * 1.1f, 0.4f, 1.6f);
}

// What the order is made of: a stop, or the stops of a list, which go together wherever the list
// is (their order among themselves does not change as it scrolls).
struct Placed {
    std::vector<FocusSystem::Stop> stops;
    // For a list this is the list's own rectangle, not one round its stops, so scrolling does not
    // move the group in the order.
    Rect rect;
    int order = 0;
};

// In reading order: rows top to bottom (an item that shares a third of its height with the
// first of a row joins that row), each row left to right; a screen's explicit order first.
std::vector<FocusSystem::Stop> InReadingOrder(std::vector<Placed> items) {
    // Rows are cut from neighbours in this sequence, so the sort by order and top edge has to come
    // first. Being stable, it leaves full ties in the order of the tree walk.
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.rect.y < b.rect.y;
    });
    std::vector<FocusSystem::Stop> out;
    for (std::size_t i = 0; i < items.size();) {
        const Rect first = items[i].rect;
        // Each item is measured against the first of the row, not its neighbour, so a staircase of
        // items does not chain into one row. With a first item at y 100, height 90, and another at
        // y 150, height 60, they share 40, above 0.3 * 60 = 18, so they are one row. Items that
        // lie apart give a negative share and fail.
        auto sameRow = [&](const Placed& p) {
            const Rect& r = p.rect;
            const float shared = std::min(r.y + r.height, first.y + first.height) - std::max(r.y, first.y);
            return p.order == items[i].order && shared >= 0.3f * std::min(r.height, first.height);
        };
        std::size_t j = i + 1;
        while (j < items.size() && sameRow(items[j])) ++j;
        std::stable_sort(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(j),
                         [](const Placed& a, const Placed& b) { return a.rect.x < b.rect.x; });
        // A list's stops are copied in as one block, already ordered by the inner call in Stops.
        for (std::size_t k = i; k < j; ++k) out.insert(out.end(), items[k].stops.begin(), items[k].stops.end());
        i = j;
    }
    return out;
}

// Starts at the parent, so a scroll view does not find itself; of nested lists the innermost
// active one is returned.
ScrollView* ScrollViewAbove(GameObject* obj) {
    for (GameObject* o = obj ? obj->Parent() : nullptr; o; o = o->Parent())
        if (auto* s = o->GetComponent<ScrollView>(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace

// Enabling again takes a new number, so a reopened panel ranks above those opened in the meantime.
void FocusScope::OnEnable() { m_Opened = ++g_ScopesOpened; }

FocusSystem::FocusSystem() {
    Runtime& rt = Runtime::Current();
    rt.Service<UiSystem>();
    ActionInput& actions = rt.Service<ActionInput>();
    actions.AddHandler(this, ActionInput::kFocusPriority, [this](const ActionEvent& e) { return Handle(e); });
    // This subscription, not Handle, marks the keys as in use; Upkeep clears the mark at a pointer
    // press.
    actions.onAction.Subscribe(this, [this](const ActionEvent&) { m_KeysInUse = true; });
    rt.AddPhaseHook(FramePhase::Input, this, [this] { Upkeep(); });
    rt.Service<RenderSystem>().AddOverlay(this, 20, [this] { Draw(); });
}

FocusSystem::~FocusSystem() {
    // Every registration was made under `this` and its callback captures `this`, so all must go
    // before the object does. With no current runtime there are no services to ask.
    if (!Runtime::HasCurrent()) return;
    Runtime& rt = Runtime::Current();
    rt.RemovePhaseHooks(this);
    rt.Service<RenderSystem>().RemoveOverlays(this);
    ActionInput& actions = rt.Service<ActionInput>();
    actions.RemoveHandlers(this);
    actions.onAction.UnsubscribeAll(this);
}

// Erasing first keeps each owner in the list at most once, so repeated hides are undone by a
// single show. The ring returns only when every owner has let go.
void FocusSystem::HideRing(const void* owner, bool hide) {
    std::erase(m_Hiders, owner);
    if (hide) m_Hiders.push_back(owner);
}

// A UI rectangle wins; otherwise the object needs a main camera and a Focusable with both extents
// positive. The scale's sign is dropped, so a mirrored object keeps its size, and rotation is not
// taken into account.
std::optional<Rect> FocusSystem::ScreenRectOfStop(const GameObject& obj) {
    if (Rect r; ScreenRectOf(obj, r)) return r;
    const auto* f = obj.GetComponent<Focusable>();
    const Camera* cam = Camera::main;
    if (!f || !cam || f->worldSize.x <= 0 || f->worldSize.y <= 0) return std::nullopt;
    const Vector3 p = obj.transform.Position();
    const Vector3 scale = obj.transform.LossyScale();
    const Vector2 half{f->worldSize.x * std::fabs(scale.x) / 2, f->worldSize.y * std::fabs(scale.y) / 2};
    const Vector3 a = cam->WorldToScreenPoint({p.x - half.x, p.y - half.y, 0});
    const Vector3 b = cam->WorldToScreenPoint({p.x + half.x, p.y + half.y, 0});
    // Sorting the two corners keeps width and height from going negative whichever way the
    // screen's y runs.
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The order of the checks is the priority: a loading overlay leaves nothing in focus, then come
// panels in free slots, then the latest panel of the top screen, then that screen itself.
std::optional<FocusSystem::Scope> FocusSystem::CurrentScope() const {
    ScreenManager& sm = ScreenManager::Instance();
    if (sm.LoadingOverlay()) return std::nullopt;
    const UiSystem& ui = UiSystem::Current();
    Runtime& rt = Runtime::Current();
    // Panels anywhere: those above the whole stack (an ad) first, then the top screen's.
    const FocusScope* above = nullptr;
    std::vector<FocusScope*> panels;
    for (const auto& root : rt.Roots()) {
        if (!root->ActiveSelf()) continue;
        panels.clear();
        root->GetComponentsInChildren(panels);
        for (FocusScope* p : panels)
            if (p->IsActiveAndEnabled() && ui.SlotOf(*p->gameObject) == UiSystem::kFree &&
                (!above || p->Opened() > above->Opened()))
                above = p;
    }
    // The panel's object is both the key and the only root, so the stops come from its subtree
    // alone.
    if (above) return Scope{Ref<GameObject>(above->gameObject), {above->gameObject}, above};
    const auto& entries = sm.Entries();
    // Signed, because the walk down ends at -1 when there are no entries or all are hiding.
    // Skipping the hiding ones hands the focus to the screen below while the upper one is still
    // closing.
    int top = static_cast<int>(entries.size()) - 1;
    while (top >= 0 && entries[static_cast<std::size_t>(top)].phase == ScreenPhase::Hiding) --top;
    if (top < 0) return std::nullopt;
    const ScreenEntry& entry = entries[static_cast<std::size_t>(top)];
    Scope scope{entry.root, {}, nullptr};
    // A screen may own several root objects; all in its slot are gathered, so its stops can come
    // from any of them.
    for (const auto& root : rt.Roots())
        if (root->ActiveSelf() && ui.SlotOf(*root) == top) scope.roots.push_back(root.get());
    const FocusScope* panel = nullptr;
    for (GameObject* root : scope.roots) {
        panels.clear();
        root->GetComponentsInChildren(panels);
        for (FocusScope* p : panels)
            if (p->IsActiveAndEnabled() && (!panel || p->Opened() > panel->Opened())) panel = p;
    }
    if (panel) return Scope{Ref<GameObject>(panel->gameObject), {panel->gameObject}, panel};
    if (!scope.key) return std::nullopt;
    return scope;
}

// Only looks up the scope, so unlike Focused it never changes what is in focus.
bool FocusSystem::PanelOnTop() const {
    const auto scope = CurrentScope();
    return scope && scope->panel;
}

std::vector<FocusSystem::Stop> FocusSystem::Stops(const Scope& scope) const {
    const Vector2 screen = Display::PixelSize();
    const Rect onScreen{0, 0, screen.x, screen.y};
    // Gathers the stops under `obj` into `out`; a list's stops go in as one item.
    std::function<void(GameObject&, bool, std::vector<Placed>&)> walk = [&](GameObject& obj, bool scrolled,
                                                                            std::vector<Placed>& out) {
        // An inactive object ends the walk here, so nothing under it can be a stop.
        if (!obj.ActiveSelf()) return;
        // Another panel keeps its stops to itself.
        if (auto* p = obj.GetComponent<FocusScope>(); p && p->Enabled() && p != scope.panel) return;
        const auto* f = obj.GetComponent<Focusable>();
        const auto* widget = obj.GetComponent<Selectable>();
        const bool dim = scope.panel && &obj == scope.panel->gameObject;
        const int order = f ? f->order : 0;
        bool stop = false;
        // `skip` wins over everything, but only for the object itself: its children are still
        // walked. A widget is judged by its own state; `available` is asked only of objects
        // without one.
        if (f && f->skip) stop = false;
        else if (widget) stop = !dim && widget->IsActiveAndEnabled() && widget->IsInteractable();
        else if (f && (f->worldSize.x > 0 || f->onPress)) stop = f->IsActiveAndEnabled() && (!f->available || f->available());
        // Inside a list, stops scrolled out of view are kept, since the keys must be able to reach
        // them and FocusStop then scrolls them in. Elsewhere a stop has to overlap the screen.
        if (stop)
            if (auto r = ScreenRectOfStop(obj); r && r->width > 0 && r->height > 0 && (scrolled || Overlaps(*r, onScreen)))
                out.push_back({{Stop{&obj, *r, order}}, *r, order});
        const auto* scroll = obj.GetComponent<ScrollView>();
        if (!scroll || !scroll->IsActiveAndEnabled()) {
            for (std::size_t i = 0; i < obj.Children().size(); ++i) walk(*obj.Children()[i], scrolled, out);
            return;
        }
        // Gathered apart from `out` so the whole list takes one place in the order; a list inside
        // a list becomes one item of the outer one.
        std::vector<Placed> inside;
        for (std::size_t i = 0; i < obj.Children().size(); ++i) walk(*obj.Children()[i], true, inside);
        auto r = ScreenRectOfStop(obj);
        if (!r || r->width <= 0 || r->height <= 0) return;
        // A list with nothing to press in it (a page of text) is a stop of its own: the keys scroll it.
        if (inside.empty() && !stop) out.push_back({{Stop{&obj, *r, order}}, *r, order});
        else out.push_back({InReadingOrder(std::move(inside)), *r, order});
    };
    std::vector<Placed> items;
    for (GameObject* root : scope.roots) walk(*root, false, items);
    return InReadingOrder(std::move(items));
}

std::vector<GameObject*> FocusSystem::Order() {
    std::vector<GameObject*> out;
    if (auto scope = CurrentScope())
        for (const Stop& s : Stops(*scope)) out.push_back(s.obj);
    return out;
}

// Returns a member of `stops`, or null. `stops` must have been built from this same `scope`, as
// both the membership tests and m_FocusedIndex refer to it.
GameObject* FocusSystem::Settle(const Scope& scope, const std::vector<Stop>& stops) {
    const uint64_t key = KeyOf(scope.key.Get());
    auto has = [&](const GameObject* obj) {
        return std::any_of(stops.begin(), stops.end(), [&](const Stop& s) { return s.obj == obj; });
    };
    auto indexOf = [&](const GameObject* obj) {
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (stops[i].obj == obj) return static_cast<int>(i);
        return -1;
    };
    if (key != m_ScopeKey) {
        // Another dialog or panel on top: what it had before, else where it wants the focus.
        if (m_Focused && m_ScopeKey) m_Remembered[m_ScopeKey] = m_Focused;
        m_ScopeKey = key;
        m_Focused.Reset();
        m_Chosen = false;
        // The remembered control is taken back only if it is still a stop, and it counts as
        // chosen, so the initial-control search below does not override it.
        if (auto it = m_Remembered.find(key); it != m_Remembered.end() && has(it->second.Get()))
            m_Focused = it->second, m_Chosen = true;
        std::erase_if(m_Remembered, [](const auto& kv) { return !kv.second; });
        // A finished glide makes the ring appear at once in the new scope rather than slide over
        // from the old one.
        m_RingGlide = 1;
    }
    if (m_Focused && !has(m_Focused.Get())) m_Focused.Reset();
    if (!m_Chosen) {
        // Until the player moves it, the focus is where the screen wants it: the first of the
        // controls it names that is there (one that shows late, as an ad's close control, takes
        // it then), else the first in the order.
        std::vector<const GameObject*> wanted;
        // This collects active initial controls even when they are not stops now, such as a greyed
        // one. While any is named, the first stop is not used as a default, so the focus may stay
        // empty until a named one becomes a stop.
        for (GameObject* root : scope.roots) {
            std::vector<Focusable*> fs;
            root->GetComponentsInChildren(fs);
            for (Focusable* f : fs)
                if (f->initial && f->IsActiveAndEnabled()) wanted.push_back(f->gameObject);
        }
        GameObject* choice = nullptr;
        for (const Stop& s : stops)
            if (!choice && std::find(wanted.begin(), wanted.end(), s.obj) != wanted.end()) choice = s.obj;
        if (!choice && wanted.empty() && !m_Focused && !stops.empty()) choice = stops.front().obj;
        // Passing false leaves m_Chosen unset, so the search runs again at the next call and a
        // named control that appears later can still take the focus.
        if (choice && choice != m_Focused.Get()) FocusStop(choice, false);
    }
    // With five stops and the last in focus (index 4), losing it leaves four, and the clamp picks
    // index 3. Losing a middle one picks the stop that moved into its index.
    if (m_Chosen && !m_Focused && !stops.empty()) {
        // The focused control went or greyed out: the one that took its place.
        m_Focused = stops[static_cast<std::size_t>(std::clamp(m_FocusedIndex, 0, static_cast<int>(stops.size()) - 1))].obj;
    }
    if (const int i = indexOf(m_Focused.Get()); i >= 0) m_FocusedIndex = i;
    return m_Focused.Get();
}

// Not a plain getter: it rebuilds the stops and may move the focus.
GameObject* FocusSystem::Focused() {
    auto scope = CurrentScope();
    if (!scope) return nullptr;
    return Settle(*scope, Stops(*scope));
}

void FocusSystem::SetFocus(GameObject* obj) {
    Focused();  // the scope on top first, so the choice is made in it
    // Does not scroll a list to the object. If `obj` is null or not a stop, the next Settle passes
    // the focus to the stop at the last known index.
    FocusStop(obj, false);
    m_Chosen = true;
}

void FocusSystem::FocusStop(GameObject* obj, bool byKeys) {
    GameObject* old = m_Focused.Get();
    if (old == obj) return;
    // Leaving a text field ends its editing, so typing does not go on in a control that has lost
    // the focus.
    if (old)
        if (auto* field = old->GetComponent<TextInput>(); field && field->IsFocused()) field->EndEdit();
    if (old && ScreenRectOfStop(*old)) {
        // A move made during a glide starts between the two rectangles: at 0.5 from their
        // midpoint, at 1 from m_RingTo. At glide 0 only m_RingFrom is drawn, so the old m_RingTo
        // does not show before Upkeep replaces it.
        m_RingFrom = Lerp(m_RingFrom, m_RingTo, m_RingGlide);
        m_RingGlide = 0;
    } else {
        m_RingGlide = 1;
    }
    m_Focused = obj;
    if (byKeys) m_Chosen = true;
    // Only key moves scroll the list; a focus set by code or by Settle leaves the player's scroll
    // position alone.
    if (obj && byKeys)
        if (ScrollView* list = ScrollViewAbove(obj)) list->ScrollIntoView(*obj);
}

bool FocusSystem::Step(int by) {
    auto scope = CurrentScope();
    if (!scope) return false;
    const auto stops = Stops(*scope);
    GameObject* current = Settle(*scope, stops);
    if (stops.empty()) return false;
    int i = 0;
    for (std::size_t k = 0; k < stops.size(); ++k)
        if (stops[k].obj == current) i = static_cast<int>(k);
    const int n = static_cast<int>(stops.size());
    // Adding n before the second remainder handles steps back, as C++ keeps the sign: with n = 5,
    // from 0 by -1 gives (-1 + 5) % 5 = 4, the last stop.
    FocusStop(stops[static_cast<std::size_t>(((i + by) % n + n) % n)].obj, true);
    return true;
}

bool FocusSystem::Move(Action direction) {
    auto scope = CurrentScope();
    if (!scope) return false;
    const auto stops = Stops(*scope);
    GameObject* current = Settle(*scope, stops);
    if (!current) return false;
    // A focused slider takes the sideways keys; a page of text scrolls with the others.
    if (auto* slider = current->GetComponent<Slider>(); slider && (direction == Action::Left || direction == Action::Right)) {
        // A slider from 0 to 1 moves by 0.1 a key; one with whole numbers moves by 1.
        const float step = slider->wholeNumbers ? 1.f : (slider->maxValue - slider->minValue) / 10.f;
        slider->SetValue(slider->value + (direction == Action::Right ? step : -step));
        return true;
    }
    if (auto* page = current->GetComponent<ScrollView>(); page && (direction == Action::Up || direction == Action::Down)) {
        page->OnScroll({0, direction == Action::Up ? 1.f : -1.f}, PointerEventData{});
        return true;
    }
    const Stop* from = nullptr;
    for (const Stop& s : stops)
        if (s.obj == current) from = &s;
    if (!from) return false;
    const Vector2 c = Centre(from->rect);
    const Vector2 dir = direction == Action::Up     ? Vector2{0, -1}
                        : direction == Action::Down ? Vector2{0, 1}
                        : direction == Action::Left ? Vector2{-1, 0}
                                                    : Vector2{1, 0};
    // The nearest stop that way, a sideways offset counting double; none: the next in order.
    const Stop* best = nullptr;
    float bestScore = 0;
    for (const Stop& s : stops) {
        if (s.obj == current) continue;
        const Vector2 d = Centre(s.rect) - c;
        // `along` is the distance in the key's direction and `across` the offset to its side, both
        // in screen pixels between centres. Stops less than one pixel ahead are passed over, which
        // rules out those level with or behind the current one.
        const float along = d.x * dir.x + d.y * dir.y;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along < 1) continue;
        // Going down, a stop 100 ahead and 60 aside scores 220, so one 200 straight ahead, at 200,
        // wins.
        const float score = along + 2 * across;
        if (!best || score < bestScore) best = &s, bestScore = score;
    }
    // Step wraps round, so Down with nothing below the last stop goes to the first.
    if (!best) return Step(direction == Action::Down || direction == Action::Right ? 1 : -1);
    FocusStop(best->obj, true);
    return true;
}

bool FocusSystem::Press() {
    GameObject* obj = Focused();
    if (!obj) return false;
    // onPress comes before any widget on the same object and replaces its own press. Controls with
    // neither, such as a slider, return false.
    if (auto* f = obj->GetComponent<Focusable>(); f && f->onPress) {
        f->onPress();
        return true;
    }
    if (auto* button = obj->GetComponent<Button>()) button->Click();
    else if (auto* toggle = obj->GetComponent<Toggle>(); toggle && toggle->IsInteractable()) toggle->SetIsOn(!toggle->isOn);
    else if (auto* field = obj->GetComponent<TextInput>(); field && field->IsInteractable()) field->Focus();
    else return false;
    return true;
}

// m_RingSeen changes only in Upkeep, so until the ring has shown, the move and press keys just
// settle the focus and count as handled if there is one. Back works regardless.
bool FocusSystem::Handle(const ActionEvent& e) {
    // The first key after the pointer only shows where the focus is.
    const bool shown = m_RingSeen;
    switch (e.action) {
        case Action::Back: ScreenManager::Instance().HandleBackKey(); return true;
        case Action::Up:
        case Action::Down:
        case Action::Left:
        case Action::Right: return shown ? Move(e.action) : Focused() != nullptr;
        case Action::Next: return shown ? Step(1) : Focused() != nullptr;
        case Action::Previous: return shown ? Step(-1) : Focused() != nullptr;
        case Action::Press: return shown ? Press() : Focused() != nullptr;
        default: return false;
    }
}

void FocusSystem::Upkeep() {
    // Has to come before the rest, so that a pointer press hides the ring in this same frame and
    // the next key shows it again before acting.
    if (InputSystem::Current().pressedThisFrame) m_KeysInUse = false, m_RingSeen = false;
    if (!m_KeysInUse) return;
    GameObject* focused = Focused();
    if (!focused) return;
    // While an owner hides the ring it does not count as seen.
    if (RingShown()) m_RingSeen = true;
    // Read again each frame so the ring follows a control that moves or scrolls. With no glide
    // under way both ends move together; during one, only the target does.
    if (auto r = ScreenRectOfStop(*focused)) {
        if (m_RingGlide >= 1) m_RingFrom = *r;
        m_RingTo = *r;
    }
    // Unscaled time keeps the glide running when game time is stopped. At 60 frames a second each
    // frame adds about 0.14, so it ends in eight.
    if (m_RingGlide < 1) m_RingGlide = std::min(1.f, m_RingGlide + Time::UnscaledDeltaTime() / kGlideSeconds);
}

std::optional<Rect> FocusSystem::RingRect() const {
    if (!RingShown() || !m_Focused) return std::nullopt;
    // Fast at first, then slowing: halfway through the time (0.5) the ring has covered 0.75 of the
    // way.
    const float t = 1 - (1 - m_RingGlide) * (1 - m_RingGlide);  // eases out
    const Rect r = Lerp(m_RingFrom, m_RingTo, t);
    // The ring's dark edge hugs the control: its inner edge is 20 picture pixels in.
    const float grow = 18 * RingScale();
    return Rect{r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
}

void FocusSystem::Draw() {
    const auto ring = RingRect();
    if (!ring) return;
    // Built at the first draw that shows a ring and kept for later ones.
    static const Sprite picture = [] {
        Sprite s(ui::UiSprite("focus_ring"));
        s.border = {48, 48, 48, 48};
        return s;
    }();
    const float k = RingScale();
    // Picture space is y up; the screen's is y down.
    const Affine2D toScreen{1, 0, 0, -1, 0, 0};
    // The y range is negated to suit the flip: a ring at y 100, height 50, becomes -150 to -100
    // here, and toScreen turns that back into 100 to 150.
    const Rect local{ring->x, -(ring->y + ring->height), ring->width, ring->height};
    // The drawn border scales with k while the picture's stays 48, so the corners keep their shape
    // whatever the control's size; at k = 1.1 they take 52.8 pixels.
    const SpriteBorder border{48 * k, 48 * k, 48 * k, 48 * k};
    Draw2D::SpriteSliced(picture, toScreen, local, border, k, DrawStyle{});
}

}  // namespace bf
