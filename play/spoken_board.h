// The spoken board: what "Describe" says — the score, every row and column that is nearly full,
// where each held piece could go — and what a drop did, in the player's language (the words are
// the localisation table's). Everything is read through the turn function (core/turn.h), so the
// places said are exactly the game's. Columns and rows are counted from 1, from the left and from
// the top; a piece's place is where the top-left corner of its box goes.
#pragma once

#include <span>
#include <string>

#include "core/turn.h"
#include "platform/runtime/runtime.h"

namespace bf {

namespace SpokenBoard {

// A line is nearly full when at most this many of its cells are free (and one is).
inline constexpr int kNearlyFull = 3;

// The board as Describe says it; `held` is slot by slot (an empty TurnPiece for an empty slot).
std::string Describe(const BoardState& board, std::span<const TurnPiece> held, int score);
// What the drop did (its answer), and the score after it.
std::string AfterDrop(const TurnOutcome& turn, const TurnPiece& piece, int score);
// The language tag the voice speaks in for the player's language ("en", "vi", "ja", "ko").
std::string VoiceLanguage();

}  // namespace SpokenBoard

// On the game-play screen: Describe on request (the Pause dialog's button, the key, the runner),
// and, with the player's "Spoken board" switch on, what each drop did.
class SpokenBoardSpeaker : public Component {
public:
    // Says the board of the game on screen; false when there is none.
    static bool DescribeNow();
    // Says what the drop that just landed did.
    void OnDrop(const TurnOutcome& turn, const TurnPiece& piece);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bf
