// The last few drops of a game, kept in its record for the loss review: the board before each
// drop, the pieces then held and the drop made. Older saves have none and load unchanged.
#pragma once

#include <string>
#include <vector>

#include "base/piece_data.h"
#include "platform/storage/json_mapper.h"

namespace bf {

struct PlayedTurn {
    std::string board;            // the board text map before the drop: type, colour and ice by cell
    std::vector<int> bomb_turns;  // each time bomb's turns left, in reading order
    std::vector<PieceRef> held;   // by slot, null for an empty one; copies, never the live records
    int drop_slot = -1;           // the slot of the piece dropped
    int drop_x = 0, drop_y = 0;   // where the top-left corner of its box went
};
BF_JSON_RECORD(PlayedTurn, board, bomb_turns, held, drop_slot, drop_x, drop_y)

// Newest last, at most kTurns. A stored history that does not fit is dropped with a warning: it
// only feeds the review, so it is never a reason to set the profile aside.
struct TurnHistory {
    static constexpr int kTurns = 3;
    std::vector<PlayedTurn> turns;

    void Add(PlayedTurn turn);
};

void BfJsonWrite(Json& out, const TurnHistory& history);
void BfJsonRead(const Json& in, TurnHistory& history, JsonReader& reader);
void BfJsonAppend(std::string& out, const TurnHistory& history);

}  // namespace bf
