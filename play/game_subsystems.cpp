/*
 * Fills the five seams of the shared GameLinks with what the makers build for one controller, then
 * records that controller in wiredFor.
 */
#include "play/game_subsystems.h"

#include "platform/runtime/log.h"
#include "play/game_block_controller.h"

namespace bf {
namespace {

// An empty maker and one that returns null end alike: the seam is unwired, so nothing set for an
// earlier screen stays, and its default is logged.
template <class Interface>
void Wire(Seam<Interface>& seam, const GameSubsystems::Maker<Interface>& maker, GameBlockController& controller) {
    std::unique_ptr<Interface> implementation = maker ? maker(controller) : nullptr;
    if (implementation) {
        seam.Wire(std::move(implementation));
        return;
    }
    seam.Unwire();
    Log::Info("GameBlock: {} not wired; {}", seam.Name(), seam.DefaultBehaviour());
}

}  // namespace

void WireGameLinks(GameBlockController& controller, const GameSubsystems& subsystems) {
    GameLinks& links = GameLinks::Get();
    Wire(links.tutorial, subsystems.tutorialGate, controller);
    Wire(links.booster, subsystems.boosterBar, controller);
    Wire(links.loseMonitor, subsystems.loseMonitor, controller);
    Wire(links.level, subsystems.levelStage, controller);
    Wire(links.reminders, subsystems.reminders, controller);
    links.wiredFor = &controller;
}

}  // namespace bf
