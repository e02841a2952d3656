/*
 * Plays keyframed clips on an object and its children. The builder methods append one track each,
 * and Play picks a clip by name and shows its first pose at once. Update then advances the clock,
 * wraps or finishes the clip, and has Sample write each track's value to its target. Numbers and
 * vectors are interpolated between keys, while sprites and active flags switch at them.
 */
#include "platform/render/animation.h"

#include <algorithm>

#include "platform/runtime/log.h"

namespace bf {
namespace {

// Linear interpolation, held at the first and last value outside the keys. Keys must be non-empty
// and in ascending time order. With keys (0, 0), (0.5, 10) and (1, 0), t 0.25 gives 5.
template <class V>
V Lerped(const std::vector<std::pair<float, V>>& keys, float t) {
    if (t <= keys.front().first) return keys.front().second;
    // Two keys at the same time make a jump: the strict comparison passes both, so at that exact
    // time the later one already applies.
    for (size_t i = 1; i < keys.size(); ++i)
        if (t < keys[i].first) {
            const auto& [t0, v0] = keys[i - 1];
            const auto& [t1, v1] = keys[i];
            const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
            return v0 + (v1 - v0) * f;
        }
    return keys.back().second;
}

// Holds the value of the last key at or before t, or the first key's value when t is earlier than
// all of them. Keys must not be empty. With keys at 0, 0.2 and 0.4, t 0.3 gives the second.
template <class V>
const V& Stepped(const std::vector<std::pair<float, V>>& keys, float t) {
    size_t at = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].first <= t) at = i;
    return keys[at].second;
}

template <class K>
float LastTime(const std::vector<K>& keys) {
    float m = 0;
    for (auto& k : keys) m = std::max(m, k.first);
    return m;
}

AnimationTrack MakeTrack(std::string path, AnimationTrack::Property p) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = p;
    return t;
}

}  // namespace

// The latest key time over all tracks. Each builder fills just one of a track's three lists, and
// the empty ones count as 0.
float AnimationClip::Length() const {
    float m = 0;
    for (auto& t : tracks) m = std::max({m, LastTime(t.vectors), LastTime(t.floats), LastTime(t.sprites)});
    return m;
}

// Like the other builders, it returns the clip itself so that calls can be chained. The property
// stored in the track tells Sample which of the lists to read.
AnimationClip& AnimationClip::Position(std::string path, std::vector<std::pair<float, Vector3>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimationTrack::Property::Position));
    tracks.back().vectors = std::move(keys);
    return *this;
}
AnimationClip& AnimationClip::Scale(std::string path, std::vector<std::pair<float, Vector3>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimationTrack::Property::Scale));
    tracks.back().vectors = std::move(keys);
    return *this;
}
AnimationClip& AnimationClip::Rotation(std::string path, std::vector<std::pair<float, float>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimationTrack::Property::Rotation));
    tracks.back().floats = std::move(keys);
    return *this;
}
AnimationClip& AnimationClip::Alpha(std::string path, std::vector<std::pair<float, float>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimationTrack::Property::Alpha));
    tracks.back().floats = std::move(keys);
    return *this;
}
AnimationClip& AnimationClip::Sprites(std::string path, std::vector<std::pair<float, Sprite>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimationTrack::Property::Sprite));
    tracks.back().sprites = std::move(keys);
    return *this;
}
AnimationClip& AnimationClip::Active(std::string path, std::vector<std::pair<float, float>> keys) {
    tracks.push_back(MakeTrack(std::move(path), AnimationTrack::Property::Active));
    tracks.back().floats = std::move(keys);
    return *this;
}

// An empty name means defaultClip, and if that is empty too, the first clip. The result points
// into clips, so it must not be kept across changes to that vector.
const AnimationClip* AnimationPlayer::Find(const std::string& name) const {
    if (clips.empty()) return nullptr;
    const std::string& want = name.empty() ? defaultClip : name;
    if (want.empty()) return &clips.front();
    for (auto& c : clips)
        if (c.name == want) return &c;
    return nullptr;
}

