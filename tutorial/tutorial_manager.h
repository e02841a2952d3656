// The tutorial registry: how often each tutorial has been completed (kept in the preference
// store), at most one tutorial showing at a time, the overlays on screen, and the gate that
// locks pieces and boosters while the first game teaches them.
#pragma once

#include <string>
#include <vector>

#include "core/game_links.h"
#include "platform/runtime/handle.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/ordered_dict.h"

namespace bf {

class TutorialBaseScript;
class GameObject;

// One tutorial, as authored in "Tutorials/Tutorials.json".
struct TutorialData {
    std::string name;  // the record's own name; the key when `id` is empty
    std::string id;
    std::vector<std::string> requireTutorials;  // names of tutorials to have seen first
    std::string tutObject = "TutorialBubble";   // the overlay's prefab
    int repeatTimes = 1;
    std::string textDialog;
    bool saveOnDone = true;

    const std::string& Id() const { return id.empty() ? name : id; }
};
BF_JSON_RECORD(TutorialData, name, id, requireTutorials, tutObject, repeatTimes, textDialog, saveOnDone)

struct TutorialProgress {
    OrderedDict<std::string, int> finishedTutorials;
};
BF_JSON_RECORD(TutorialProgress, finishedTutorials)

// The game's tutorials by role; each null when the content lacks it (logged at load).
struct TutorialReference {
    const TutorialData* tutPlacePiece = nullptr;
    const TutorialData* tutDragBomb = nullptr;
    const TutorialData* tutRotate = nullptr;
    const TutorialData* tutRotatePiece = nullptr;
    const TutorialData* tutRefresh = nullptr;
    const TutorialData* tutThunder = nullptr;
    const TutorialData* tutExplainDiamond = nullptr;
    const TutorialData* tutBuyItem = nullptr;  // on the buy dialog's confirm button

    // Every tutorial of the content, in file order.
    std::vector<TutorialData> all;
    const TutorialData* Find(const std::string& name) const;
};

class TutorialManager {
public:
    using ActionType = TutorialActionType;
    static inline const std::string kPrefKey = "TUTORIAL_PROGRESS";

    // The records of "Tutorials/Tutorials.json", read once.
    static const TutorialReference& Reference();

    // Reads the progress again from the preference store; a stored text that is not a progress
    // document is kept aside under another key and the player starts as new.
    static void Load();
    static void ResetData();
    static void Save();
    static const TutorialProgress& data();

    static bool HasSeenTutorial(const TutorialData* tutData);
    static bool HasSeenTutorial(const std::string& id, int seeTime);
    static int CompletionCount(const std::string& id);
    static bool CanShowTutorial(const TutorialData& tutData);
    // Makes (or returns the live) overlay of the tutorial under the parent.
    static TutorialBaseScript* ShowTutorial(const TutorialData& tutData, GameObject* parent);
    static void DoneTutorial(const TutorialData* tutData);
    static void OnTutorialEndUnexpected();
    static bool CheckShowing(const TutorialData* tutData);
    static bool IsShowing();
    static bool ActionIsPossible(ActionType actionType);

    // Forgets the completions of one tutorial (a lesson taught again from its start).
    static void Forget(const TutorialData* tutData);
    // Every tutorial of the content counted as seen, and saved: what a script or test does to
    // play ordinary games on a fresh profile.
    static void MarkAllSeen();
};

}  // namespace bf
