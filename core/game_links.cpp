/*
 * Holds the one shared set of seams and returns them to their defaults when the screen that wired
 * them goes.
 */
#include "core/game_links.h"

namespace bf {

GameLinks& GameLinks::Get() {
    static GameLinks links;
    return links;
}

void GameLinks::Reset() {
    GameLinks& links = Get();
    links.UnwireFor(links.wiredFor);
    links.useRotateBoosterEventHandler.Clear();
    links.doneUseRotateBoosterEventHandler.Clear();
    links.onTurnEndHandler.Clear();
}

void GameLinks::UnwireFor(const void* screen) {
    // If another screen has wired the seams since, the pointers differ and its wiring stays. Reset
    // passes wiredFor itself, so it always gets through.
    if (screen != wiredFor) return;
    for (SeamBase* seam : Seams()) seam->Unwire();
    wiredFor = nullptr;
}

std::vector<SeamBase*> GameLinks::Seams() { return {&tutorial, &booster, &loseMonitor, &level, &reminders}; }

Json GameLinks::Describe(const std::vector<SeamBase*>& seams) {
    Json out = Json::object();
    for (const SeamBase* seam : seams) out[seam->Name()] = seam->Wired() ? "wired" : "default: " + seam->DefaultBehaviour();
    return out;
}

}  // namespace bf