// Restarts from 0 even if the clip is already playing. On an unknown name it returns false and
// leaves whatever was playing untouched.
bool AnimationPlayer::Play(const std::string& name) {
    const AnimationClip* clip = Find(name);
    if (!clip) {
        Log::Error("AnimationPlayer on '{}': no clip '{}'", gameObject->name, name.empty() ? defaultClip : name);
        return false;
    }
    m_Current = clip->name;
    m_Time = 0;
    m_Playing = true;
    Sample(*clip, 0);
    return true;
}

// The targets keep the pose they were last given.
void AnimationPlayer::Stop() { m_Playing = false; }

bool AnimationPlayer::IsPlaying(const std::string& name) const {
    return m_Playing && (name.empty() || name == m_Current);
}

void AnimationPlayer::OnEnable() {
    if (playAutomatically && !clips.empty()) Play();
}

void AnimationPlayer::Update() {
    if (!m_Playing) return;
    // Looked up by name every frame, so clips may be changed during playback; if the clip is gone,
    // playback ends without onFinished.
    const AnimationClip* clip = Find(m_Current);
    if (!clip) {
        m_Playing = false;
        return;
    }
    m_Time += (useRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed;
    const float length = clip->Length();
    if (m_Time >= length) {
        // A looping clip of length 0 ends like a normal one, since fmod by 0 would give NaN.
        if (clip->loop && length > 0) {
            // Keeps the overshoot so that loops do not drift: length 1 and time 1.25 continue at
            // 0.25.
            m_Time = std::fmod(m_Time, length);
        } else {
            // A frame rarely lands exactly on the end, so the final pose is applied explicitly.
            Sample(*clip, length);
            // Cleared before the listeners run, so that one of them can start another clip. The
            // return below then keeps this clip from being sampled over it.
            m_Playing = false;
            onFinished.Invoke(clip->name);
            return;
        }
    }
    Sample(*clip, m_Time);
}

// Tracks are applied in order, so a later one wins on the same property. A track whose target is
// not found is skipped and the rest still play.
void AnimationPlayer::Sample(const AnimationClip& clip, float time) {
    for (const AnimationTrack& track : clip.tracks) {
        GameObject* target = track.path.empty() ? gameObject : gameObject->Find(track.path);
        if (!target) continue;
        Transform& tr = target->transform;
        switch (track.property) {
            case AnimationTrack::Property::Position:
                if (!track.vectors.empty()) tr.localPosition = Lerped(track.vectors, time);
                break;
            case AnimationTrack::Property::Scale:
                if (!track.vectors.empty()) tr.localScale = Lerped(track.vectors, time);
                break;
            case AnimationTrack::Property::Rotation:
                if (!track.floats.empty()) tr.localRotation = Lerped(track.floats, time);
                break;
            case AnimationTrack::Property::Alpha:
                if (!track.floats.empty())
                    for (auto& c : target->Components())
                        if (auto* ct = dynamic_cast<IColorTarget*>(c.get())) {
                            // Reads the colour first so that only alpha changes, and stops at the
                            // first component that takes a colour. The sprite case below sets
                            // every matching component instead.
                            Color col = ct->GetColor();
                            col.a = Lerped(track.floats, time);
                            ct->SetColor(col);
                            break;
                        }
                break;
            case AnimationTrack::Property::Sprite:
                if (!track.sprites.empty())
                    for (auto& c : target->Components())
                        if (auto* st = dynamic_cast<ISpriteTarget*>(c.get())) st->SetSprite(Stepped(track.sprites, time));
                break;
            case AnimationTrack::Property::Active:
                if (!track.floats.empty()) {
                    const bool on = Stepped(track.floats, time) >= 0.5f;
                    // The player's own object is left out, because switching it on would run
                    // OnEnable and could restart the clip from inside Sample. Comparing first
                    // avoids a SetActive call on every frame.
                    if (target != gameObject && target->ActiveSelf() != on) target->SetActive(on);
                }
                break;
        }
    }
}

}  // namespace bf
