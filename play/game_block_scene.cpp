// The game-play screen's layout and the runner commands of the puzzle.
#include <nlohmann/json.hpp>

#include "core/reference_block.h"
#include "platform/render/camera.h"
#include "platform/runtime/script_registry.h"
#include "platform/services/speech.h"
#include "platform/ui/canvas.h"
#include "play/game_block_controller.h"
#include "play/game_hud.h"
#include "play/game_layout.h"
#include "play/game_subsystems.h"
#include "play/key_play.h"
#include "play/new_piece_generator.h"
#include "play/spoken_board.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "ui/camera_screen_resolution.h"

namespace bf {
namespace {

// Builds the object tree of a game-play screen and gives scripts the means to steer and inspect
// the puzzle. Registration stores the subsystems and hands the builder to the screen manager; each
// build then wires those stored subsystems into a new controller, board and generator. Commands
// and dump sections find the running game through GameBlockController::instance. A command answers
// with an empty string on success and with the reason otherwise, while a dump section yields a
// placeholder value when no game is open. The board and deal commands change the grid and the
// generator directly, whereas drag goes through pointer events and stepped frames.
SpriteRenderer* AddSprite(GameObject& parent, const char* name, const char* path, Vector2 size, const char* layer, int order) {
    return AddSpriteRenderer(CreateGameObject(name, &parent), Sprite(path), layer, order, size);
}

// The static is created on first use, so registration can assign to it and later builds read the
// same object. A build before registration would get default-constructed subsystems.
GameSubsystems& Subsystems() {
    static GameSubsystems subsystems;
    return subsystems;
}

// The order matters: the controller needs its board and generator before the links and the display
// are built around it, and the layout needs the display's parts before it is applied.
ScreenController* BuildGameBlock(GameObject& root) {
    GameObject* cameraObj = CreateGameObject("Main Camera", &root);
    cameraObj->transform.localPosition = {0, 0, -10};
    auto* camera = cameraObj->AddComponent<Camera>();
    camera->orthographicSize = 6.4f;
    camera->backgroundColor = Color::Hex(0x1d1f4a);
    // The screen's layout frames the camera.
    auto* cameraFit = cameraObj->AddComponent<CameraScreenResolution>();

    // Background and frame share a layer, so their orders, -100 and 0, decide that the frame is
    // drawn over the background.
    SpriteRenderer* background = AddSprite(root, "Background", "Sprites/UI/background.svg", {9, 16}, "Background", -100);
    const Vector2 boardCentre = GameLayout::kBoardCentre;
    SpriteRenderer* frame =
        AddSprite(root, "BoardFrame", "Sprites/Board/board_frame.svg", {GameLayout::kBoardFrame, GameLayout::kBoardFrame}, "Background", 0);
    frame->transform().localPosition = {boardCentre.x, boardCentre.y, 0};

    auto* controller = root.AddComponent<GameBlockController>();
    root.AddComponent<SpokenBoardSpeaker>();
    GameObject* boardObj = CreateGameObject("Board", &root);
    // Frame and board are siblings under the root, so moving one does not carry the other along;
    // both have to take the same centre.
    boardObj->transform.localPosition = {boardCentre.x, boardCentre.y, 0};
    controller->boardGrid = boardObj->AddComponent<BoardGrid>();

    GameObject* generatorObj = CreateGameObject("PieceGenerator", &root);
    auto* generator = generatorObj->AddComponent<NewPieceGenerator>();
    controller->pieceGenerator = generator;
    // Runs after boardGrid and pieceGenerator are set, so the wiring can already reach both
    // through the controller.
    WireGameLinks(*controller, Subsystems());
    const GameHudParts hud = BuildGameHud(root, *controller);

    auto* layout = root.AddComponent<GameScreenLayout>();
    layout->hudCanvas = hud.canvas;
    layout->cameraFit = cameraFit;
    layout->background = background;
    layout->generator = generator;
    layout->header = hud.header;
    layout->boosterBar = hud.boosterBar;
    layout->holdTray = hud.holdTray;
    layout->Apply();  // the hold slots are in place before the first pieces are dealt
    BuildKeyPlay(root);
    return controller;
}

// ToJson gives text; parsing it back nests the tile as an object instead of a quoted string.
Json TileJson(const TileData& t) { return Json::parse(ToJson(t)); }

// Gives one entry per slot, with null for an empty one, so an index here is the slot number that
// drag takes. With pieces in slots 0 and 2 the result is [piece, null, piece].
Json HoldingJson() {
    Json slots = Json::array();
    GameBlockController* controller = GameBlockController::instance;
    if (!controller || !controller->pieceGenerator) return slots;
    for (auto& held : controller->pieceGenerator->holdingPieces) {
        BlockPiece* piece = held.Get();
        if (!piece || !piece->pieceData) {
            slots.push_back(nullptr);
            continue;
        }
        Json blocks = Json::array();
        for (auto& record : piece->pieceData->blocksData) blocks.push_back(TileJson(*record));
        slots.push_back(Json{{"piece_id", piece->pieceData->piece_id},
                             {"rotation", static_cast<int>(piece->pieceData->rotation)},
                             {"settling", piece->Settling()},
                             {"blocks", blocks}});
    }
    return slots;
}

// The result is indexed by row and then column, the reverse of tilesData: the cell x = 3, y = 1 is
// found at [1][3].
Json BoardJson() {
    Json rows = Json::array();
    GameBlockController* controller = GameBlockController::instance;
    if (!controller || !controller->boardGrid) return rows;
    const BoardGrid& board = *controller->boardGrid;
    for (int y = 0; y < board.Height(); ++y) {
        Json row = Json::array();
        for (int x = 0; x < board.Width(); ++x) row.push_back(TileJson(*board.tilesData[x][y]));
        rows.push_back(row);
    }
    return rows;
}

// Keyed by the piece id as text, because JSON object keys are strings; these are the ids that deal
// accepts if the template is dealable.
Json CatalogueJson() {
    Json catalogue = Json::object();
    for (const PieceTemplate& t : ReferenceBlock::Instance().pieceList()) {
        Json blocks = Json::array();
        // Two integers in braces become the array [x, y]; nlohmann makes an object of braces only
        // when every element is a pair that starts with a string.
        for (auto [x, y] : t.BlockCells()) blocks.push_back({x, y});
        catalogue[std::to_string(t.id)] = Json{{"matrix", t.matrix},
                                               {"pivot", {t.PivotX(), t.PivotY()}},
                                               {"blocks", blocks},
                                               {"difficulty", static_cast<int>(t.difficulty)},
                                               {"color", static_cast<int>(t.color)}};
    }
    return catalogue;
}

std::string NeedsGame() { return GameBlockController::instance ? "" : "no game-play screen is open"; }

std::string BoardCommand(const Json& arg) {
    if (auto e = NeedsGame(); !e.empty()) return e;
    if (!arg.is_string()) return "board expects the board text map as a string";
    std::string error;
    BoardGrid& board = *GameBlockController::instance->boardGrid;
    // The map is read against the size of the open board, and a map that does not parse returns
    // here before any cell has changed.
    const auto grid = ParseBoardMap(arg.get_ref<const std::string&>(), board.Width(), board.Height(), error);
    if (!grid) return error;
    board.LoadData(*grid, true);
    board.OnBoardChange();
    return "";
}

// Every id is checked before the first piece is dealt, so one bad id in the list leaves the
// current hand as it was.
std::string DealCommand(const Json& arg) {
    if (auto e = NeedsGame(); !e.empty()) return e;
    if (!arg.is_array() || arg.empty() || arg.size() > static_cast<size_t>(GameBlockController::HoldCapacity))
        return "deal expects a list of up to " + std::to_string(GameBlockController::HoldCapacity) + " piece ids";
    const int count = ReferenceBlock::Instance().PieceCount();
    std::vector<int> ids;
    for (auto& v : arg) {
        auto id = ScriptInt(v, 1, count);
        if (!id) return "deal: piece ids are whole numbers from 1 to " + std::to_string(count);
        // An id within the range can still belong to a template that cannot be dealt, hence this
        // second test.
        if (!ReferenceBlock::Instance().IsDealable(*id))
            return "deal: piece " + std::to_string(*id) + " has no usable template (its fault is logged at start)";
        ids.push_back(*id);
    }
    GameBlockController::instance->pieceGenerator->DealPieces(ids);
    // The new hand may fit nowhere on the present board, so the no-move test has to run again.
    GameBlockController::instance->CheckPossibleMoves();
    return "";
}

// Presses on the piece in a slot, drags it in steps fast enough to lift it, and lets go where
// its pivot block lies over the cell: the player's own path, so the real drop test runs. A
// mouse's drag unless "touch" is true; a piece still being dealt is waited for. With "hold":
// true it does not let go (a later "release" does).
std::string DragCommand(const Json& arg) {
    if (auto e = NeedsGame(); !e.empty()) return e;
    // An optional key may be absent, but if present it must be a boolean, since value() further
    // down throws on another type. The contains test comes first because operator[] on a const
    // object must not be given a missing key.
    auto flag = [&](const char* key) { return !arg.contains(key) || arg[key].is_boolean(); };
    const char* usage = "drag expects {\"slot\": S, \"cell\": [X, Y]} with whole numbers, and optionally \"touch\": true, \"hold\": true";
    // Each test guards the ones after it: the object check precedes the key lookups, and a key is
    // known to exist before it is read.
    if (!arg.is_object() || !arg.contains("slot") || !arg.contains("cell") || !arg["cell"].is_array() || arg["cell"].size() != 2 ||
        !flag("touch") || !flag("hold"))
        return usage;
    const auto slot = ScriptInt(arg["slot"]);
    const auto cx = ScriptInt(arg["cell"][0]), cy = ScriptInt(arg["cell"][1]);
    if (!slot || !cx || !cy) return usage;
    const bool touch = arg.value("touch", false);
    const PointerDevice device = touch ? PointerDevice::Touch : PointerDevice::Mouse;
    GameBlockController& controller = *GameBlockController::instance;
    auto& holding = controller.pieceGenerator->holdingPieces;
    if (*slot < 0 || *slot >= static_cast<int>(holding.size()) || !holding[*slot])
        return "drag: slot " + std::to_string(*slot) + " holds no piece";
    // Held as references: each step runs a frame, which may replace the screen and free them.
    Ref<BoardTile> tile(controller.boardGrid->Tile(*cx, *cy));
    if (!tile) return "drag: no cell (" + std::to_string(*cx) + ", " + std::to_string(*cy) + ")";
    Ref<Camera> camera(Camera::main);
    if (!camera) return "drag: no camera";
    const std::string gone = "drag: the screen changed during the drag";
    // All three commands are looked up before the first press, so a missing one cannot leave the
    // pointer held down halfway through a drag.
    const ScriptCommand* press = ScriptRegistry::FindCommand("press");
    const ScriptCommand* move = ScriptRegistry::FindCommand("move");
    const ScriptCommand* release = ScriptRegistry::FindCommand("release");
    if (!press || !move || !release) return "drag: pointer commands are not available";
    // Every event of one drag carries the same touch value, so press, moves and release come from
    // one device.
    auto at = [touch](Vector3 screen) { return Json{{"screen", {screen.x, screen.y}}, {"touch", touch}}; };
    Runtime& rt = Runtime::Current();
    const float dt = 1.0f / 60.0f;

    Ref<BlockPiece> pieceRef(holding[*slot].Get());
    // Waits 60 steps of 1/60 s at most, one second of game time, so a piece that keeps settling
    // cannot hang the command. The reference is tested each round because a step may free the
    // piece.
    for (int i = 0; i < 60 && pieceRef && pieceRef->Settling(); ++i) rt.Step(dt);
    BlockPiece* piece = pieceRef.Get();
    if (!piece) return "drag: the piece in slot " + std::to_string(*slot) + " went while it was being dealt";
    if (!tile || !camera) return gone;
    // Measured after the wait, since a piece that is still being dealt may have moved meanwhile.
    // The raw piece pointer is not used past the next step; from there pieceRef is checked again.
    Vector3 start = camera->WorldToScreenPoint(piece->transform().Position());
    if (auto e = (*press)(at(start)); !e.empty()) return e;
    rt.Step(dt);
    // First move: far enough to pass the drag threshold and lift the piece.
    Vector3 finger = start + Vector3(0, -40, 0);
    if (auto e = (*move)(at(finger)); !e.empty()) return e;
    rt.Step(dt);
    if (!tile || !camera) return gone;
    if (!pieceRef) return gone;
    // The piece need not lie right under the pointer, so it is asked, once lifted, where the
    // pointer must be for this device to drop it on the tile. That world position is then
    // projected to the screen.
    const Vector3 target = camera->WorldToScreenPoint(pieceRef->PointerToDropOn(tile->transform().Position(), device));
    constexpr int steps = 6;
    const Vector3 from = finger;
    for (int i = 1; i <= steps; ++i) {
        // The fraction runs from 1/6 to 6/6, so the last move ends on the target. From y = 100 to
        // y = 400 the stops are 150, 200, 250, 300, 350 and 400. Without the cast, integer
        // division would give 0 for the first five.
        finger = Vector3::Lerp(from, target, static_cast<float>(i) / steps);
        if (auto e = (*move)(at(finger)); !e.empty()) return e;
        rt.Step(dt);
    }
    if (arg.value("hold", false)) return "";
    if (auto e = (*release)(at(finger)); !e.empty()) return e;
    rt.Step(dt);
    // Success means that the pointer events were accepted, not that the piece was placed; the
    // board and holding sections show what the drop did.
    return "";
}

// An empty entry becomes null rather than being skipped, which keeps positions: pieces 4, none and
// 7 give [4, null, 7].
Json Ids(const std::vector<PieceRef>& pieces) {
    Json ids = Json::array();
    for (const auto& p : pieces) ids.push_back(p ? Json(p->piece_id) : Json());
    return ids;
}

}  // namespace

// Joins two sources that can be absent independently: the profile's current save and the open
// screen's generator. Every key is always written, with null where its source is missing.
Json GeneratorDump() {
    Json out = Json::object();
    const GameSave* save = User::data().FindCurrentSave();
    NewPieceGenerator* gen = GameBlockController::instance ? GameBlockController::instance->pieceGenerator.Get() : nullptr;
    // The generator is tested first because it is non-null only when the instance is, which the
    // second half relies on.
    const bool level = gen && GameBlockController::instance->IsLevelMode();
    // Any mode other than Level, the daily one included, reports the arcade source.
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

void RegisterGameBlockScene(GameSubsystems subsystems) {
    // Stored before the scene is registered, so the builder finds them in place. A second call
    // replaces them for screens built afterwards.
    Subsystems() = std::move(subsystems);
    ScreenManager::RegisterScene("GameBlock", BuildGameBlock);
    // Parses the scene data only to learn whether it fits; the parsed value is dropped and the
    // error text is the answer.
    ScriptRegistry::AddSceneDataCheck("GameBlock", [](const Json& data) {
        std::string error;
        return GameSceneDataFromJson(data, &error) ? std::string() : error;
    });
}

// {"describe": true}: what the Describe action says, now.
std::string DescribeCommand(const Json&) {
    if (auto e = NeedsGame(); !e.empty()) return e;
    SpokenBoardSpeaker::DescribeNow();
    return "";
}

void RegisterPuzzleScriptCommands() {
    ScriptRegistry::AddCommand("describe", DescribeCommand);
    // Sections are registered as functions, so each dump reads the state at the moment it is asked
    // for.
    ScriptRegistry::AddDumpSection("speech", [] {
        const auto& said = Speech::History();
        return Json{{"missing", Speech::Missing()},
                    {"said", said.empty() ? Json() : Json(said.back().text)},
                    {"language", said.empty() ? Json() : Json(said.back().language)}};
    });
    ScriptRegistry::AddCommand("board", BoardCommand);
    ScriptRegistry::AddCommand("deal", DealCommand);
    ScriptRegistry::AddCommand("drag", DragCommand);
    ScriptRegistry::AddDumpSection("board", BoardJson);
    ScriptRegistry::AddDumpSection("holding", HoldingJson);
    // A 0 also stands for no open game here and in gameState; the links below do not depend on
    // one.
    ScriptRegistry::AddDumpSection("score", [] { return Json(GameBlockController::instance ? GameBlockController::instance->Score() : 0); });
    // The state is a set of flags, so the number can combine several of them, such as Playing
    // together with WaitForAnim.
    ScriptRegistry::AddDumpSection("gameState", [] {
        return Json(GameBlockController::instance ? static_cast<int>(GameBlockController::instance->gameState) : 0);
    });
    ScriptRegistry::AddDumpSection("highscore_arcade", [] { return Json(User::data().highscore_arcade); });
    ScriptRegistry::AddDumpSection("catalogue", CatalogueJson);
    ScriptRegistry::AddDumpSection("keyPlay", KeyPlayDump);
    ScriptRegistry::AddDumpSection("generator", GeneratorDump);
    ScriptRegistry::AddDumpSection("links", [] { return GameLinks::Describe(GameLinks::Get().Seams()); });
}

}  // namespace bf
