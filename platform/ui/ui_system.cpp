/*
 * Lays out, draws and ray-casts the canvases registered with one runtime. The constructor hooks it
 * in: layout is synced in the input phase and again just before drawing, and the input system asks
 * Raycast and WorldAllowed who may take the pointer. Ordered gives drawing and ray casts the same
 * canvas order, which drawing follows forwards and Raycast backwards. Within a canvas both walk
 * parents before children, so the element drawn last is the one that takes a press.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/render/renderer2d.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"

namespace bf {
namespace {

// A scroll view cuts off its children as a mask does, both in drawing and in hit tests.
bool Clips(const GameObject& obj) { return obj.GetComponent<RectMask>() || obj.GetComponent<ScrollView>(); }

// The upright box around the four mapped corners. For a rotated rectangle it is larger than the
// shape itself: a 100 by 100 square turned by 45 degrees gives about 141 by 141.
Rect ScreenBounds(const Affine2D& m, Rect r) {
    const Vector2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                            m.Apply({r.x, r.y + r.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Below this scale of its own a control is not drawn to be seen, and takes no press.
constexpr float kShownScale = 0.05f;

// Top-down, each element given its parent's size, so no element asks up its chain of parents.
void SyncTree(GameObject& obj, const RectTransform* parent, Vector2 parentSize) {
    // An inactive branch is skipped whole and keeps its last layout until a sync finds it active.
    if (!obj.ActiveSelf()) return;
    RectTransform* rt = obj.GetComponent<RectTransform>();
    const Vector2 size = rt ? rt->SyncWithin(parent, parentSize) : Vector2{};
    for (auto& child : obj.Children()) SyncTree(*child, rt, size);
}

// The walk may start at an object that has a parent element, so that parent's size is fetched here
// once.
void SyncTree(GameObject& root) {
    const RectTransform* parent = root.Parent() ? root.Parent()->GetComponent<RectTransform>() : nullptr;
    SyncTree(root, parent, parent ? parent->Size() : Vector2{});
}

}  // namespace

// The first two entries are where the local x axis goes, the next two the y axis, the last two the
// offset. With scale (2, 3) and a rotation of 90 degrees they are about (0, 2) and (-3, 0).
// Without rotation the sine and cosine are skipped.
Affine2D LocalAffine(const Transform& t) {
    const Vector3 sc = t.localScale, p = t.localPosition;
    if (t.localRotation == 0) return {sc.x, 0, 0, sc.y, p.x, p.y};
    const float r = t.localRotation * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {c * sc.x, s * sc.x, -s * sc.y, c * sc.y, p.x, p.y};
}

// Every hook is registered under `this`, which is how the destructor takes them back. The second
// sync, in the first overlay, picks up moves made after the input phase, so the screen canvases
// must stay behind it.
UiSystem::UiSystem() {
    Runtime& rt = Runtime::Current();
    rt.AddPhaseHook(FramePhase::Input, this, [this] { SyncLayout(); });
    auto& input = rt.Service<InputSystem>();
    input.SetUiRaycaster(this, [this](Vector2 p) { return Raycast(p); });
    input.SetWorldFilter(this, [this](const GameObject& o) { return WorldAllowed(o); });
    auto& render = rt.Service<RenderSystem>();
    render.AddOverlay(this, 0, [this] {
        SyncLayout();
        DrawWorldCanvases();
    });
    render.AddOverlay(this, 10, [this] { DrawScreenCanvases(); });
}

UiSystem::~UiSystem() {
    if (!Runtime::HasCurrent()) return;
    Runtime& rt = Runtime::Current();
    rt.RemovePhaseHooks(this);
    rt.Service<InputSystem>().ClearHooks(this);
    rt.Service<RenderSystem>().RemoveOverlays(this);
}

// Adding a canvas twice keeps one entry, so it is drawn once. The list holds plain pointers: a
// canvas must be removed before it goes away.
void UiSystem::Add(Canvas& c) {
    if (std::find(m_Canvases.begin(), m_Canvases.end(), &c) == m_Canvases.end()) m_Canvases.push_back(&c);
}

void UiSystem::Remove(Canvas& c) { std::erase(m_Canvases, &c); }

void UiSystem::SyncLayout() {
    // A copy is walked, so a canvas added or removed during the sync does not upset the loop.
    // Nested canvases are reached through their root's tree.
    auto canvases = m_Canvases;
    for (Canvas* c : canvases)
        if (c->IsRoot()) SyncTree(*c->gameObject);
}

void UiSystem::SyncTreeOf(const GameObject& obj) {
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    Canvas* root = rt ? rt->RootCanvas() : nullptr;
    if (root) SyncTree(*root->gameObject);
}

// An object belongs to a stack entry when its root is the entry's root, or when its root is not
// persistent and shares the entry's scene; the first match wins. kFree and kLoading are above a
// million, far over a stack index, so plain comparison of slots gives the drawing order.
int UiSystem::SlotOf(const GameObject& obj) const {
    GameObject* root = const_cast<GameObject&>(obj).Root();
    auto& sm = ScreenManager::Instance();
    if (sm.LoadingOverlay() == root) return kLoading;
    const auto& entries = sm.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].root.Get() == root || (!root->Persistent() && root->SceneId() == entries[i].sceneId)) return static_cast<int>(i);
    return kFree;
}

int UiSystem::TopDialogSlot() const {
    const auto& entries = ScreenManager::Instance().Entries();
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].isDialog) return static_cast<int>(i);
    return -1;
}

std::vector<Canvas*> UiSystem::Ordered(bool world) const {
    std::vector<std::pair<std::tuple<int, int, unsigned long>, Canvas*>> list;
    for (Canvas* c : m_Canvases) {
        if (!c->IsRoot() || (c->renderMode == CanvasRenderMode::WorldSpace) != world) continue;
        // Compared in this order: slot, sorting order, submission. A canvas in slot 1 with sorting
        // order 0 is thus above one in slot 0 with order 50. World canvases share slot 0, which
        // leaves the other two to decide.
        list.push_back({{world ? 0 : SlotOf(*c->gameObject), c->sortingOrder, c->Submission()}, c});
    }
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    for (auto& [k, c] : list) out.push_back(c);
    return out;
}

// The map and context are passed by value: what an element changes reaches its children but not
// its siblings.
void UiSystem::DrawTree(GameObject& obj, Affine2D m, UiDrawContext ctx) {
    if (!obj.ActiveSelf()) return;
    if (auto* g = obj.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its
        // parents starts again from 1, and a nearly invisible one ends the walk for its whole
        // branch.
        ctx.alpha = (g->ignoreParentGroups ? 1 : ctx.alpha) * Clamp01(g->alpha);
        if (ctx.alpha <= 0.002f) return;
    }
    if (auto* s = obj.GetComponent<Selectable>(); s && s->Enabled()) {
        const UiVisual v = s->Visual();
        if (v.scale != 1) m = m * Affine2D::Scaling(v.scale, v.scale);  // about the pivot
        ctx.tint = {ctx.tint.r * v.tint.r, ctx.tint.g * v.tint.g, ctx.tint.b * v.tint.b, ctx.tint.a * v.tint.a};
        ctx.grayscale = std::max(ctx.grayscale, v.grayscale);
        ctx.alpha *= v.alpha;
    }
    ctx.toScreen = m;
    for (auto& c : obj.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) g->DrawUi(ctx);
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    const bool clip = rt && Clips(obj);
    // The clip starts after the element's own graphics are drawn, so it cuts only the children.
    // Each push needs its pop below, so no return may come between them.
    if (clip) Draw2D::PushClip(ScreenBounds(m, rt->LocalRect()));
    for (size_t i = 0; i < obj.Children().size(); ++i) {
        GameObject& child = *obj.Children()[i];
        DrawTree(child, m * LocalAffine(child.transform), ctx);
    }
    if (clip) Draw2D::PopClip();
}

void UiSystem::DrawWorldCanvases() {
    if (!Camera::main) return;
    for (Canvas* c : Ordered(true)) {
        if (!c->IsActiveAndEnabled()) continue;
        UiDrawContext ctx;
        ctx.pixelsPerUnit = c->PixelsPerUnit();
        DrawTree(*c->gameObject, c->WorldToScreen() * Affine2D::FromTransform(c->transform()), ctx);
    }
}

void UiSystem::DrawScreenCanvases() {
    const auto canvases = Ordered(false);
    const auto& entries = ScreenManager::Instance().Entries();
    size_t next = 0;
    // Draws what is left up to and including the slot. `next` only moves forward, so no canvas is
    // drawn twice.
    auto drawSlot = [&](int slot) {
        while (next < canvases.size() && SlotOf(*canvases[next]->gameObject) <= slot) {
            Canvas* c = canvases[next++];
            if (!c->IsActiveAndEnabled()) continue;
            c->FitToScreen();
            UiDrawContext ctx;
            ctx.pixelsPerUnit = c->PixelsPerUnit();
            DrawTree(*c->gameObject, c->WorldToScreen() * Affine2D::FromTransform(c->transform()), ctx);
        }
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].isDialog) {
            // With a screen at 0 and a dialog at 1, what lies below the dialog is finished first,
            // then the dim covers it, then the dialog's own canvases follow.
            drawSlot(static_cast<int>(i) - 1);
            Draw2D::FillScreen(entries[i].dim);
        }
        drawSlot(static_cast<int>(i));
    }
    drawSlot(kFree);
    drawSlot(kLoading);
}

void UiSystem::RaycastTree(GameObject& obj, Affine2D m, Vector2 p, bool blocked, GameObject*& hit) const {
    if (!obj.ActiveSelf()) return;
    // Once set, `blocked` holds for the whole branch; a group further down cannot lift it.
    if (auto* g = obj.GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts) blocked = true;
    // A control is hit over its whole place as soon as it shows at all: its own scale is how it
    // is drawn this moment (a pop-in, a breath), not where the player aims.
    Affine2D hitMap = m;
    if (auto* s = obj.GetComponent<Selectable>(); s && s->Enabled()) {
        // The map already holds the element's own scale, so dividing by it cancels it. At an own
        // scale of 0.5 with a visual scale of 1 the factor is 2, and the control is hit at full
        // size. The children keep the map as drawn.
        const Vector3 own = obj.transform.localScale;
        const float scale = s->Visual().scale;
        if (std::fabs(own.x) > kShownScale && std::fabs(own.y) > kShownScale)
            hitMap = m * Affine2D::Scaling(scale / own.x, scale / own.y);
        if (scale != 1) m = m * Affine2D::Scaling(scale, scale);
    }
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    if (rt && Clips(obj) && !ScreenBounds(m, rt->LocalRect()).Contains(p)) return;
    const auto* scroll = rt ? obj.GetComponent<ScrollView>() : nullptr;
    const bool scrolls = scroll && scroll->Enabled();
    // Most elements hold neither a scroll view nor a graphic: no point to map for them.
    if (!blocked && rt && (scrolls || obj.GetComponent<Graphic>()) && hitMap.Invertible()) {
        const Vector2 local = hitMap.Inverse().Apply(p);
        // A scroll view takes the pointer over its whole rectangle: a press between its items
        // drags it, the wheel there scrolls it.
        if (scrolls && rt->LocalRect().Contains(local)) hit = &obj;
        for (auto& c : obj.Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->IsActiveAndEnabled() && g->HitTest(local)) {
                hit = &obj;  // later in drawing order = on top
                break;
            }
    }
    for (size_t i = 0; i < obj.Children().size(); ++i) {
        GameObject& child = *obj.Children()[i];
        RaycastTree(child, m * LocalAffine(child.transform), p, blocked, hit);
    }
}

GameObject* UiSystem::RaycastCanvas(const Canvas& c, Vector2 p) const {
    if (!c.IsActiveAndEnabled()) return nullptr;
    GameObject* hit = nullptr;
    RaycastTree(*c.gameObject, c.WorldToScreen() * Affine2D::FromTransform(c.transform()), p, false, hit);
    return hit;
}

UiHit UiSystem::Raycast(Vector2 p) const {
    const auto canvases = Ordered(false);
    const bool loading = ScreenManager::Instance().LoadingOverlay() != nullptr;
    const int topDialog = TopDialogSlot();
    // Topmost canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const int slot = SlotOf(*(*it)->gameObject);
        // Canvases come from the top down, so the first one under the loading overlay or the top
        // dialog ends the search. Free canvases have a higher slot than a dialog and still take
        // presses over it, but not during loading.
        if (loading && slot != kLoading) return {nullptr, true};
        if (topDialog >= 0 && slot < topDialog) return {nullptr, true};
        if (GameObject* hit = RaycastCanvas(**it, p)) return {hit, true};
    }
    // Reached when no canvas lay below the dialog or overlay to end the loop; world canvases are
    // shut off all the same.
    if (loading || topDialog >= 0) return {nullptr, true};
    auto world = Ordered(true);
    for (auto it = world.rbegin(); it != world.rend(); ++it)
        if ((*it)->eventCamera)
            if (GameObject* hit = RaycastCanvas(**it, p)) return {hit, true};
    return {};
}

bool UiSystem::WorldAllowed(const GameObject& obj) const {
    if (ScreenManager::Instance().LoadingOverlay()) return false;
    const int topDialog = TopDialogSlot();
    if (topDialog < 0) return true;
    const int slot = SlotOf(obj);
    // kFree would pass the comparison, so it is ruled out by name: a world object of no screen
    // takes no pointer under a dialog.
    return slot != kFree && slot >= topDialog;
}

}  // namespace bf
