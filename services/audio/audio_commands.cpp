/*
 * Builds the "audio" dump section as a snapshot of the backend, the volumes, the manager's three
 * sources, its clip cache and the latest plays. It only reads state, and it also works before an
 * AudioManager exists.
 */
#include "services/audio/audio_commands.h"

#include <algorithm>
#include <map>

#include "platform/audio/audio_backend.h"
#include "services/audio/audio_manager.h"

namespace bf {
namespace {

// Limits the play list in the dump; "totalPlays" carries the backend's own count.
constexpr size_t kRecentPlays = 20;

// A missing source becomes JSON null, and a source without a clip keeps its other fields with
// "clip" null.
Json SourceDump(const AudioSource* source) {
    if (!source) return nullptr;
    Json j;
    j["clip"] = source->Clip() ? Json(source->Clip()->name) : Json(nullptr);
    j["playing"] = source->IsClipPlaying();
    j["paused"] = source->IsPaused();
    j["oneShots"] = source->OneShotsPlaying();
    j["volume"] = source->Volume();
    j["pitch"] = source->Pitch();
    j["loop"] = source->loop;
    return j;
}

}  // namespace

Json AudioDump() {
    auto& backend = AudioBackend::Current();
    Json j;
    j["backend"] = backend.Name();
    // The volumes are static on AudioManager, so they are reported even when there is no instance.
    j["volumes"] = {{"bgm", AudioManager::BgmVolume()},
                    {"sfx", AudioManager::SfxVolume()},
                    {"voice", AudioManager::VoiceVolume()},
                    {"bgmScale", AudioManager::bgmVolumeScale}};
    if (AudioManager* manager = AudioManager::instance) {
        j["pauseBgm"] = manager->pauseBgm();
        j["sources"] = {{"bgm", SourceDump(manager->m_BgmSource.Get())},
                        {"sfx", SourceDump(manager->m_SfxSource.Get())},
                        {"voice", SourceDump(manager->m_VoiceSource.Get())}};
        // Sorted, so two dumps of the same state read the same.
        std::map<std::string, Json> cache;
        // Maps each clip name to its length; a cached name whose clip is null is kept and shown as
        // null.
        for (const auto& [name, clip] : manager->CachedClips()) cache[name] = clip ? Json(clip->Length()) : Json(nullptr);
        // Starting from object() makes an empty cache print as {} and not as null; the play list
        // starts from array() for the same reason.
        Json cached = Json::object();
        for (auto& [name, length] : cache) cached[name] = std::move(length);
        j["cached"] = std::move(cached);
    } else {
        // Without a manager "sources" is null, and "pauseBgm" and "cached" are left out.
        j["sources"] = nullptr;
    }
    Json plays = Json::array();
    const auto& all = backend.Plays();
    // Starts at most 20 entries from the end and keeps their order: 50 plays give indices 30 to
    // 49. With 7 plays, min makes the start 7 - 7 = 0, where 7 - 20 would wrap around in unsigned
    // arithmetic.
    for (size_t i = all.size() - std::min(all.size(), kRecentPlays); i < all.size(); ++i) {
        const PlayRecord& p = all[i];
        plays.push_back({{"source", p.source}, {"clip", p.clip}, {"volume", p.volume}, {"oneShot", p.oneShot},
                         {"loop", p.loop}, {"time", p.time}});
    }
    j["totalPlays"] = backend.TotalPlays();
    j["recentPlays"] = std::move(plays);
    return j;
}

void RegisterAudioScriptCommands() { ScriptRegistry::AddDumpSection("audio", AudioDump); }

}  // namespace bf
