// Short animation clips on an object and its children: keyframes of local position, scale,
// rotation, alpha, sprite and active state, sampled linearly (sprites and activity step).
#pragma once

#include <string>
#include <vector>

#include "platform/render/renderer2d.h"
#include "platform/render/sprite.h"

namespace bf {

// Whatever shows a sprite (world sprites, UI images).
class ISpriteTarget {
public:
    virtual ~ISpriteTarget() = default;
    virtual void SetSprite(const Sprite& sprite) = 0;
};

struct AnimationTrack {
    enum class Property { Position, Scale, Rotation, Alpha, Sprite, Active };
    std::string path;  // child path from the player's object ("" = the object itself)
    Property property = Property::Position;
    std::vector<std::pair<float, Vector3>> vectors;  // Position, Scale
    std::vector<std::pair<float, float>> floats;     // Rotation, Alpha, Active (>= 0.5 = on)
    std::vector<std::pair<float, Sprite>> sprites;   // Sprite
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    float Length() const;
    AnimationClip& Position(std::string path, std::vector<std::pair<float, Vector3>> keys);
    AnimationClip& Scale(std::string path, std::vector<std::pair<float, Vector3>> keys);
    AnimationClip& Rotation(std::string path, std::vector<std::pair<float, float>> keys);
    AnimationClip& Alpha(std::string path, std::vector<std::pair<float, float>> keys);
    AnimationClip& Sprites(std::string path, std::vector<std::pair<float, Sprite>> keys);
    AnimationClip& Active(std::string path, std::vector<std::pair<float, float>> keys);
};

class AnimationPlayer : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;         // played when enabled; the first clip when empty
    bool playAutomatically = true;
    bool useRealTime = false;
    float speed = 1;
    CallbackList<void(const std::string&)> onFinished;

    // Plays the clip from its start (the default clip when the name is empty); false when no
    // clip has the name.
    bool Play(const std::string& name = {});
    void Stop();
    bool IsPlaying(const std::string& name = {}) const;
    const std::string& Current() const { return m_Current; }
    // Applies the clip at a time without playing it.
    void Sample(const AnimationClip& clip, float time);

protected:
    void OnEnable() override;
    void OnDisable() override { m_Playing = false; }
    void Update() override;

private:
    const AnimationClip* Find(const std::string& name) const;
    std::string m_Current;
    float m_Time = 0;
    bool m_Playing = false;
};

}  // namespace bf
