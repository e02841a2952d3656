// The game by keys and pads. 1-3 (left to right as drawn) or the shoulder buttons take a held
// piece onto the board at a cursor cell; the arrows (d-pad, stick) move it a cell at a time with
// the same ghost and line glow as a drag; Enter / A drops it, through the drag's own release (the same drop test,
// gate, placement, scoring and saves); Escape / B puts it back; R / Y turns it while the rotate
// booster allows. The bomb and the thunder are aimed with the same cursor (boosters/ hands
// their icons in). A drop that cannot land says why in a toast, with the refusal sound, and the
// piece stays in hand. The hold slots are focus stops, so Enter on a
// slot takes its piece too.
#pragma once

#include <array>
#include <string>

#include "core/block_piece.h"
#include "core/draggable_script.h"
#include "platform/input/actions.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/json_mapper.h"

namespace bf {

class GameBlockController;

class KeyPlay : public Component {
public:
    // The key play of the game on screen, or null.
    static inline KeyPlay* instance = nullptr;
    // A take refused while the board still moves (a clear, a deal) is tried again this long.
    static constexpr double kTakeWait = 1.5;
    static inline const std::string kRefusedSound = "refused";

    // The game screen is on top with nothing over it — no dialog, loading overlay or panel such as
    // an ad (the keys are the game's).
    bool OnTop() const;
    // Something is aimed: a piece or a booster icon.
    bool Aiming() const { return m_Carried && m_Carried->CarriedByKeys(); }
    // The piece in hand (null while a booster is aimed).
    BlockPiece* Piece() const { return Aiming() ? m_Piece.Get() : nullptr; }
    int Slot() const { return Piece() ? m_Slot : -1; }
    // The board cell the aimed thing is over: block 0 of a piece, a booster's target.
    int CursorX() const { return m_X; }
    int CursorY() const { return m_Y; }
    // The last refusal said (until the next take or drop).
    const std::string& Message() const { return m_MessageId; }
    // The name of the slot whose icon is aimed (BoosterBomb, BoosterThunder), or "".
    std::string AimedName() const;

    // Takes the piece of a hold slot onto the board at the cursor; false (and why, on screen)
    // when it cannot be taken. A piece already in hand goes back first.
    bool TakePiece(int slot);
    // Aims a booster's icon at the cursor, through its own press test.
    bool Aim(DraggableScript& icon);
    void MoveCursor(int dx, int dy);
    // Lets go of what is aimed: a piece only where it fits (else why, and it stays in hand).
    void Drop();
    // What is aimed goes back where it came from.
    void PutBack();
    // Why something cannot be done, said as a toast (a text id of the table).
    void Say(const std::string& id);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool Handle(const ActionEvent& e);
    // The live game (its one route: GameBlockController::instance).
    GameBlockController* Game() const;
    // Takes the piece now; `quiet` says nothing of a refusal (the retry after a clear).
    bool TryTake(int slot, bool quiet);
    // The piece or icon held over the cursor again (a frame of the drag).
    void Carry();
    void ClampCursor();
    void Finish();
    void TurnPiece();
    void NextPiece(int step);
    // The slot drawn k-th from the left: a left-handed screen runs the slots right to left, and
    // the keys follow what the player sees.
    int SlotFromLeft(int k) const;
    void BuildSlotStops();

    Ref<DraggableScript> m_Carried;
    Ref<BlockPiece> m_Piece;
    int m_Slot = -1;
    int m_X = 4, m_Y = 4;
    bool m_Placed = false;  // the cursor has been placed for this game
    int m_Pending = -1;     // a slot to take once the board is still
    double m_PendingUntil = 0;
    std::array<Ref<GameObject>, 3> m_SlotStops;
    std::string m_MessageId;
};

// Adds the key play to a game-play screen being built.
KeyPlay* BuildKeyPlay(GameObject& root);
// The runner's "keyPlay" section: what is aimed ("piece", or the booster icon's slot name),
// the piece's slot, the cursor cell and the last refusal said.
Json KeyPlayDump();

}  // namespace bf
