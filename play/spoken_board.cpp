/*
 * Turns the board, the held pieces and the outcome of a drop into sentences and hands them to the
 * speech service. Small helpers build lists and join sentences; Describe and AfterDrop assemble
 * their texts from them in a fixed spoken order. SpokenBoardSpeaker feeds both: DescribeNow reads
 * the running game on request, while OnDrop is called by the turn event it is subscribed to
 * between OnEnable and OnDisable. Indexes count from 0 in the code and gain 1 on their way into
 * words.
 */
#include "play/spoken_board.h"

#include <fmt/format.h>

#include "platform/services/speech.h"
#include "play/game_block_controller.h"
#include "profile/player_preferences.h"
#include "services/localisation/localizes.h"

namespace bf {
namespace SpokenBoard {
namespace {

using L = Localizes;

// Items said one after another ("4, 7"; Japanese "4、7").
void Join(std::string& list, const std::string& item) {
    if (!list.empty()) list += L::GetString(", ");
    list += item;
}

std::string Numbers(const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) Join(out, std::to_string(n));
    return out;
}

// Sentences follow one another with a space, but for a language that writes none (Japanese).
void Add(std::string& text, const std::string& sentence) {
    if (sentence.empty()) return;
    const std::string stop = "\u3002";
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the stop.
    const bool closed = text.size() >= stop.size() && text.compare(text.size() - stop.size(), stop.size(), stop) == 0;
    if (!text.empty() && !closed) text += ' ';
    text += sentence;
}

// Every row, then every column, with at most kNearlyFull free cells (and at least one).
std::string NearlyFullLines(const BoardState& board) {
    const BitBoard& cells = board.cells;
    std::string text;
    // Tests one row or column; `row` decides which of k and index is x. With the cells x = 3 and x
    // = 6 free in row y = 0 it adds "Row 1 needs columns 4, 7."
    auto line = [&](bool row, int index, int length) {
        std::vector<int> free;
        for (int k = 0; k < length; ++k)
            if (!(row ? cells.Occupied(k, index) : cells.Occupied(index, k))) free.push_back(k + 1);
        if (free.empty() || static_cast<int>(free.size()) > kNearlyFull) return;
        const char* id = row ? (free.size() == 1 ? "Row {0} needs column {1}." : "Row {0} needs columns {1}.")
                             : (free.size() == 1 ? "Column {0} needs row {1}." : "Column {0} needs rows {1}.");
        Add(text, L::Format(id, index + 1, Numbers(free)));
    };
    for (int y = 0; y < cells.Height(); ++y) line(true, y, cells.Width());
    for (int x = 0; x < cells.Width(); ++x) line(false, x, cells.Height());
    return text.empty() ? L::GetString("No line is nearly full.") : text;
}

// A corner packs its cell as row × kStride + column, so the stride, not the board's width, takes
// it apart: 2 × kStride + 4 is column 5, row 3.
std::string Place(int corner) {
    return L::Format("column {0}, row {1}", corner % BitBoard::kStride + 1, corner / BitBoard::kStride + 1);
}

// Where one held piece could go: how many places, and the one that clears most (the first
// in reading order among equals), else the first.
std::string PieceChoices(const BoardState& board, const TurnPiece& piece, int slot) {
    const PieceMask& shape = *piece.mask;
    std::string text = shape.blocks == 1 ? L::Format("Piece {0}: one block.", slot)
                                         : L::Format("Piece {0}: {1} blocks, {2} wide and {3} tall.", slot, shape.blocks,
                                                     shape.width, shape.height);
    CellMask anchors = Anchors(board, piece);
    const int places = Popcount(anchors);
    if (places == 0) {
        Add(text, L::GetString("It fits nowhere."));
        return text;
    }
    int best = -1, bestLines = 0, first = -1;
    // Each round drops the lowest set bit, so the corners come in rising order, which is row by
    // row from the top.
    for (; anchors; anchors &= anchors - 1) {
        const int corner = LowestBit(anchors);
        if (first < 0) first = corner;
        const int lines = PlayTurn(board, piece, corner).clear.Lines();
        // Strictly more, so the earliest of equal places stays. While no place clears a line, best
        // keeps -1 and the last branch below names first instead.
        if (lines > bestLines) best = corner, bestLines = lines;
    }
    Add(text, places == 1 ? L::GetString("It fits in one place.") : L::Format("It fits in {0} places.", places));
    if (bestLines == 1) Add(text, L::Format("At {0} it clears a line.", Place(best)));
    else if (bestLines > 1) Add(text, L::Format("At {0} it clears {1} lines.", Place(best), bestLines));
    else Add(text, L::Format("The first is at {0}.", Place(first)));
    return text;
}

}  // namespace

std::string Describe(const BoardState& board, std::span<const TurnPiece> held, int score) {
    std::string text = L::Format("Score {0}.", score);
    Add(text, NearlyFullLines(board));
    // An empty slot is passed over but still counted: with the first slot empty, the next piece is
    // still "Piece 2".
    for (size_t slot = 0; slot < held.size(); ++slot)
        if (held[slot]) Add(text, PieceChoices(board, held[slot], static_cast<int>(slot) + 1));
    return text;
}

std::string AfterDrop(const TurnOutcome& turn, const TurnPiece& piece, int score) {
    if (!turn.fits || !piece) return {};
    std::string text = L::Format("Placed at {0}.", Place(turn.corner));
    std::string lines;
    // Bit k stands for line k, so the bits 0b100 give "row 3". Both calls add to the same list,
    // rows first: "Cleared row 3, column 5."
    auto list = [&](uint16_t bits, const char* id) {
        for (int k = 0; k < BitBoard::kMaxSide; ++k)
            if ((bits >> k) & 1) Join(lines, L::Format(id, k + 1));
    };
    list(turn.clear.rows, "row {0}");
    list(turn.clear.columns, "column {0}");
    Add(text, lines.empty() ? L::GetString("Nothing cleared.") : L::Format("Cleared {0}.", lines));
    Add(text, L::Format("{0} points.", turn.Points()));
    if (turn.clear.diamonds > 0) Add(text, L::Format("{0} diamonds.", turn.clear.diamonds));
    Add(text, L::Format("Score {0}.", score));
    return text;
}

std::string VoiceLanguage() {
    const std::string language = Localizes::CurrentLanguage();
    return language == SupportedLanguage::Vietnamese ? "vi"
           : language == SupportedLanguage::Japanese ? "ja"
           : language == SupportedLanguage::Korean   ? "ko"
                                                     : "en";
}

}  // namespace SpokenBoard

