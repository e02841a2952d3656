/*
 * Behaviour of the interactive controls and the progress bar. Pointer handlers feed setters that
 * clamp or trim the value, bring the visible parts in step and notify listeners only when the
 * value really changed. A scroll view moves its content directly during a drag, while wheel steps,
 * glides and the spring back are played out in LateUpdate. Text fields share one focus reference,
 * so starting to edit one ends the edit of another.
 */
#include "platform/ui/widgets.h"

#include <cmath>

#include "platform/render/display.h"
#include "platform/render/rich_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/on_screen_keyboard.h"

namespace bf {

// ---- Selectable -----------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    // Walks up from the control itself. A group's own flag is read before ignoreParentGroups ends
    // the walk, so such a group can still forbid its own content.
    if (!interactable) return false;
    for (GameObject* o = gameObject; o; o = o->Parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

UiVisual Selectable::Visual() const {
    // Tested before the press, so a control that is disabled while held looks disabled, not
    // pressed.
    if (!IsInteractable()) return {1, Color::White(), disabledGrayscale, disabledAlpha};
    if (m_Pressed) return {pressedScale, Color{pressedDarken, pressedDarken, pressedDarken, 1}, 0, 1};
    return {};
}

// A press that starts while the control is not interactable stays unpressed, even if the control
// is enabled before the release.
void Selectable::OnPointerDown(const PointerEventData&) { m_Pressed = IsInteractable(); }
void Selectable::OnPointerUp(const PointerEventData&) { m_Pressed = false; }

// ---- Button ---------------------------------------------------------------------------------

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

// ---- Toggle ---------------------------------------------------------------------------------

void Toggle::SetIsOnWithoutNotify(bool value) {
    // The graphics are applied even for an unchanged value, so this also brings them in step after
    // `isOn` was set directly.
    isOn = value;
    ApplyGraphics();
}

void Toggle::SetIsOn(bool value) {
    // The same value again is silent, so a listener that sets the toggle to its present state does
    // not call itself.
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ApplyGraphics() {
    if (GameObject* on = onGraphic.Get(); on && on->ActiveSelf() != isOn) on->SetActive(isOn);
    if (GameObject* off = offGraphic.Get(); off && off->ActiveSelf() == isOn) off->SetActive(!isOn);
}

// ---- Slider ---------------------------------------------------------------------------------

float Slider::Clamp(float v) const {
    // The ends may be given in reverse, but std::clamp needs them in order. NaN would slip through
    // the clamp, so it becomes the lower end.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(std::isnan(v) ? lo : v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
    // Equal ends give 0 instead of a division by zero. Reversed ends work as well: from 10 to 0, a
    // value of 7.5 gives -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0 : Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    // Compared after clamping, so pushing past an end is silent: at the maximum of 1, SetValue(5)
    // stores 1 again.
    const float old = value;
    SetValueWithoutNotify(v);
    if (value != old) onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
    // The parts move by their anchors, as fractions of their parent. At 0.25 the fill spans the
    // left quarter and the knob's two x anchors meet at its end, so both follow when the parent is
    // resized.
    const float n = NormalizedValue();
    if (RectTransform* f = fillRect.Get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = n;
    }
    if (RectTransform* h = handleRect.Get()) h->anchorMin.x = h->anchorMax.x = n;
}

void Slider::SetFromPointer(Vector2 screen) {
    // The track is the knob's parent when there is a knob, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.Get()) track = h->ParentRect();
    if (!track) track = gameObject->GetComponent<RectTransform>();
    Vector2 local;
    if (!track || !track->ScreenToLocal(screen, local)) return;
    const Rect r = track->LocalRect();
    if (r.width <= 0) return;
    // With a track from -100 to 100, a press at 50 is 150 / 200 = 0.75 of the way, which on a
    // range of 0 to 10 is 7.5. A press beyond either end counts as that end.
    SetValue(minValue + Clamp01((local.x - r.x) / r.width) * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& d) {
    // The base call comes first because it sets m_Pressed, without which OnDrag ignores the
    // pointer.
    Selectable::OnPointerDown(d);
    if (IsInteractable()) SetFromPointer(d.position);
}

void Slider::OnDrag(const PointerEventData& d) {
    if (IsInteractable() && m_Pressed) SetFromPointer(d.position);
}

// ---- ProgressBar ----------------------------------------------------------------------------

void ProgressBar::Apply() {
    // The clamped value is written back. At 0.3 the fill spans 0 to 0.3 and the empty part takes
    // the rest, 0.3 to 1.
    value = Clamp01(value);
    if (RectTransform* f = fillRect.Get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = value;
    }
    if (RectTransform* e = emptyRect.Get()) {
        e->anchorMin.x = value;
        e->anchorMax.x = 1;
    }
    if (Image* i = fillImage.Get()) i->fillAmount = value;
}

// ---- ScrollView -----------------------------------------------------------------------------

namespace {

// The content's rectangle in the scroll view's local space.
bool ContentBounds(const RectTransform& view, const RectTransform& content, Rect& out) {
    // Goes from the content to the screen and back into the view, so scales and rotations on the
    // way are included. A view whose map cannot be inverted, such as one scaled to 0, has no
    // answer, and callers then treat it as having nothing to scroll.
    const Affine2D mv = view.LocalToScreen();
    if (!mv.Invertible()) return false;
    const Affine2D m = mv.Inverse() * content.LocalToScreen();
    const Rect r = content.LocalRect();
    const Vector2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                            m.Apply({r.x, r.y + r.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

Vector2 ScreenDeltaToLocal(const RectTransform& rt, Vector2 d) {
    const Affine2D m = rt.LocalToScreen();
    if (!m.Invertible()) return {};
    // Only the linear part of the map is applied, since a movement has no origin. The y axis turns
    // over on the way: a drag down the screen is a negative local y.
    return m.Inverse().ApplyVector(d);
}

}  // namespace

void ScrollView::Awake() {
    if (!gameObject->GetComponent<RectTransform>()) gameObject->AddComponent<RectTransform>();
}

// How far the content is past its resting range, signed so that subtracting it from the position
// brings the content back. With the view's left edge at 0 and the content's at 10, x is 10; with
// the content's top 20 below the view's, y is -20. It is 0 along an axis that does not scroll.
Vector2 ScrollView::Overshoot() const {
    const RectTransform* view = gameObject->GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    Rect b;
    if (!view || !c || !ContentBounds(*view, *c, b)) return {};
    const Rect v = view->LocalRect();
    Vector2 o;
    if (horizontal) {
        // Content narrower than the view keeps to the left edge.
        if (b.width <= v.width || b.x > v.x) o.x = b.x - v.x;
        else if (b.x + b.width < v.x + v.width) o.x = b.x + b.width - (v.x + v.width);
    }
    if (vertical) {
        const float top = b.y + b.height, vtop = v.y + v.height;
        // Short content hangs from the top edge, so any distance from it counts.
        if (b.height <= v.height || top < vtop) o.y = top - vtop;
        else if (b.y > v.y) o.y = b.y - v.y;
    }
    return o;
}

Vector2 ScrollView::ScrollRange() const {
    const RectTransform* view = gameObject->GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    Rect b;
    if (!view || !c || !ContentBounds(*view, *c, b)) return {};
    const Rect v = view->LocalRect();
    // Content 900 high in a view of 400 can travel 500; content that fits gives 0.
    return {std::max(0.f, b.width - v.width), std::max(0.f, b.height - v.height)};
}

Vector2 ScrollView::NormalizedPosition() const {
    const RectTransform* view = gameObject->GetComponent<RectTransform>();
    const RectTransform* c = content.Get();
    Rect b;
    if (!view || !c || !ContentBounds(*view, *c, b)) return {};
    const Rect v = view->LocalRect();
    // 0 is the left and top end, 1 the right and bottom. With a range of 500 and the content's top
    // 125 above the view's, y is 0.25.
    const Vector2 range = ScrollRange();
    return {range.x > 0 ? Clamp01((v.x - b.x) / range.x) : 0,
            range.y > 0 ? Clamp01(((b.y + b.height) - (v.y + v.height)) / range.y) : 0};
}

void ScrollView::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 now = NormalizedPosition(), range = ScrollRange();
    // Scrolling right moves the content left, hence the minus; scrolling down moves it up, hence
    // the plus. From 0.25 to 0.75 over a range of 500 the content rises by 250.
    if (horizontal) c->anchoredPosition.x -= (Clamp01(p.x) - now.x) * range.x;
    if (vertical) c->anchoredPosition.y += (Clamp01(p.y) - now.y) * range.y;
    c->Sync();
    velocity = {};
}

void ScrollView::OnPointerDown(const PointerEventData& d) {
    m_Dragging = true;
    m_LastPointer = d.position;
    velocity = m_WheelLeft = {};
}

// Starts from where the press began, not from the present position, so the first OnDrag makes up
// the distance covered before the capture.
void ScrollView::BeginCapturedDrag(const PointerEventData& d) {
    m_Dragging = true;
    m_LastPointer = d.pressPosition;
    velocity = m_WheelLeft = {};
}

// True while the content is still visibly gliding. It has to be asked before OnPointerDown, which
// clears both values.
bool ScrollView::CatchesPress() const { return velocity.Length() > kCatchSpeed || m_WheelLeft.Length() > 1; }

void ScrollView::OnDrag(const PointerEventData& d) {
    RectTransform* c = content.Get();
    const RectTransform* view = gameObject->GetComponent<RectTransform>();
    if (!m_Dragging || !c || !view) return;
    Vector2 delta = ScreenDeltaToLocal(*view, d.position - m_LastPointer);
    m_LastPointer = d.position;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Past an end the content follows at half speed.
    const Vector2 over = Overshoot();
    // Only movement further out is slowed; pulling the content back keeps its full speed.
    if (over.x != 0 && (over.x > 0) == (delta.x > 0)) delta.x *= 0.5f;
    if (over.y != 0 && (over.y > 0) == (delta.y > 0)) delta.y *= 0.5f;
    c->anchoredPosition = c->anchoredPosition + delta;
    c->Sync();
    // The floor keeps a frame of zero length from dividing by zero. Each event counts for half of
    // the new velocity, which smooths out jitter: at a steady 500 units per second it goes from 0
    // to 250, then 375.
    const float dt = std::max(Time::UnscaledDeltaTime(), 1e-4f);
    velocity = velocity * 0.5f + (delta / dt) * 0.5f;
}

// The velocity is left as it is, for LateUpdate to carry on as a glide.
void ScrollView::OnPointerUp(const PointerEventData&) { m_Dragging = false; }

void ScrollView::OnScroll(Vector2 delta, const PointerEventData&) {
    if (!content.Get() || m_Dragging) return;
    // Each step glides on from where the last one is heading.
    if (vertical) m_WheelLeft.y -= delta.y * scrollSensitivity;
    else if (horizontal) m_WheelLeft.x += delta.y * scrollSensitivity;
    // The sideways wheel counts only when both axes scroll. In a view that scrolls only sideways,
    // the ordinary wheel does that work.
    if (horizontal && vertical) m_WheelLeft.x += delta.x * scrollSensitivity;
    velocity = {};
}

void ScrollView::ScrollIntoView(const GameObject& item) {
    const RectTransform* view = gameObject->GetComponent<RectTransform>();
    const RectTransform* rt = item.GetComponent<RectTransform>();
    Rect b;
    if (!view || !rt || !content.Get() || !ContentBounds(*view, *rt, b)) return;
    const Rect v = view->LocalRect();
    constexpr float margin = 24;
    // How far the item must move to be in view (its top or left first when it is the larger).
    auto need = [](float lo, float hi, float viewLo, float viewHi) {
        if (hi > viewHi - margin && hi - lo <= viewHi - viewLo) return viewHi - margin - hi;
        if (lo < viewLo + margin || hi > viewHi) return viewLo + margin - lo;
        return 0.f;
    };
    Vector2 move;
    if (vertical) {
        // The top of a tall item shows, not its bottom.
        const float top = b.y + b.height, bottom = b.y;
        if (top > v.y + v.height - margin || b.height > v.height - 2 * margin) move.y = v.y + v.height - margin - top;
        else if (bottom < v.y + margin) move.y = v.y + margin - bottom;
    }
    if (horizontal) move.x = need(b.x, b.x + b.width, v.x, v.x + v.width);
    // The move is handed to the wheel's glide, replacing what was left of it, so LateUpdate eases
    // it in and MoveWithin stops it at the ends.
    m_WheelLeft = move;
    velocity = {};
}

void ScrollView::MoveWithin(Vector2 delta) {
    RectTransform* c = content.Get();
    if (!c) return;
    c->anchoredPosition = c->anchoredPosition + delta;
    // Overshoot measures the laid-out Transform, so the new position must be synced before it is
    // asked.
    c->Sync();
    const Vector2 over = Overshoot();
    if (over.x == 0 && over.y == 0) return;
    c->anchoredPosition = c->anchoredPosition - over;
    c->Sync();
    // At an end the glide is over.
    if (over.x != 0) m_WheelLeft.x = 0;
    if (over.y != 0) m_WheelLeft.y = 0;
}

void ScrollView::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c || m_Dragging) return;
    // Unscaled time keeps lists moving when the game's time is slowed or stopped.
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    if (m_WheelLeft.Length() > 0.5f) {
        // Most of a step within a tenth of a second, easing out.
        const Vector2 step = m_WheelLeft * (1 - std::exp(-dt / 0.04f));
        m_WheelLeft = m_WheelLeft - step;
        MoveWithin(step);
        return;
    }
    m_WheelLeft = {};
    const Vector2 over = Overshoot();
    Vector2 move;
    for (int axis = 0; axis < 2; ++axis) {
        const float o = axis == 0 ? over.x : over.y;
        float& v = axis == 0 ? velocity.x : velocity.y;
        float& m = axis == 0 ? move.x : move.y;
        if (std::fabs(o) > 0.5f) {
            // Spring back to the end.
            const float k = 1 - std::exp(-dt / std::max(elasticity, 0.01f) * 3);
            // With an elasticity of 0.1 and a frame of 0.02 s, k is about 0.45, so an overshoot of
            // 40 shrinks by 18. The speed is dropped, so that a flick does not fight the spring.
            m = -o * k;
            v = 0;
        } else {
            // At an end to within rounding: a flick away from it still glides.
            m = -o;
            if (inertia && std::fabs(v) > 1) {
                m += v * dt;
                // The rate is the share of speed kept after one second: at 0.25, half a second
                // leaves half the speed, whatever the frame rate.
                v *= std::pow(decelerationRate, dt);
            } else {
                v = 0;
            }
        }
    }
    if (move.x != 0 || move.y != 0) {
        c->anchoredPosition = c->anchoredPosition + move;
        c->Sync();
    }
}

// ---- TextInput ------------------------------------------------------------------------------

namespace {
Ref<TextInput> g_Focused;
}

TextInput* TextInput::Focused() { return g_Focused.Get(); }

void TextInput::Focus() {
    // A second call while editing would subscribe the field twice and enter each typed letter
    // double.
    if (m_Focused) return;
    // The other field has to finish before this one starts: its EndEdit stops text input, which
    // would otherwise cut off the input started below.
    if (TextInput* other = g_Focused.Get(); other && other != this) other->EndEdit();
    m_Focused = true;
    g_Focused = this;
    Display::StartTextInput();
    Display::OnTextInput().Subscribe(this, [this](const std::string& s) { Insert(s); });
    Display::OnKey().Subscribe(this, [this](KeyCode k) {
        if (k == KeyCode::Backspace) Backspace();
        else if (k == KeyCode::Return) EndEdit();
    });
    // Where the device's keyboard cannot reach this field (a phone's browser), the text comes
    // whole from the page's entry box.
    if (auto typed = OnScreenKeyboard::Ask(text)) {
        SetText(*typed);
        // Nothing more will be typed, so the edit ends here and onEndEdit fires before Focus
        // returns.
        EndEdit();
    }
}

void TextInput::EndEdit() {
    if (!m_Focused) return;
    // Cleared before the listeners run, so an EndEdit called from one of them returns at once.
    m_Focused = false;
    if (g_Focused == this) g_Focused.Reset();
    Display::OnTextInput().UnsubscribeAll(this);
    Display::OnKey().UnsubscribeAll(this);
    Display::StopTextInput();
    onEndEdit.Invoke(text);
}

void TextInput::SetText(std::string value) {
    // The limit counts characters, not bytes, and a limit of 0 means none. Three characters of
    // "aéiou" are four bytes, and cutting at that offset never splits a letter.
    if (characterLimit > 0 && Utf8Length(value) > characterLimit) value.resize(Utf8Offset(value, characterLimit));
    if (value == text) return;
    text = std::move(value);
    onValueChanged.Invoke(text);
}

void TextInput::Insert(const std::string& typed) {
    std::string clean;
    // Drops control characters, so a pasted "a", line break, "b" becomes "ab". The cast matters:
    // where char is signed, the bytes of accented letters are negative and would be dropped too.
    for (char ch : typed)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) clean += ch;
    if (!clean.empty()) SetText(text + clean);
}

void TextInput::Backspace() {
    if (text.empty()) return;
    // Removes one whole character, however many bytes it has: "né" becomes "n".
    SetText(text.substr(0, Utf8Offset(text, Utf8Length(text) - 1)));
}

void TextInput::OnDisable() {
    Selectable::OnDisable();
    EndEdit();
}

void TextInput::OnDestroy() {
    // Takes the field's callbacks off the display, which could otherwise call a field that is
    // gone. onEndEdit is not raised from here.
    Display::OnTextInput().UnsubscribeAll(this);
    Display::OnKey().UnsubscribeAll(this);
}

void TextInput::LateUpdate() {
    // A press anywhere but on this field ends the edit.
    if (m_Focused && Input::GetMouseButtonDown(0) && Pointer::PressTarget() != gameObject) EndEdit();
    if (Label* l = textLabel.Get()) {
        // The caret shows for the first half of each second and is added only to the label, so
        // `text` never contains it.
        const bool caret = m_Focused && std::fmod(Time::RealTime(), 1.0) < 0.5;
        l->text = caret ? text + "|" : text;
        // A wrapping field keeps its last line, where the caret is, in view: the text hangs from
        // the top until it fills the field, then from the bottom, its first lines cut off by the
        // field's mask.
        if (l->wordWrap && !l->autoSize)
            if (const RectTransform* box = l->rectTransform())
                l->verticalAlignment = l->PreferredSize(box->Size().x).y > box->Size().y ? TextVAlign::Bottom : TextVAlign::Top;
    }
    if (Label* p = placeholder.Get(); p && p->gameObject->ActiveSelf() != text.empty()) p->gameObject->SetActive(text.empty());
}

}  // namespace bf
