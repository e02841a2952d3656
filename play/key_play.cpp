#include "play/key_play.h"

#include <algorithm>

#include "core/board_tile.h"
#include "core/game_links.h"
#include "platform/input/action_input.h"
#include "platform/input/input_system.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/focus.h"
#include "play/game_block_controller.h"
#include "play/game_hud.h"
#include "play/game_layout.h"
#include "play/spoken_board.h"
#include "services/audio/audio_manager.h"
#include "ui/toast.h"

namespace bf {
namespace {

// Why a piece cannot be taken or dropped, in the player's words (ids of the text table).
const std::string kNoRoom = "No room there";
const std::string kNoPiece = "No piece in that slot";
const std::string kFollowLesson = "Not now: the lesson shows what to do";
const std::string kWaitForBoard = "Wait for the board to settle";
const std::string kChoosePiece = "Take a piece first";

}  // namespace

KeyPlay* BuildKeyPlay(GameObject& root) { return CreateGameObject("KeyPlay", &root)->AddComponent<KeyPlay>(); }

void KeyPlay::Awake() {
    instance = this;
    BuildSlotStops();
}

void KeyPlay::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void KeyPlay::OnEnable() {
    ActionInput::Current().AddHandler(this, ActionInput::kGamePriority, [this](const ActionEvent& e) { return Handle(e); });
}

void KeyPlay::OnDisable() {
    if (!Runtime::HasCurrent()) return;
    ActionInput::Current().RemoveHandlers(this);
    FocusSystem::Current().HideRing(this, false);
}

GameBlockController* KeyPlay::Game() const { return GameBlockController::instance; }

bool KeyPlay::OnTop() const {
    const GameBlockController* game = Game();
    const ScreenManager& sm = ScreenManager::Instance();
    if (!game || sm.LoadingOverlay() || FocusSystem::Current().PanelOnTop()) return false;
    const auto& entries = sm.Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->phase != ScreenPhase::Hiding) return it->controller.Get() == game;
    return false;
}

// ---- The hold slots as focus stops, and the line over the board ------------------------------

void KeyPlay::BuildSlotStops() {
    for (int k = 0; k < GameLayout::kSlots; ++k) {
        GameObject* stop = CreateGameObject("HoldSlot" + std::to_string(k + 1), gameObject);
        auto* f = stop->AddComponent<Focusable>();
        f->worldSize = {GameLayout::kHoldSpacing * 0.9f, GameLayout::kHoldTray};
        f->initial = true;  // the first slot with a piece: where a game starts
        Ref<KeyPlay> self(this);
        f->onPress = [self, k] {
            if (self) self->TakePiece(k);
        };
        f->available = [self, k] {
            const GameBlockController* game = self ? self->Game() : nullptr;
            if (!game || !game->pieceGenerator) return false;
            const auto& held = game->pieceGenerator->holdingPieces;
            const BlockPiece* piece = k < static_cast<int>(held.size()) ? held[static_cast<std::size_t>(k)].Get() : nullptr;
            return piece && piece->state != BlockPiece::State::Placed;
        };
        m_SlotStops[static_cast<std::size_t>(k)] = stop;
    }
}

void KeyPlay::Say(const std::string& id) {
    m_MessageId = id;
    Toast::Show(id);
}

// ---- Taking, carrying, dropping --------------------------------------------------------------

void KeyPlay::ClampCursor() {
    BoardGrid* board = Game() ? Game()->boardGrid.Get() : nullptr;
    if (!board) return;
    const int w = board->Width(), h = board->Height();
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    if (const BlockPiece* piece = Piece(); piece && !piece->blockCells.empty()) {
        const auto [x0, y0] = piece->blockCells.front();
        for (auto [x, y] : piece->blockCells) {
            minDx = std::min(minDx, x - x0), maxDx = std::max(maxDx, x - x0);
            minDy = std::min(minDy, y - y0), maxDy = std::max(maxDy, y - y0);
        }
        if (!m_Placed) {
            // A game's first piece comes to the middle of the board.
            m_X = (w - (maxDx - minDx + 1)) / 2 - minDx;
            m_Y = (h - (maxDy - minDy + 1)) / 2 - minDy;
            m_Placed = true;
        }
    }
    // The whole piece stays on the board.
    m_X = std::clamp(m_X, -minDx, w - 1 - maxDx);
    m_Y = std::clamp(m_Y, -minDy, h - 1 - maxDy);
}

void KeyPlay::Carry() {
    DraggableScript* drag = m_Carried.Get();
    GameBlockController* game = Game();
    if (!drag || !game || !game->boardGrid) return;
    const BoardTile* cell = game->boardGrid->Tile(m_X, m_Y);
    if (!cell) return;
    const Vector3 at = cell->transform().Position();
    if (BlockPiece* piece = Piece()) {
        if (piece->isRotating) return;  // its blocks are between two places
        drag->CarryTo(piece->HoldPointFor(at));
    } else {
        drag->CarryTo(at);
    }
}

