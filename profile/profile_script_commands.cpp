#include "profile/profile_script_commands.h"

#include "play/game_block_controller.h"
#include "play/new_piece_generator.h"
#include "profile/user.h"

namespace bf {
namespace {

Json Ids(const std::vector<PieceRef>& pieces) {
    Json ids = Json::array();
    for (const auto& p : pieces) ids.push_back(p ? Json(p->piece_id) : Json());
    return ids;
}

}  // namespace

Json ProfileDump() {
    auto json = ParseJson(User::DataToString());
    return json ? *json : Json();
}

Json SaveDump() {
    const GameSave* save = User::data().FindCurrentSave();
    return save ? ToJsonValue(*save) : Json();
}

Json GeneratorDump() {
    Json out = Json::object();
    const GameSave* save = User::data().FindCurrentSave();
    NewPieceGenerator* gen = GameBlockController::instance ? GameBlockController::instance->pieceGenerator.Get() : nullptr;
    const bool level = gen && GameBlockController::instance->IsLevelMode();
    out["patternSource"] = !gen ? Json() : level ? Json(PieceSpawnPattern::kLevelFile) : Json(PieceSpawnPattern::ArcadeSource());
    out["tier"] = gen ? Json(gen->currentTierId) : Json();
    out["pattern"] = gen ? Json(gen->currentTierData().availablePieces) : Json();
    out["iceBlockSpawnChance"] = gen ? Json(gen->currentTierData().iceBlockSpawnChance) : Json();
    out["gemCreateChance"] = gen ? Json(gen->gemCreateChance) : Json();
    out["holding"] = save ? Ids(save->pieces_holding) : Json();
    out["batch"] = save ? Ids(save->batch_pieces) : Json();
    out["seed"] = save ? Json(save->seed_piece) : Json();
    out["step"] = save ? Json(save->seed_piece_step) : Json();
    return out;
}

void RegisterProfileScriptCommands() {
    ScriptRegistry::AddDumpSection("profile", ProfileDump);
    ScriptRegistry::AddDumpSection("save", SaveDump);
    ScriptRegistry::AddDumpSection("generator", GeneratorDump);
}

}  // namespace bf
