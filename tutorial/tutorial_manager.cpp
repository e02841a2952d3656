/*
 * Keeps the count of completions per tutorial, decides which tutorial may show, and makes its
 * overlay. The calls share one State, reached through Loaded(), which reads the stored text on
 * first use and again when that text has changed. A showing starts with CanShowTutorial, goes on
 * with ShowTutorial, and ends in DoneTutorial, which counts it, or in OnTutorialEndUnexpected,
 * which just frees the showing flag. The authored records are read once by Reference() and stay at
 * fixed addresses, so callers may keep pointers to them.
 */
#include "tutorial/tutorial_manager.h"

#include <algorithm>
#include <map>

#include "platform/runtime/log.h"
#include "platform/runtime/prefab.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "services/analytics/analytics_manager.h"
#include "tutorial/tutorial_overlay.h"

namespace bf {
namespace {

constexpr const char* kContentPath = "Tutorials/Tutorials";

// The shape of the content file: the list itself, then for each role the name of the record in the
// list that fills it.
struct TutorialFile {
    std::vector<TutorialData> tutorials;
    std::string tutPlacePiece, tutDragBomb, tutRotate, tutRotatePiece, tutRefresh, tutThunder, tutExplainDiamond, tutBuyItem;
};
BF_JSON_RECORD(TutorialFile, tutorials, tutPlacePiece, tutDragBomb, tutRotate, tutRotatePiece, tutRefresh, tutThunder,
               tutExplainDiamond, tutBuyItem)

struct State {
    bool loaded = false;
    // Compared with the store to notice a change from outside. Save() sets it together with the
    // store, so the registry's own writes cause no reload.
    std::string storedText;  // the store's text as last read or written
    bool isShowing = false;
    TutorialProgress data;
    // Counts by id, filled on demand by CompletionCount. Code that changes finishedTutorials must
    // update or erase the entry here too, or the old count goes on being answered.
    std::map<std::string, int> cacheHasSeenTutorial;
    // Handles, not owners: an overlay destroyed with its screen leaves an empty handle behind, so
    // a found entry must still be tested.
    std::map<std::string, Ref<TutorialBaseScript>> activeTutorials;
};

State& S() {
    static State state;
    return state;
}

// Read on first use, and again when the store's text changed under the registry (the runner's
// "pref", a test): the store is the record.
State& Loaded() {
    // A reload throws away completions that were counted but not saved, and also forgets the live
    // overlays and the showing flag.
    if (!S().loaded || PlayerPrefs::GetString(TutorialManager::kPrefKey) != S().storedText) TutorialManager::Load();
    return S();
}

TutorialReference ReadReference() {
    TutorialReference ref;
    TutorialFile file;
    if (!Resources::LoadRecord(kContentPath, file)) {
        Log::Error("Tutorials: {} could not be read; the game runs without tutorials", kContentPath);
        return ref;
    }
    // The list must be in place before the roles are looked up, because each role points at an
    // element of ref.all. Returning ref hands over the same vector buffer, so the pointers hold;
    // adding or removing records afterwards would break them.
    ref.all = std::move(file.tutorials);
    auto role = [&](const std::string& name, const char* what) -> const TutorialData* {
        const TutorialData* found = ref.Find(name);
        if (!found) Resources::ReportFault(kContentPath, what, "names no tutorial of the list (\"" + name + "\")");
        return found;
    };
    ref.tutPlacePiece = role(file.tutPlacePiece, "tutPlacePiece");
    ref.tutDragBomb = role(file.tutDragBomb, "tutDragBomb");
    ref.tutRotate = role(file.tutRotate, "tutRotate");
    ref.tutRotatePiece = role(file.tutRotatePiece, "tutRotatePiece");
    ref.tutRefresh = role(file.tutRefresh, "tutRefresh");
    ref.tutThunder = role(file.tutThunder, "tutThunder");
    ref.tutExplainDiamond = role(file.tutExplainDiamond, "tutExplainDiamond");
    ref.tutBuyItem = role(file.tutBuyItem, "tutBuyItem");
    // Faults here are reported but the record stays in the list. A missing overlay makes
    // ShowTutorial return null, and a missing requirement counts as seen, so it does not block the
    // tutorial.
    for (const TutorialData& t : ref.all) {
        if (!Prefabs::Find(t.tutObject))
            Resources::ReportFault(kContentPath, t.name + ".tutObject", "no overlay \"" + t.tutObject + "\"");
        for (const std::string& r : t.requireTutorials)
            if (!ref.Find(r)) Resources::ReportFault(kContentPath, t.name + ".requireTutorials", "no tutorial \"" + r + "\"");
    }
    return ref;
}

// The damaged text stays where a person finds it, beside the fresh document.
void SetAside(const std::string& text, const std::string& why) {
    const std::string key = TutorialManager::kPrefKey + "_SET_ASIDE_" + SetAsideStamp();
    PlayerPrefs::SetString(key, text);
    Log::Error("Tutorials: the stored {} cannot be read ({}); it is kept under {} and every tutorial shows again",
               TutorialManager::kPrefKey, why, key);
}

}  // namespace

const TutorialData* TutorialReference::Find(const std::string& name) const {
    for (const TutorialData& t : all)
        if (t.name == name) return &t;
    return nullptr;
}

const TutorialReference& TutorialManager::Reference() {
    static const TutorialReference reference = ReadReference();
    return reference;
}

void TutorialManager::Load() {
    State& s = S();
    s.loaded = true;
    s.cacheHasSeenTutorial.clear();
    s.activeTutorials.clear();
    s.isShowing = false;
    // A value of another type reads as the default: tell it from an empty text.
    static const std::string kNotText = "\x01";
    std::string stored = PlayerPrefs::GetString(kPrefKey, kNotText);
    std::string error;
    TutorialProgress read;
    // The key is tested first because an absent key also gives back the marker; past this point
    // the marker can only mean a value of another type.
    if (!PlayerPrefs::HasKey(kPrefKey) || stored.empty()) {
        ResetData();
        return;
    }
    if (stored == kNotText) {
        error = "the stored value is not a text";
        stored = PlayerPrefs::Store().ValueText(kPrefKey);
    } else if (FromJson(stored, read, &error)) {
        // A negative count would ask for extra completions: at -1, a tutorial with repeatTimes 1
        // would have to be done twice.
        for (const auto& [id, count] : read.finishedTutorials)
            if (count < 0) error = "the count of \"" + id + "\" is below 0";
    }
    if (!error.empty()) {
        SetAside(stored, error);
        ResetData();
        return;
    }
    // Progress is taken over only after parsing and the count check have passed, so a half-read
    // document never reaches the state.
    s.data = std::move(read);
    s.storedText = std::move(stored);
}

// Works on S() and sets loaded itself, since Load() calls it and going through Loaded() could
// start another load.
void TutorialManager::ResetData() {
    State& s = S();
    s.loaded = true;
    s.data = TutorialProgress();
    s.cacheHasSeenTutorial.clear();
    s.activeTutorials.clear();
    Save();
}

void TutorialManager::Save() {
    S().storedText = ToJson(S().data);
    PlayerPrefs::SetString(kPrefKey, S().storedText);
    PlayerPrefs::Save();
}

const TutorialProgress& TutorialManager::data() { return Loaded().data; }

bool TutorialManager::HasSeenTutorial(const TutorialData* tutData) {
    // A tutorial the content lacks cannot be shown, so it counts as seen.
    return !tutData || HasSeenTutorial(tutData->Id(), tutData->repeatTimes);
}

// With repeatTimes 2, counts 0 and 1 are unseen and 2 is seen. A repeatTimes of 0 is seen from the
// start.
bool TutorialManager::HasSeenTutorial(const std::string& id, int seeTime) { return CompletionCount(id) >= seeTime; }

int TutorialManager::CompletionCount(const std::string& id) {
    State& s = Loaded();
    auto cached = s.cacheHasSeenTutorial.find(id);
    if (cached == s.cacheHasSeenTutorial.end()) {
        const int* stored = s.data.finishedTutorials.Find(id);
        cached = s.cacheHasSeenTutorial.emplace(id, stored ? *stored : 0).first;
    }
    return cached->second;
}

bool TutorialManager::CanShowTutorial(const TutorialData& tutData) {
    if (Loaded().isShowing) {
        Log::Info("A tutorial is already in place");
        return false;
    }
    // Requirements are judged by their own repeatTimes: one that must be done twice still blocks
    // after its first completion.
    for (const std::string& name : tutData.requireTutorials)
        if (!HasSeenTutorial(Reference().Find(name))) return false;
    return !HasSeenTutorial(&tutData);
}

// Does not ask CanShowTutorial itself, so the caller does that first. The showing flag goes up
// before the overlay exists and is taken back when the prefab is missing, or no other tutorial
// could start.
TutorialBaseScript* TutorialManager::ShowTutorial(const TutorialData& tutData, GameObject* parent) {
    State& s = Loaded();
    s.isShowing = true;
    auto live = s.activeTutorials.find(tutData.Id());
    if (live != s.activeTutorials.end())
        if (TutorialBaseScript* overlay = live->second.Get()) return overlay;
    const Prefab* prefab = Prefabs::Find(tutData.tutObject);
    if (!prefab) {
        Log::Error("Tutorials: {} has no overlay \"{}\"", tutData.Id(), tutData.tutObject);
        s.isShowing = false;
        return nullptr;
    }
    GameObject* obj = Instantiate(*prefab, parent);
    TutorialBaseScript* overlay = obj->GetComponent<TutorialBaseScript>();
    s.activeTutorials[tutData.Id()] = overlay;
    return overlay;
}

// A call for a tutorial already seen changes nothing, so the count stops at repeatTimes: with
// repeatTimes 2 it goes 0, 1, 2, and a third call returns here.
void TutorialManager::DoneTutorial(const TutorialData* tutData) {
    if (!tutData || HasSeenTutorial(tutData)) return;
    State& s = Loaded();
    const std::string& id = tutData->Id();
    int& count = s.data.finishedTutorials[id];
    count += 1;
    s.cacheHasSeenTutorial[id] = count;
    // From here CheckShowing answers false, even while the overlay object is still on screen
    // waiting to be destroyed.
    s.activeTutorials.erase(id);
    // Without saveOnDone the count lives in memory until some later Save() writes it; a reload
    // before then loses it.
    if (tutData->saveOnDone) Save();
    s.isShowing = false;
    AnalyticsManager::LogEvent("Tutorial_Done_" + id);
}

void TutorialManager::OnTutorialEndUnexpected() { Loaded().isShowing = false; }

bool TutorialManager::CheckShowing(const TutorialData* tutData) {
    if (!tutData) return false;
    State& s = Loaded();
    auto live = s.activeTutorials.find(tutData->Id());
    return live != s.activeTutorials.end() && live->second;
}

bool TutorialManager::IsShowing() { return Loaded().isShowing; }

// The gate holds until the diamond explanation is seen, or at once opens if the content lacks that
// role. Before that, a live bomb overlay allows the bomb and blocks dragging and rotating; with no
// overlay live, dragging and rotating are allowed while bomb and thunder are refused.
bool TutorialManager::ActionIsPossible(ActionType actionType) {
    const TutorialReference& ref = Reference();
    if (HasSeenTutorial(ref.tutExplainDiamond)) return true;
    switch (actionType) {
        case ActionType::DragGamePiece:
        case ActionType::BoosterRotate: return !CheckShowing(ref.tutDragBomb);
        case ActionType::BoosterBomb: return CheckShowing(ref.tutDragBomb);
        case ActionType::BoosterThunder: return CheckShowing(ref.tutThunder);
    }
    return true;
}

// Not saved here: the stored text keeps the old count until the next Save().
void TutorialManager::Forget(const TutorialData* tutData) {
    if (!tutData) return;
    State& s = Loaded();
    s.data.finishedTutorials.Remove(tutData->Id());
    s.cacheHasSeenTutorial.erase(tutData->Id());
}

void TutorialManager::MarkAllSeen() {
    State& s = Loaded();
    for (const TutorialData& t : Reference().all) {
        int& count = s.data.finishedTutorials[t.Id()];
        // Raises counts but never lowers them: a stored 3 with repeatTimes 1 stays 3, and a stored
        // 0 becomes 1.
        count = std::max(count, t.repeatTimes);
        s.cacheHasSeenTutorial[t.Id()] = count;
    }
    Save();
}

}  // namespace bf