bool KeyPlay::TryTake(int slot, bool quiet) {
    GameBlockController* game = Game();
    if (!game || !game->pieceGenerator) return false;
    const auto& held = game->pieceGenerator->holdingPieces;
    BlockPiece* piece = slot >= 0 && slot < static_cast<int>(held.size()) ? held[static_cast<std::size_t>(slot)].Get() : nullptr;
    if (!piece || piece->state == BlockPiece::State::Placed || !piece->m_Draggable) {
        if (!quiet) Say(kNoPiece);
        return false;
    }
    if (piece == Piece()) return true;
    if (Aiming()) PutBack();
    if (!GameLinks::Get().tutorial->ActionIsPossible(TutorialActionType::DragGamePiece)) {
        if (!quiet) Say(kFollowLesson);
        return false;
    }
    // A piece still growing into its slot is taken as the hand takes it: from where it is.
    if (!piece->m_Draggable->TakeByKeys()) {
        // The board still moves (a clear, a thunder): the piece is taken once it is still.
        if (HasFlag(game->gameState, GameState::WaitForAnim) && !quiet) {
            m_Pending = slot;
            m_PendingUntil = Time::RealTime() + kTakeWait;
        }
        return false;
    }
    m_Pending = -1;
    m_MessageId.clear();
    m_Carried = piece->m_Draggable;
    m_Piece = piece;
    m_Slot = slot;
    ClampCursor();
    Carry();
    FocusSystem::Current().HideRing(this, true);
    return true;
}

std::string KeyPlay::AimedName() const {
    const DraggableScript* drag = Aiming() && !Piece() ? m_Carried.Get() : nullptr;
    // The icon sits on its slot's object.
    const GameObject* slot = drag && drag->gameObject->Parent() ? drag->gameObject->Parent() : nullptr;
    return slot ? slot->name : "";
}

bool KeyPlay::TakePiece(int slot) { return OnTop() && TryTake(slot, false); }

bool KeyPlay::Aim(DraggableScript& icon) {
    if (!OnTop()) return false;
    if (m_Carried.Get() == &icon && Aiming()) return true;
    if (Aiming()) PutBack();
    if (!icon.TakeByKeys()) return false;  // its own test said why (a popup, the buy dialog)
    m_Carried = &icon;
    m_Piece.Reset();
    m_Slot = -1;
    ClampCursor();
    Carry();
    FocusSystem::Current().HideRing(this, true);
    return true;
}

void KeyPlay::MoveCursor(int dx, int dy) {
    m_X += dx, m_Y += dy;
    ClampCursor();
    Carry();
}

void KeyPlay::Drop() {
    DraggableScript* drag = m_Carried.Get();
    if (!drag || !Aiming()) return;
    if (BlockPiece* piece = Piece()) {
        if (piece->isRotating) return;
        // The drag frame's own test: where it does not fit, it stays in hand and says so.
        GameBlockController* game = Game();
        if (!game || !game->CheckValidDrop(true, false)) {
            Say(kNoRoom);
            AudioManager::Instance()->PlaySfx(kRefusedSound);
            return;
        }
    }
    Ref<BlockPiece> piece = m_Piece;
    m_MessageId.clear();
    drag->LetGoByKeys();  // the release: the drop test, the gate, the placement
    // Refused after all (the lesson wants another cell): it is back in its slot, and the lesson
    // shows where it goes.
    if (BlockPiece* p = piece.Get(); p && p->state != BlockPiece::State::Placed) AudioManager::Instance()->PlaySfx(kRefusedSound);
    Finish();
}

void KeyPlay::PutBack() {
    DraggableScript* drag = m_Carried.Get();
    if (drag && Aiming()) {
        GameBlockController* game = Game();
        if (Piece() && game) {
            game->ReturnHeldPiece();
        } else {
            drag->OnInvalidDrop();
            if (game && game->boardGrid) game->boardGrid->HideBombRadius();  // the aimed booster's reach
        }
    }
    Finish();
}

void KeyPlay::Finish() {
    m_Carried.Reset();
    m_Piece.Reset();
    m_Slot = -1;
    FocusSystem::Current().HideRing(this, false);
}

void KeyPlay::TurnPiece() {
    BlockPiece* piece = Piece();
    if (!piece) {
        // The focused slot's piece turns in its slot, as a tap turns it.
        if (GameObject* focused = FocusSystem::Current().Focused())
            for (std::size_t k = 0; k < m_SlotStops.size(); ++k)
                if (m_SlotStops[k] == focused && Game() && Game()->pieceGenerator &&
                    k < Game()->pieceGenerator->holdingPieces.size())
                    piece = Game()->pieceGenerator->holdingPieces[k].Get();
        if (!piece) {
            Say(kChoosePiece);
            return;
        }
        piece->TurnByPlayer(false);
        return;
    }
    // In hand it turns at once, so the ghost shows its new shape under the cursor.
    if (piece->TurnByPlayer(true)) {
        ClampCursor();
        Carry();
    }
}

