/*
 * Connects the booster bar to the game and to the script runner. AddBoosterSubsystems registers
 * the prefabs and stores a maker that builds a bar for a controller and wraps it in a BoosterLink.
 * RegisterBoosterScriptCommands adds a command that drags a bomb or a thunder to a cell, and a
 * dump section that reads the bar's state. Command and dump both start from
 * BoosterControl::instance, so they have something to work on only while a bar is live.
 */
#include "boosters/booster_setup.h"

#include <nlohmann/json.hpp>

#include "boosters/booster_bar.h"
#include "boosters/booster_control.h"
#include "boosters/booster_effects.h"
#include "boosters/draggable_bomb.h"
#include "boosters/energy_fly.h"
#include "core/board_grid.h"
#include "platform/render/camera.h"
#include "platform/runtime/script_registry.h"
#include "play/game_block_controller.h"
#include "play/game_subsystems.h"
#include "profile/user.h"

namespace bf {
namespace {

const char* ModeName(BoosterControl::Mode mode) {
    switch (mode) {
        case BoosterControl::Mode::Normal: return "Normal";
        case BoosterControl::Mode::SelectPieceToRotate: return "SelectPieceToRotate";
        case BoosterControl::Mode::RotatePiece: return "RotatePiece";
    }
    // Reached only by a value outside the enum. With no default case, the compiler can warn when a
    // new mode is missing above.
    return "";
}

const char* TypeName(BoosterType type) {
    switch (type) {
        case BoosterType::None: return "None";
        case BoosterType::Bomb: return "Bomb";
        case BoosterType::Rotate: return "Rotate";
        case BoosterType::Refresh: return "Refresh";
        case BoosterType::CrossThunder: return "CrossThunder";
    }
    return "";
}

Json BoostersDump() {
    const BoosterControl* control = BoosterControl::instance;
    // With no live bar the section is a null value, which a script can tell apart from a bar whose
    // slot list is empty.
    if (!control) return Json();
    Json slots = Json::array();
    for (const auto& ref : control->boosterButtons) {
        const BoosterWorldSpace* slot = ref.Get();
        // A slot that has not been given its booster has no id to report, so it is left out of the
        // list.
        if (!slot || !slot->m_Data) continue;
        const ItemBlockData* counter = slot->m_ItemBlockData;
        // Here "shown" is judged by scale, not by the active state: above 0.5 counts as shown, so
        // a slot caught while scaling still gives a definite answer. A slot without a colour
        // counter reports 0 for both energy and required.
        slots.push_back(Json{{"name", slot->gameObject->name},
                             {"booster", slot->m_Data->id},
                             {"owned", User::data().GetItem(slot->m_Data->id).owned_amount},
                             {"cooldown", slot->CooldownTurns()},
                             {"energy", counter ? User::data().GetItem(counter->id).owned_amount : 0},
                             {"required", counter ? counter->requireAmount : 0},
                             {"shown", slot->transform().localScale.x > 0.5f},
                             {"glow", slot->IsGlowing()}});
    }
    return Json{{"slots", slots}, {"mode", ModeName(control->mode)}, {"itemUsing", TypeName(control->itemUsing)}};
}

// Presses on the icon in its slot, drags it in steps past the drag threshold and lets go with
// the icon's centre over the cell: the player's own path, so the real checks run.
std::string DragBoosterCommand(const Json& arg) {
    const char* usage = R"(dragBooster expects {"booster": "bomb" or "thunder", "cell": [X, Y]})";
    // The shape is checked before any value is read, because reading a wrong type from the json
    // would throw.
    if (!arg.is_object() || !arg.contains("booster") || !arg["booster"].is_string() || !arg.contains("cell") ||
        !arg["cell"].is_array() || arg["cell"].size() != 2)
        return usage;
    const auto cx = ScriptInt(arg["cell"][0]), cy = ScriptInt(arg["cell"][1]);
    const std::string which = arg["booster"].get<std::string>();
    if (!cx || !cy || (which != "bomb" && which != "thunder")) return usage;
    BoosterControl* control = BoosterControl::instance;
    GameBlockController* controller = GameBlockController::instance;
    if (!control || !controller) return "no game-play screen is open";
    // Held through Ref because the frames stepped below may destroy the icon, the cell or the
    // camera; the Ref then tests false and the drag stops with a message.
    Ref<DraggableBomb> icon(which == "bomb" ? control->boosterBomb.Get() : control->boosterThunder.Get());
    if (!icon) return "dragBooster: the bar has no " + which + " slot";
    Ref<BoardTile> tile(controller->boardGrid->Tile(*cx, *cy));
    if (!tile) return "dragBooster: no cell (" + std::to_string(*cx) + ", " + std::to_string(*cy) + ")";
    Ref<Camera> camera(Camera::main);
    if (!camera) return "dragBooster: no camera";
    const ScriptCommand* press = ScriptRegistry::FindCommand("press");
    const ScriptCommand* move = ScriptRegistry::FindCommand("move");
    const ScriptCommand* release = ScriptRegistry::FindCommand("release");
    if (!press || !move || !release) return "dragBooster: pointer commands are not available";
    auto at = [](Vector3 screen) { return Json{{"screen", {screen.x, screen.y}}}; };
    Runtime& rt = Runtime::Current();
    const float dt = 1.0f / 60.0f;
    const std::string gone = "dragBooster: the screen changed during the drag";

    Vector3 finger = camera->WorldToScreenPoint(icon->transform().Position());
    // An empty string means success for a script command, so any text from press, move or release
    // ends the drag and is passed on.
    if (auto e = (*press)(at(finger)); !e.empty()) return e;
    rt.Step(dt);
    if (!icon || !tile || !camera) return gone;
    const Vector3 from = finger;
    const Vector3 target = camera->WorldToScreenPoint(tile->transform().Position());
    constexpr int steps = 8;
    // Eight moves of one frame each. The fractions run 0.125, 0.25 and so on up to 1, so the last
    // move puts the finger exactly on the target.
    for (int i = 1; i <= steps; ++i) {
        finger = Vector3::Lerp(from, target, static_cast<float>(i) / steps);
        if (auto e = (*move)(at(finger)); !e.empty()) return e;
        rt.Step(dt);
        if (!camera) return gone;
    }
    if (auto e = (*release)(at(finger)); !e.empty()) return e;
    // One more frame after the release, so that its results are in place before the command
    // reports success.
    rt.Step(dt);
    return "";
}

}  // namespace

void AddBoosterSubsystems(GameSubsystems& subsystems) {
    RegisterBoosterPrefabs();
    // Only stored here; the bar is built when the maker is called with a controller. BoosterLink
    // takes a reference, so BuildBoosterBar has to return a bar and not null.
    subsystems.boosterBar = [](GameBlockController& controller) {
        return std::make_unique<BoosterLink>(*BuildBoosterBar(controller));
    };
}

void RegisterBoosterScriptCommands() {
    ScriptRegistry::AddCommand("dragBooster", DragBoosterCommand);
    ScriptRegistry::AddDumpSection("boosters", BoostersDump);
}

}  // namespace bf
