/*
 * Turns queued pointer and wheel events into calls on game objects, once a frame in the input
 * phase. Process plays the events in order through Press and Release, while a move just stores the
 * position; then it delivers the wheel and lets Drag report the frame's movement once. Press keeps
 * its target in pressTarget, so drags and the release reach that object wherever the pointer has
 * gone. Handlers may destroy objects or change the press, so targets are read again after a
 * dispatch before further use.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <tuple>

#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderer2d.h"

namespace bf {
namespace {

// Drawing order of a collider's object: its own renderer, else the highest of its children's
// that are drawn (a hidden glow does not lift a piece).
std::tuple<int, int, int, unsigned long> DrawKey(const GameObject& obj) {
    // The leading 1 ranks anything drawn above the all-zero key of an object with no renderer,
    // even when its sorting layer is negative.
    if (auto* r = obj.GetComponent<Renderer2D>()) return {1, r->sortingLayer, r->sortingOrder, r->Submission()};
    std::vector<Renderer2D*> rs;
    obj.GetComponentsInChildren(rs);
    std::erase_if(rs, [](const Renderer2D* r) { return !r->visible; });
    std::tuple<int, int, int, unsigned long> best{0, 0, 0, 0};
    for (Renderer2D* r : rs) best = std::max(best, std::tuple<int, int, int, unsigned long>{1, r->sortingLayer, r->sortingOrder, r->Submission()});
    return best;
}

}  // namespace

InputSystem::InputSystem() {
    Runtime::Current().AddPhaseHook(FramePhase::Input, this, [this] { Process(); });
    Display::OnPointer().Subscribe(this, [this](const PointerEvent& e) { Queue(e); });
    Display::OnWheel().Subscribe(this, [this](Vector2 d) { QueueWheel(d); });
}

InputSystem::~InputSystem() {
    Display::OnPointer().UnsubscribeAll(this);
    Display::OnWheel().UnsubscribeAll(this);
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

void InputSystem::SetUiRaycaster(const void* owner, std::function<UiHit(Vector2)> raycaster) {
    m_UiOwner = owner;
    m_UiRaycaster = std::move(raycaster);
}

void InputSystem::SetWorldFilter(const void* owner, std::function<bool(const GameObject&)> filter) {
    m_FilterOwner = owner;
    m_WorldFilter = std::move(filter);
}

void InputSystem::ClearHooks(const void* owner) {
    // Cleared only while the caller still owns the hook: if A set it and B replaced it, A going
    // away later leaves B's in place.
    if (m_UiOwner == owner) m_UiRaycaster = nullptr, m_UiOwner = nullptr;
    if (m_FilterOwner == owner) m_WorldFilter = nullptr, m_FilterOwner = nullptr;
}

GameObject* InputSystem::WorldTargetAt(Vector2 screen) const {
    const Camera* cam = Camera::main;
    if (!cam) return nullptr;
    const Vector2 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    std::vector<Collider2D*> hits = Physics2D::OverlapPointAll(world, cam->eventMask);
    std::vector<std::pair<std::tuple<int, int, int, unsigned long>, GameObject*>> candidates;
    for (Collider2D* c : hits) {
        GameObject* target = HandlerObject<IPointerHandler>(c->gameObject);
        if (!target) continue;
        // The filter and the drawing key look at the object with the collider, though the press
        // goes to the handler object found for it.
        if (m_WorldFilter && !m_WorldFilter(*c->gameObject)) continue;
        auto key = DrawKey(*c->gameObject);
        // The last part only breaks ties, since tuples compare from the left: layer 0, order 5
        // beats layer 0, order 3 however new the latter is.
        std::get<3>(key) = std::max(std::get<3>(key), c->Sequence());
        candidates.emplace_back(key, target);
    }
    if (candidates.empty()) return nullptr;
    // Topmost drawn wins; among equals the newest.
    auto best = std::max_element(candidates.begin(), candidates.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
    return best->second;
}

PressLanding InputSystem::LandingAt(Vector2 screen) const {
    if (m_UiRaycaster) {
        const UiHit hit = m_UiRaycaster(screen);
        // A UI target hides the world behind it even when nothing there handles pointers; the
        // handler is then null.
        if (hit.target) return {hit.target, HandlerObject<IPointerHandler>(hit.target), false};
        if (hit.blocksWorld) return {nullptr, nullptr, true};
    }
    GameObject* world = WorldTargetAt(screen);
    return {world, world, false};
}

PointerEventData InputSystem::Data() const {
    PointerEventData d;
    d.position = position;
    d.pressPosition = m_PressPosition;
    // Movement since the end of the last Process. Press moves m_LastPosition to the press point,
    // so a new press starts with a delta of zero.
    d.delta = position - m_LastPosition;
    d.worldPosition = Camera::main ? Camera::main->ScreenToWorldPoint({position.x, position.y, 0}) : Vector3(position);
    d.worldPosition.z = 0;
    d.pointerPress = pressTarget.Get();
    d.dragging = m_Dragging;
    d.device = m_Device;
    return d;
}

void InputSystem::Press(Vector2 p, PointerDevice device) {
    if (down) Release(p);  // a lost release (focus change) ends the old press first
    m_Device = device;
    position = p;
    m_LastPosition = p;
    m_PressPosition = p;
    down = true;
    pressedThisFrame = true;
    m_Dragging = false;
    m_ClickEligible = true;
    pressTarget = TargetAt(p);
    // An ancestor that captures drags can claim the press at once. The original target then gets
    // no pointer down, as pressTarget is read afresh below.
    if (GameObject* t = pressTarget.Get())
        if (GameObject* capture = HandlerObject<IDragCapture>(t->Parent()))
            for (IDragCapture* c : HandlersOn<IDragCapture>(*capture))
                if (c->CatchesPress()) pressTarget = capture;
    if (GameObject* t = pressTarget.Get()) {
        const PointerEventData d = Data();
        Dispatch<IPointerHandler>(*t, [&](IPointerHandler& h) { h.OnPointerDown(d); });
    }
}

void InputSystem::Release(Vector2 p) {
    if (!down) return;
    position = p;
    down = false;
    releasedThisFrame = true;
    Ref<GameObject> target = pressTarget;
    // Cleared before the handlers run, so they already see the press as over; that is why
    // pointerPress is filled in by hand below.
    pressTarget.Reset();
    GameObject* t = target.Get();
    if (!t) return;
    PointerEventData d = Data();
    d.pointerPress = t;
    Dispatch<IPointerHandler>(*t, [&](IPointerHandler& h) { h.OnPointerUp(d); });
    if (!m_ClickEligible) return;
    t = target.Get();
    // A click needs the release to land on the pressed object, not to stay near the press point.
    // The target is looked up after OnPointerUp, which may have changed what lies there.
    if (t && TargetAt(p) == t) Dispatch<IPointerHandler>(*t, [&](IPointerHandler& h) { h.OnPointerClick(d); });
}

void InputSystem::Drag() {
    GameObject* t = pressTarget.Get();
    if (!down || !t) return;
    // Measured from the press point, so slow movement adds up over frames. Once set, m_Dragging
    // stays until the next press, and the pointer up and click data still show that it was a drag.
    if (!m_Dragging && Vector2::Distance(position, m_PressPosition) >= Pointer::kDragThreshold) {
        m_Dragging = true;
        auto handlers = HandlersOn<IPointerHandler>(*t);
        const bool anyDrags = std::any_of(handlers.begin(), handlers.end(), [](auto* h) { return h->HandlesDrag(); });
        if (!anyDrags) {
            // A drag that starts on a button scrolls the list it is in instead.
            if (GameObject* capture = HandlerObject<IDragCapture>(t->Parent())) {
                // Taken before the handover, so both the pointer up and BeginCapturedDrag see the
                // original target as pointerPress. The pointer up ends the button's pressed state,
                // and the click is ruled out.
                const PointerEventData d = Data();
                Ref<GameObject> captureRef = capture;
                Dispatch<IPointerHandler>(*t, [&](IPointerHandler& h) { h.OnPointerUp(d); });
                m_ClickEligible = false;
                capture = captureRef.Get();
                if (!capture) return;
                pressTarget = capture;
                Dispatch<IDragCapture>(*capture, [&](IDragCapture& c) { c.BeginCapturedDrag(d); });
                // BeginCapturedDrag may have changed or ended the press.
                t = pressTarget.Get();
                if (!t) return;
            }
        }
    }
    // Sent in each frame while the target is held, even below the threshold or without movement;
    // handlers tell a real drag by the dragging flag.
    const PointerEventData d = Data();
    Dispatch<IPointerHandler>(*t, [&](IPointerHandler& h) { h.OnDrag(d); });
}

void InputSystem::Process() {
    // The flags last from one Process to the next, so code later in the frame can read them.
    pressedThisFrame = releasedThisFrame = false;
    // Taken out first, so events that handlers inject wait for the next frame.
    auto queue = std::move(m_Queue);
    m_Queue.clear();
    for (const PointerEvent& e : queue) {
        switch (e.action) {
            case PointerAction::Press: Press(e.screenPos, e.device); break;
            case PointerAction::Release: Release(e.screenPos); break;
            case PointerAction::Move: position = e.screenPos; break;
        }
    }
    auto wheel = std::move(m_Wheel);
    m_Wheel.clear();
    for (Vector2 delta : wheel) {
        GameObject* over = nullptr;
        // Looked up again for each step, at the frame's final position, because a scroll may move
        // what lies there. Without a scroll handler in the UI the step is dropped.
        if (m_UiRaycaster) over = HandlerObject<IScrollHandler>(m_UiRaycaster(position).target);
        if (over) {
            const PointerEventData d = Data();
            Dispatch<IScrollHandler>(*over, [&](IScrollHandler& h) { h.OnScroll(delta, d); });
        }
    }
    Drag();
    // Must follow Drag, which needs the old value for its delta.
    m_LastPosition = position;
    Input::mousePosition = Vector3(position.x, position.y, 0);
}

// ---- Static access --------------------------------------------------------------------------

void Pointer::Inject(PointerEvent event) { InputSystem::Current().Queue(event); }
void Pointer::InjectWheel(Vector2 delta) { InputSystem::Current().QueueWheel(delta); }
Vector2 Pointer::Position() { return InputSystem::Current().position; }
bool Pointer::IsDown() { return InputSystem::Current().down; }
GameObject* Pointer::PressTarget() { return InputSystem::Current().pressTarget.Get(); }

// Only button 0 exists here. After a press and release within one frame this is false, while the
// Down and Up queries are both true.
bool Input::GetMouseButton(int button) { return button == 0 && InputSystem::Current().down; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && InputSystem::Current().pressedThisFrame; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && InputSystem::Current().releasedThisFrame; }

}  // namespace bf