int KeyPlay::SlotFromLeft(int k) const {
    const GameBlockController* game = Game();
    if (!game || !game->pieceGenerator) return -1;
    const auto& at = game->pieceGenerator->holdPiecesPos;
    std::vector<int> slots(at.size());
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<int>(i);
    std::stable_sort(slots.begin(), slots.end(),
                     [&](int a, int b) { return at[static_cast<std::size_t>(a)].x < at[static_cast<std::size_t>(b)].x; });
    return k >= 0 && k < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(k)] : -1;
}

void KeyPlay::NextPiece(int step) {
    GameBlockController* game = Game();
    if (!game || !game->pieceGenerator) return;
    const auto& held = game->pieceGenerator->holdingPieces;
    const int n = static_cast<int>(held.size());
    // In the order the slots are drawn, from the piece in hand (or from an end).
    int from = step > 0 ? -1 : n;
    for (int k = 0; k < n; ++k)
        if (Piece() && SlotFromLeft(k) == m_Slot) from = k;
    for (int i = 0; i < n; ++i) {
        from = ((from + step) % n + n) % n;
        const int slot = SlotFromLeft(from);
        const BlockPiece* piece = slot >= 0 && slot < n ? held[static_cast<std::size_t>(slot)].Get() : nullptr;
        if (piece && piece->state != BlockPiece::State::Placed && piece != Piece()) {
            TakePiece(slot);
            return;
        }
    }
}

bool KeyPlay::Handle(const ActionEvent& e) {
    // The spoken board says the game also under its dialogs (Pause has a DESCRIBE button too).
    if (e.action == Action::Describe) return SpokenBoardSpeaker::DescribeNow();
    if (!OnTop()) return false;
    switch (e.action) {
        case Action::Piece1: TakePiece(SlotFromLeft(0)); return true;
        case Action::Piece2: TakePiece(SlotFromLeft(1)); return true;
        case Action::Piece3: TakePiece(SlotFromLeft(2)); return true;
        case Action::PreviousPiece: NextPiece(-1); return true;
        case Action::NextPiece: NextPiece(1); return true;
        case Action::Up:
        case Action::Down:
        case Action::Left:
        case Action::Right: {
            if (!Aiming()) return false;
            const int dx = e.action == Action::Left ? -1 : e.action == Action::Right ? 1 : 0;
            const int dy = e.action == Action::Up ? -1 : e.action == Action::Down ? 1 : 0;
            MoveCursor(dx, dy);
            return true;
        }
        case Action::Press:
            if (!Aiming()) return false;
            Drop();
            return true;
        case Action::Back:
            if (!Aiming()) return false;
            PutBack();
            return true;
        case Action::Pause:
            if (Aiming()) PutBack();
            else PauseGameFromHud();
            return true;
        case Action::Rotate:
            // Without the rotate mode the booster bar takes the key up (the rotate booster).
            if (!GameLinks::Get().booster->IsRotateMode()) return false;
            TurnPiece();
            return true;
        default: return false;
    }
}

void KeyPlay::Update() {
    GameBlockController* game = Game();
    if (Aiming()) {
        // A pointer press, or a dialog over the game, ends the keys' hold.
        if (InputSystem::Current().pressedThisFrame || !OnTop()) PutBack();
        else Carry();
    } else if (m_Carried) {
        Finish();  // dropped, sent back by the back key, or gone with its screen
    }
    if (m_Pending >= 0) {
        if (Time::RealTime() > m_PendingUntil || !OnTop()) {
            m_Pending = -1;
            Say(kWaitForBoard);
        } else if (TryTake(m_Pending, true)) {
            m_Pending = -1;
        }
    }
    if (game && game->pieceGenerator)
        for (std::size_t k = 0; k < m_SlotStops.size() && k < game->pieceGenerator->holdPiecesPos.size(); ++k)
            if (GameObject* stop = m_SlotStops[k].Get()) stop->transform.SetPosition(game->pieceGenerator->holdPiecesPos[k]);
}

Json KeyPlayDump() {
    const KeyPlay* play = KeyPlay::instance;
    if (!play) return Json();
    Json aiming;
    if (play->Piece()) aiming = "piece";
    else if (play->Aiming()) aiming = play->AimedName();
    return Json{{"aiming", aiming},
                {"slot", play->Slot() >= 0 ? Json(play->Slot()) : Json()},
                {"cursor", {play->CursorX(), play->CursorY()}},
                {"message", play->Message().empty() ? Json() : Json(play->Message())}};
}

}  // namespace bf
