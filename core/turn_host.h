// What the board and the pieces ask of the game in progress. The game-play screen implements it
// and is the current host while it lives; with no host (a board on its own in a tool) a piece
// cannot be picked up and a clear only sweeps.
#pragma once

#include "base/const.h"
#include "platform/runtime/math.h"

namespace bf {

class Block;
class BoardGrid;

class TurnHost {
public:
    static TurnHost* Current() { return current; }

    virtual BoardGrid& Board() = 0;
    // Playing and no board animation running.
    virtual bool CanMakeMove() const = 0;
    virtual void OnBlockPickUp(Block* block) = 0;
    // The drop test over the board under the dragged piece: with the preview while dragging,
    // placing it when dropping. True when the piece fits (and, dropping, was placed).
    virtual bool CheckValidDrop(bool showGhost, bool isDropping) = 0;
    virtual void AddScore(int score) = 0;
    // Lines cleared at once, with the diamonds they held, scored where the piece came down.
    virtual void AddScore(int totalRowsCleared, int gemGained, Vector3 scorePosition) = 0;
    virtual void QueueWaitAnim() = 0;
    virtual void DequeueWaitAnim() = 0;
    virtual void OnClearAnimationEnd() = 0;
    // The no-move test over the held pieces.
    virtual void CheckPossibleMoves() = 0;
    virtual void OnGemAcquire(int gemValue, Vector3 position) = 0;
    virtual void OnColorBlockBreak(BlockColor color, Vector3 position) = 0;

protected:
    TurnHost() = default;
    ~TurnHost() = default;
    // The host publishes itself while it runs a game and withdraws when it goes.
    void BecomeCurrent() { current = this; }
    void Withdraw() {
        if (current == this) current = nullptr;
    }

private:
    static inline TurnHost* current = nullptr;
};

}  // namespace bf
