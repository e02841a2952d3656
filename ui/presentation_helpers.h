// One-purpose components that authored screens and effects carry. None holds game state; each
// acts on its own object when it becomes active or once per frame.
#pragma once

#include "platform/render/animation.h"
#include "platform/render/effects.h"
#include "platform/render/gradient.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace bf {

// Holds the animation player on the same object off for `delay` game seconds after start.
class DelayAnimation : public Component {
public:
    Ref<AnimationPlayer> m_Anim;
    float delay = 0;

protected:
    void Start() override;

private:
    Routine Run();
};

// Gives its own object back to the pool `waitTime` seconds after start.
class DespawnSelf : public Component {
public:
    float waitTime = 3;

protected:
    void Start() override;
};

// Plays the effect each time its object becomes active and gives the object back to the pool
// after the effect's main duration, so a reused copy times itself afresh.
class ParticleDespawnOnFinish : public Component {
public:
    Ref<ParticleSystem> m_ParticleSystem;

protected:
    void Start() override;
    void OnEnable() override;

private:
    ParticleSystem* Effect();
    Routine PlayThenDespawn();
};

// A constant spin. The game is drawn in the screen plane, so only the axis' part along the
// screen normal turns the object; about world axes a mirrored parent turns it the other way.
class AutoRotate : public Component {
public:
    enum class Space { Self, World };

    float rotateSpeed = -10;  // degrees per second
    Vector3 axisRotate{0, 0, 1};
    Space relativeSpace = Space::Self;

protected:
    void Update() override;
};

// A canvas placed in the world takes the pointer through the main camera.
class WorldCanvasEvent : public Component {
public:
    Ref<Canvas> m_Canvas;

protected:
    void Start() override;
};

// Colours an image from a gradient; bound to a slider's value change.
class SliderChangeColorGradient : public Component {
public:
    Gradient gradient;
    Ref<Image> image;

    void SetColor(float value);
};

// A tap on the slider's area switches it between 0 and 1.
class TapToggleSlider : public Component {
public:
    Ref<Slider> m_Slider;

    void OnTap();
};

}  // namespace bf
