/*
 * Runs timed changes of values: a tween turns elapsed time into eased progress and hands it to an
 * apply function. The Tweens helpers build the begin and apply closures and add them to the
 * current runtime's TweenService, which owns the tweens and advances them from a frame hook. Begin
 * runs once the delay is over and captures the start value, so it has to come before the first
 * apply. Killing only sets a flag; the end of Update erases flagged tweens, which keeps pointers
 * valid while callbacks run.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace bf {

// Maps progress, clamped to 0..1, to an eased factor. The Back and Elastic curves leave that range
// on the way: OutBack at 0.5 gives about 1.088 and InBack about -0.088, so apply functions must
// accept such factors.
float Evaluate(Ease ease, float t) {
    constexpr float pi = 3.14159265358979f;
    // c3 is c1 + 1 so that InBack ends at c3 - c1 = 1.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The two halves meet at 0.5: 2 * 0.25 on the left, 1 - 1 / 2 on the right.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        // Four parabolas, each shifted to its own lowest point. At t = 0.5 the second applies: t
        // becomes about -0.045, giving 0.0156 + 0.75 = 0.766.
        case Ease::OutBounce: {
            constexpr float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
            if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
        case Ease::OutElastic:
            // The ends are returned exactly, since the formula gives about 1.0005 at t = 1 and the
            // value would stop just off its target.
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
    }
    return t;
}

// ---- Tween ------------------------------------------------------------------------------

Tween::Tween(float duration, std::function<void()> begin, std::function<void(float)> apply)
    : m_Duration(std::max(0.f, duration)), m_Begin(std::move(begin)), m_Apply(std::move(apply)) {
    // Update skips a tween during the frame in which it was made, which leaves the caller time to
    // chain the setters.
    m_CreatedFrame = Time::FrameCount();
}

Tween& Tween::SetEase(Ease ease) { m_Ease = ease; return *this; }
Tween& Tween::SetDelay(float seconds) { m_Delay = std::max(0.f, seconds); return *this; }
Tween& Tween::SetId(int id) { m_IntId = id; return *this; }
Tween& Tween::SetId(std::string id) { m_StringId = std::move(id); return *this; }
Tween& Tween::SetUpdate(bool realTime) { m_RealTime = realTime; return *this; }
// m_HasOwner is kept apart from the reference so that an owner that has died can be told from no
// owner at all.
Tween& Tween::SetOwner(GameObject* owner) { m_Owner = owner; m_HasOwner = owner != nullptr; return *this; }
// Zero loops count as one; a negative count never reaches the finishing test in Advance.
Tween& Tween::SetLoops(int loops, LoopType type) { m_Loops = loops == 0 ? 1 : loops; m_LoopType = type; return *this; }
Tween& Tween::OnComplete(std::function<void()> fn) { m_OnComplete = std::move(fn); return *this; }
Tween& Tween::OnUpdate(std::function<void()> fn) { m_OnUpdate = std::move(fn); return *this; }

void Tween::ApplyEnd() {
    // A tween killed during its delay has not captured its start value yet, and the apply function
    // may read it.
    if (!m_Started) {
        if (m_Begin) m_Begin();
        m_Started = true;
    }
    // An even number of yoyo passes ends back at the start, so the end value is factor 0; an
    // endless yoyo ends at 1.
    const bool yoyoBack = m_LoopType == LoopType::Yoyo && m_Loops > 0 && m_Loops % 2 == 0;
    if (m_Apply) m_Apply(Evaluate(m_Ease, yoyoBack ? 0.f : 1.f));
}

void Tween::Kill(bool complete) {
    if (m_Killed) return;
    // Set before the callbacks, so a Kill made from inside them returns at once.
    m_Killed = true;
    // With the owner gone, nothing is applied or called, as the closures may point into the dead
    // object.
    if (complete && (!m_HasOwner || m_Owner)) {
        ApplyEnd();
        if (m_OnComplete) m_OnComplete();
    }
}

// Moves the tween on by dt seconds and applies the value once at most. One large step can cross
// several loops; the values at the passed loop ends are not applied.
bool Tween::Advance(float dt) {
    if (!m_Started) {
        m_Delay -= dt;
        if (m_Delay > 0) return false;
        // With a delay of 0.1 and a dt of 0.25, m_Delay becomes -0.15 and the tween starts 0.15
        // seconds in. Without a delay this gives back the whole dt.
        dt = -m_Delay;  // what is left of the frame after the delay
        if (m_Begin) m_Begin();
        m_Started = true;
    }
    m_Elapsed += dt;
    for (;;) {
        const bool done = m_Duration <= 0 || m_Elapsed >= m_Duration;
        float progress = m_Duration <= 0 ? 1.f : std::min(m_Elapsed / m_Duration, 1.f);
        // Uses the count before it is raised below, so odd passes run backwards, the last one
        // included: two loops finish at progress 0, in agreement with ApplyEnd.
        if (m_LoopType == LoopType::Yoyo && m_LoopsDone % 2 == 1) progress = 1 - progress;
        if (!done) {
            m_Apply(Evaluate(m_Ease, progress));
            return false;
        }
        ++m_LoopsDone;
        if (m_Loops > 0 && m_LoopsDone >= m_Loops) {
            m_Apply(Evaluate(m_Ease, progress));
            return true;
        }
        // Carries the excess into the next loop so the rhythm does not drift: a duration of 0.5
        // with 0.7 elapsed leaves 0.2, or progress 0.4.
        m_Elapsed = m_Duration > 0 ? m_Elapsed - m_Duration : 0;
        if (m_LoopType == LoopType::Restart && m_Begin) m_Begin();
        if (m_Duration <= 0) return false;  // an endless zero-length loop applies once a frame
    }
}

// ---- TweenService -----------------------------------------------------------------------

TweenService::TweenService() {
    Runtime::Current().AddPhaseHook(FramePhase::AfterRoutines, this, [this] { Update(); });
}

TweenService::~TweenService() {
    // The runtime may already be gone when the service is destroyed, and then there is no hook to
    // remove.
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

Tween& TweenService::Add(float duration, std::function<void()> begin, std::function<void(float)> apply) {
    m_Tweens.push_back(std::unique_ptr<Tween>(new Tween(duration, std::move(begin), std::move(apply))));
    // Tweens are held by pointer, so this reference survives growth of the vector; it ends when
    // Update erases the killed tween.
    return *m_Tweens.back();
}

void TweenService::Update() {
    const long frame = Time::FrameCount();
    const float gameDt = Time::DeltaTime(), realDt = Time::UnscaledDeltaTime();
    // Index loop: callbacks may start new tweens, which wait for the next frame.
    for (size_t i = 0; i < m_Tweens.size(); ++i) {
        Tween* t = m_Tweens[i].get();
        if (t->m_Killed || t->m_CreatedFrame >= frame) continue;
        // A dead owner ends the tween quietly, without OnComplete, before its closures can touch
        // the object.
        if (t->m_HasOwner && !t->m_Owner) {
            t->m_Killed = true;
            continue;
        }
        const bool finished = t->Advance(t->m_RealTime ? realDt : gameDt);
        // Also runs on frames spent in the delay. It may kill the tween, so the flag is tested
        // again before completion.
        if (t->m_OnUpdate && !t->m_Killed) t->m_OnUpdate();
        if (finished && !t->m_Killed) {
            t->m_Killed = true;
            if (t->m_OnComplete) {
                auto done = std::move(t->m_OnComplete);
                done();
            }
        }
    }
    // The only place tweens are erased, after the loop, since a callback may kill any tween, even
    // the running one.
    std::erase_if(m_Tweens, [](const auto& t) { return t->m_Killed; });
}

template <class Match>
int TweenService::KillWhere(Match match, bool complete) {
    int count = 0;
    // Goes by index because completion callbacks may add tweens; those are tested too. The count
    // covers only tweens killed directly here.
    for (size_t i = 0; i < m_Tweens.size(); ++i) {
        Tween* t = m_Tweens[i].get();
        if (!t->m_Killed && match(*t)) {
            t->Kill(complete);
            ++count;
        }
    }
    return count;
}

int TweenService::Kill(int id, bool complete) {
    return KillWhere([id](const Tween& t) { return t.m_IntId == id; }, complete);
}
int TweenService::Kill(const std::string& id, bool complete) {
    // Tweens without a string id hold an empty one, so an empty id must match nothing.
    return KillWhere([&id](const Tween& t) { return !id.empty() && t.m_StringId == id; }, complete);
}
int TweenService::KillOwner(const GameObject* owner, bool complete) {
    return KillWhere([owner](const Tween& t) { return t.m_HasOwner && t.m_Owner.Get() == owner; }, complete);
}

bool TweenService::IsTweening(int id) const {
    return std::any_of(m_Tweens.begin(), m_Tweens.end(), [id](const auto& t) { return !t->m_Killed && t->m_IntId == id; });
}
bool TweenService::IsTweening(const std::string& id) const {
    return std::any_of(m_Tweens.begin(), m_Tweens.end(), [&id](const auto& t) { return !t->m_Killed && t->m_StringId == id; });
}
size_t TweenService::ActiveCount() const {
    return std::count_if(m_Tweens.begin(), m_Tweens.end(), [](const auto& t) { return !t->m_Killed; });
}

// ---- Tweens -----------------------------------------------------------------------------

TweenService& Tweens::Service() { return Runtime::Current().Service<TweenService>(); }

namespace {
// The start value is read when the tween begins (after its delay), not when it is made.
template <class T, class Get, class Set>
Tween& ValueTween(GameObject* owner, float duration, Get get, Set set, T to) {
    // Shared because the two closures are separate copies: begin writes the start value and apply
    // reads it.
    auto from = std::make_shared<T>();
    Tween& t = Tweens::Service().Add(
        duration, [from, get] { *from = get(); },
        [from, set, to](float e) { set(*from + (to - *from) * e); });
    // The closures hold a raw Transform pointer; the owner is what stops the tween when the object
    // dies.
    if (owner) t.SetOwner(owner);
    return t;
}
}  // namespace

Tween& Tweens::Move(Transform& t, Vector3 to, float duration) {
    Transform* tr = &t;
    return ValueTween<Vector3>(t.gameObject, duration, [tr] { return tr->Position(); }, [tr](Vector3 v) { tr->SetPosition(v); }, to);
}

Tween& Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    Transform* tr = &t;
    return ValueTween<Vector3>(t.gameObject, duration, [tr] { return tr->localPosition; }, [tr](Vector3 v) { tr->localPosition = v; }, to);
}

Tween& Tweens::Scale(Transform& t, Vector3 to, float duration) {
    Transform* tr = &t;
    return ValueTween<Vector3>(t.gameObject, duration, [tr] { return tr->localScale; }, [tr](Vector3 v) { tr->localScale = v; }, to);
}

Tween& Tweens::Rotate(Transform& t, float toDegrees, float duration) {
    Transform* tr = &t;
    return ValueTween<float>(t.gameObject, duration, [tr] { return tr->Rotation(); }, [tr](float v) { tr->SetRotation(v); }, toDegrees);
}

Tween& Tweens::Jump(Transform& t, Vector3 to, float height, int jumps, float duration) {
    Transform* tr = &t;
    auto from = std::make_shared<Vector3>();
    const int arcs = std::max(1, jumps);
    Tween& tw = Service().Add(
        duration, [from, tr] { *from = tr->Position(); },
        [from, tr, to, height, arcs](float e) {
            Vector3 p = Vector3::Lerp(*from, to, e);
            // The fraction of e * arcs is the place within one hop, and 4f(1 - f) peaks at 1 in
            // its middle. With two arcs, e = 0.25 gives f = 0.5 and the full height; e = 0.5 gives
            // f = 0, on the ground.
            float f = e * arcs;
            f -= std::floor(f);
            // If the caller sets an overshooting ease, e can pass 1, and this prevents an extra
            // hop.
            if (e >= 1) f = 0;
            p.y += height * 4 * f * (1 - f);
            tr->SetPosition(p);
        });
    tw.SetOwner(t.gameObject).SetEase(Ease::Linear);
    return tw;
}

Tween& Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    // No begin step: the start is fixed at the call, even if a delay follows.
    return Service().Add(duration, nullptr, [from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); });
}

Tween& Tweens::ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration) {
    // No owner is set for the colour tweens, so whatever the getter and setter refer to must
    // outlive them, or the caller adds SetOwner.
    auto from = std::make_shared<Color>();
    return Service().Add(
        duration, [from, getter = std::move(getter)] { *from = getter(); },
        [from, setter = std::move(setter), to](float e) { setter(Color::Lerp(*from, to, e)); });
}

Tween& Tweens::FadeTo(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration) {
    auto from = std::make_shared<Color>();
    return Service().Add(
        duration, [from, getter = std::move(getter)] { *from = getter(); },
        [from, setter = std::move(setter), alpha](float e) {
            // Red, green and blue come from the captured start, so colour changes made elsewhere
            // during the fade are overwritten.
            Color c = *from;
            c.a = from->a + (alpha - from->a) * e;
            setter(c);
        });
}

// Advance calls the apply function without testing it, hence an empty lambda and not null.
Tween& Tweens::Delay(float duration) { return Service().Add(duration, nullptr, [](float) {}).SetEase(Ease::Linear); }

int Tweens::Kill(int id, bool complete) { return Service().Kill(id, complete); }
int Tweens::Kill(const std::string& id, bool complete) { return Service().Kill(id, complete); }
int Tweens::KillOwner(const GameObject* owner, bool complete) { return Service().KillOwner(owner, complete); }
bool Tweens::IsTweening(int id) { return Service().IsTweening(id); }
bool Tweens::IsTweening(const std::string& id) { return Service().IsTweening(id); }

}  // namespace bf