bool SpokenBoardSpeaker::DescribeNow() {
    GameBlockController* game = GameBlockController::instance;
    if (!game || !game->boardGrid || !game->pieceGenerator) return false;
    std::vector<TurnPiece> held;
    for (const auto& slot : game->pieceGenerator->holdingPieces) {
        const BlockPiece* piece = slot.Get();
        // A piece already placed goes in as an empty TurnPiece rather than being left out, so the
        // later pieces keep their slot numbers.
        held.push_back(piece && piece->state != BlockPiece::State::Placed ? piece->ForTurn() : TurnPiece{});
    }
    Speech::Say(SpokenBoard::Describe(game->boardGrid->State(), held, game->Score()), SpokenBoard::VoiceLanguage());
    return true;
}

void SpokenBoardSpeaker::OnEnable() {
    // The event is taken from the GameBlockController on this same object; without one there, no
    // drop is announced.
    if (auto* game = GetComponent<GameBlockController>()) game->turnPlayedHandler.Subscribe(this, &SpokenBoardSpeaker::OnDrop);
}

void SpokenBoardSpeaker::OnDisable() {
    if (auto* game = GetComponent<GameBlockController>()) game->turnPlayedHandler.UnsubscribeAll(this);
}

// With Score() at 120 and 30 line points, the score said is 150, or 120 while DontAddScore is set.
void SpokenBoardSpeaker::OnDrop(const TurnOutcome& turn, const TurnPiece& piece) {
    // Read at each drop, so turning the switch takes effect from the next one.
    if (!Preferences::Get().spoken_board) return;
    const GameBlockController* game = GameBlockController::instance;
    if (!game) return;
    // The lines' points are added when the sweep ends; the score said is the one it will show.
    const int score = game->Score() + (HasFlag(game->gameState, GameState::DontAddScore) ? 0 : turn.linePoints);
    Speech::Say(SpokenBoard::AfterDrop(turn, piece, score), SpokenBoard::VoiceLanguage());
}

}  // namespace bf
