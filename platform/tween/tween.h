// The tween service: move, jump, scale, rotate, colour and number tweens with easing, ids,
// an owner object (the tween dies with it), game or real time, delays, loops and OnComplete.
// Tweens advance once a frame after the routines; a tween made during a frame starts on the
// next one, and a zero-length tween applies its end value at that next update.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace bf {

enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack, OutBounce, OutElastic
};

float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class Tween : public Object {
public:
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetId(int id);
    Tween& SetId(std::string id);
    // Real (unscaled) time instead of game time.
    Tween& SetUpdate(bool realTime);
    Tween& SetOwner(GameObject* owner);
    // loops < 0 repeats forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);

    // Stops the tween; with `complete` it first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    bool IsActive() const { return !m_Killed; }
    int IntId() const { return m_IntId; }
    const std::string& StringId() const { return m_StringId; }
    float Duration() const { return m_Duration; }

private:
    friend class TweenService;
    Tween(float duration, std::function<void()> begin, std::function<void(float)> apply);
    bool Advance(float dt);  // true when finished
    void ApplyEnd();

    float m_Duration;
    float m_Delay = 0;
    float m_Elapsed = 0;
    int m_Loops = 1;
    int m_LoopsDone = 0;
    LoopType m_LoopType = LoopType::Restart;
    Ease m_Ease = Ease::OutQuad;
    bool m_RealTime = false;
    bool m_Started = false;
    bool m_Killed = false;
    bool m_HasOwner = false;
    long m_CreatedFrame = 0;
    int m_IntId = 0;
    std::string m_StringId;
    Ref<GameObject> m_Owner;
    std::function<void()> m_Begin;
    std::function<void(float)> m_Apply;
    std::function<void()> m_OnComplete, m_OnUpdate;
};

class TweenService : public RuntimeService {
public:
    TweenService();
    ~TweenService() override;

    Tween& Add(float duration, std::function<void()> begin, std::function<void(float)> apply);
    int Kill(int id, bool complete);
    int Kill(const std::string& id, bool complete);
    int KillOwner(const GameObject* owner, bool complete);
    bool IsTweening(int id) const;
    bool IsTweening(const std::string& id) const;
    size_t ActiveCount() const;
    void Update();

private:
    template <class Match>
    int KillWhere(Match match, bool complete);
    std::vector<std::unique_ptr<Tween>> m_Tweens;
};

// The calls game code makes, on the current runtime's service.
struct Tweens {
    static Tween& Move(Transform& t, Vector3 to, float duration);
    static Tween& LocalMove(Transform& t, Vector3 to, float duration);
    // Moves to `to` in `jumps` arcs of `height` (world units).
    static Tween& Jump(Transform& t, Vector3 to, float height, int jumps, float duration);
    static Tween& Scale(Transform& t, Vector3 to, float duration);
    static Tween& Rotate(Transform& t, float toDegrees, float duration);
    static Tween& Float(float from, float to, float duration, std::function<void(float)> setter);
    static Tween& ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
    static Tween& FadeTo(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration);
    // A pause of `duration` that only calls OnComplete.
    static Tween& Delay(float duration);

    static int Kill(int id, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int KillOwner(const GameObject* owner, bool complete = false);
    static bool IsTweening(int id);
    static bool IsTweening(const std::string& id);
    static TweenService& Service();
};

}  // namespace bf
