/*
 * Keeps the newest drops of a game and moves them to and from JSON as the plain list of turns.
 * Adding and reading both go through the same trim, so the list keeps to its limit whichever way
 * the turns arrive. Stored turns that cannot be used leave an empty history and a warning.
 */
#include "profile/turn_history.h"

#include <algorithm>

#include "platform/runtime/log.h"

namespace bf {
namespace {

// With 5 turns and a limit of 3, the first 2, the oldest, are erased.
void KeepLast(std::vector<PlayedTurn>& turns) {
    if (turns.size() > static_cast<std::size_t>(TurnHistory::kTurns))
        turns.erase(turns.begin(), turns.end() - static_cast<std::ptrdiff_t>(TurnHistory::kTurns));
}

}  // namespace

void TurnHistory::Add(PlayedTurn turn) {
    turns.push_back(std::move(turn));
    KeepLast(turns);
}

void BfJsonWrite(Json& out, const TurnHistory& history) { JsonWrite(out, history.turns); }

void BfJsonAppend(std::string& out, const TurnHistory& history) { JsonAppend(out, history.turns); }

void BfJsonRead(const Json& in, TurnHistory& history, JsonReader& reader) {
    std::vector<PlayedTurn> turns;
    std::string why;
    if (!FromJsonValue(in, turns, &why)) {
        Log::Warning("Saved game: the stored turns {} at {} do not fit ({}); the loss review starts over", Excerpt(DumpJson(in), 200),
                     reader.Path(), why);
        history.turns.clear();
        return;
    }
    // An empty slot is a null piece and passes; a piece that is there must have no null block.
    const bool damaged = std::any_of(turns.begin(), turns.end(), [](const PlayedTurn& turn) {
        return std::any_of(turn.held.begin(), turn.held.end(), [](const PieceRef& piece) {
            return piece && std::any_of(piece->blocksData.begin(), piece->blocksData.end(), [](const TileRef& b) { return !b; });
        });
    });
    if (damaged) {
        Log::Warning("Saved game: a stored turn at {} holds a piece with a null block; the loss review starts over", reader.Path());
        turns.clear();
    }
    KeepLast(turns);
    history.turns = std::move(turns);
}

}  // namespace bf
