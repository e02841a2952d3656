#include "app/platform_hooks.h"

#include <emscripten.h>

#include <string>

#include "app/leaving.h"
#include "app/window_loop.h"
#include "boosters/booster_control.h"
#include "boosters/draggable_bomb.h"
#include "core/block_piece.h"
#include "core/board_grid.h"
#include "core/draggable_script.h"
#include "platform/render/camera.h"
#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"
#include "platform/services/local_notifications.h"
#include "platform/services/progress_file.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/late_content.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/locate.h"
#include "play/game_block_controller.h"
#include "play/new_piece_generator.h"
#include "profile/user.h"
#include "screens/shell_os.h"

namespace bf {
namespace {

// Where a query points on the canvas (pixels), for the browser test's real touches:
// {"object": NAME}: the middle of an active object; {"booster": "bomb" or "thunder"}: the icon a
// finger drags from the booster bar; {"cell": [X, Y], "touch": bool}: where that
// pointer lets go for a dragged booster to land on the cell; {"slot": S}: the piece held in slot
// S; {"slot": S, "cell": [X, Y], "touch": bool}: where it lets go to drop the piece's pivot block
// on the cell.
Json ScreenPointOf(const Json& query) {
    Camera* camera = Camera::main;
    if (query.contains("object") && query["object"].is_string()) {
        GameObject* obj = Runtime::Current().FindActiveObject(query["object"].get<std::string>());
        if (auto p = obj ? ScreenCenterOf(*obj) : std::nullopt) return Json{p->x, p->y};
        return nullptr;
    }
    GameBlockController* game = GameBlockController::instance;
    if (!camera || !game) return nullptr;
    if (query.contains("booster")) {
        const BoosterControl* control = BoosterControl::instance;
        const std::string which = query["booster"].is_string() ? query["booster"].get<std::string>() : "";
        const DraggableBomb* icon = !control         ? nullptr
                                    : which == "bomb" ? control->boosterBomb.Get()
                                    : which == "thunder" ? control->boosterThunder.Get()
                                                         : nullptr;
        if (!icon) return nullptr;
        const Vector3 screen = camera->WorldToScreenPoint(icon->transform().Position());
        return Json{screen.x, screen.y};
    }
    BoardTile* tile = nullptr;
    if (query.contains("cell")) {
        const Json& cell = query["cell"];
        if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer()) return nullptr;
        if (!(tile = game->boardGrid->Tile(cell[0].get<int>(), cell[1].get<int>()))) return nullptr;
    }
    const PointerDevice device = query.value("touch", false) ? PointerDevice::Touch : PointerDevice::Mouse;
    Vector3 world;
    if (query.contains("slot")) {
        const auto& holding = game->pieceGenerator->holdingPieces;
        const int slot = query["slot"].is_number_integer() ? query["slot"].get<int>() : -1;
        if (slot < 0 || slot >= static_cast<int>(holding.size()) || !holding[slot]) return nullptr;
        const BlockPiece& piece = *holding[slot];
        world = tile ? piece.PointerToDropOn(tile->transform().Position(), device) : piece.transform().Position();
    } else if (tile) {
        world = tile->transform().Position() - DraggableScript::Lift(device);
    } else {
        return nullptr;
    }
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return Json{screen.x, screen.y};
}

std::string& Answer() {
    static std::string text;
    return text;
}

}  // namespace

namespace {

// A page cannot go to the background: where the game would (the back key on Home), the back
// gesture leaves the page instead (BfBackKey).
bool g_WouldLeave = false;

}  // namespace

void ConnectPlatform(Runtime&) {
    LocalNotifications::Get().canSchedule = false;
    ShellOs::Get().moveTaskToBack = [] { g_WouldLeave = true; };
    // The page fetches the sounds once the first frame is up (web/pre.js).
    LateContent::ExpectLater("Sounds");
}

void DisconnectPlatform(Runtime&) {}

}  // namespace bf

// Called by the site's pre-script when the page is hidden (another tab, the phone's home screen,
// a reload, the tab closing) and shown again. A hidden page gets no more frames and may never
// come back, so it is left as a closed window is: the game saves and the store is written (and
// synchronised to IndexedDB) now.
extern "C" EMSCRIPTEN_KEEPALIVE void BfPageVisibility(int visible) {
    if (visible) bf::ShellOs::ApplicationFocus(true);
    else bf::LeaveApp(bf::Runtime::Current());
    bf::WakeWindowLoop();
}

// Called by the site's pre-script on the phone's back gesture: the game's back key, as Escape
// is. 1 when the game would go to the background: the page then goes back.
extern "C" EMSCRIPTEN_KEEPALIVE int BfBackKey() {
    bf::g_WouldLeave = false;
    bf::ScreenManager::Instance().HandleBackKey();
    bf::WakeWindowLoop();
    return bf::g_WouldLeave ? 1 : 0;
}

// Called by the site's pre-script when another tab takes the game over: this tab leaves as a
// closed window does (the board's animation run to its end, the game saved), the store writes
// everything and nothing more, and the tab shows what the other one showed ("PlayedElsewhere").
// The page lets the lock go once the save is in IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void BfHandOver() {
    bf::LeaveApp(bf::Runtime::Current());
    bf::PlayerPrefs::Store().HandOver();
    bf::ScreenManager::Load("PlayedElsewhere");
    bf::WakeWindowLoop();
}

// Called by the site's pre-script as late content lands in the content folder: each file, then
// its folder.
extern "C" EMSCRIPTEN_KEEPALIVE void BfContentArrived(const char* path) {
    bf::LateContent::Arrived(path);
    bf::WakeWindowLoop();
}

// Called by the file picker of "Move my progress" with the chosen file's text (status 0), or
// nothing when it was too large (1) or could not be read (2).
extern "C" EMSCRIPTEN_KEEPALIVE void BfProgressFileChosen(const char* text, int status) {
    if (status == 0) bf::ProgressFile::Chosen(std::string(text), "");
    else
        bf::ProgressFile::Chosen(std::nullopt,
                                 status == 1 ? "the file is too large for a progress code" : "the file cannot be read");
    bf::WakeWindowLoop();
}

// The state dump of the script runner, for the browser test.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BfStateDump() {
    bf::Answer() = bf::DumpJson(bf::ScriptRegistry::Dump());
    return bf::Answer().c_str();
}

// A screen point as JSON ("[x, y]" in canvas pixels, or "null"), for the browser test.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BfScreenPoint(const char* query) {
    auto parsed = bf::ParseJson(query, nullptr);
    bf::Answer() = bf::DumpJson(parsed ? bf::ScreenPointOf(*parsed) : bf::Json());
    return bf::Answer().c_str();
}

// Runs one script-runner command line ({"pref": ...}, {"tutorial": "seen"}) to set a test up; the
// error text, or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* BfScriptCommand(const char* line) {
    auto parsed = bf::ParseJson(line, nullptr);
    const bf::ScriptCommand* command = parsed && parsed->is_object() && parsed->size() == 1
                                           ? bf::ScriptRegistry::FindCommand(parsed->begin().key())
                                           : nullptr;
    bf::Answer() = command ? (*command)(parsed->begin().value()) : std::string("not a known command line");
    bf::WakeWindowLoop();
    return bf::Answer().c_str();
}
