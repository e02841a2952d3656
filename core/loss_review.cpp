/*
 * Rebuilds the end of a lost game from its record, as boards and numbered pieces that the turn
 * function can replay. Stored turns are read from the newest back into drops, and each drop is
 * replayed to see whether it leads to the next board and hand. Only the unbroken run that reaches
 * the loss is kept, and its pieces are then numbered in dealing order. PlayedTurnOf writes the
 * stored form that Read takes back, so the two must agree on bomb order and on how a corner is
 * split.
 */
#include "core/loss_review.h"

#include <algorithm>

#include "core/board_rules.h"
#include "core/reference_block.h"
#include "platform/runtime/log.h"
#include "profile/game_save.h"

namespace bf {
namespace {

// The cells of a board as records, for the board text map.
TileGrid RecordsOf(const BoardState& board) {
    const int width = board.cells.Width(), height = board.cells.Height();
    TileGrid grid = MakeTileGrid(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const CellMask cell = BitBoard::CellBit(x, y);
            if (!(board.cells.Cells() & cell)) continue;
            TileData& t = *grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            // Ice is set apart from the type, so a frozen diamond or bomb keeps both.
            t.mod = board.ice & cell ? BlockModifier::Frozen : BlockModifier::None;
            if (board.gems & cell) {
                t.type = BlockType::Gem;
                t.color = BlockColor::Diamond;
            } else if (board.bombs & cell) {
                t.type = BlockType::KillBomb;
            } else {
                t.type = BlockType::Normal;
                // The four plain masks stand for colours 1 to 4, so a cell in plain[2] gets colour
                // 3.
                for (int c = 0; c < 4; ++c)
                    if (board.plain[c] & cell) t.color = static_cast<BlockColor>(c + 1);
            }
        }
    return grid;
}

// A board of the record: its text map with the bombs' turns, on a board of the given side.
std::optional<BoardState> BoardOf(const PlayedTurn& turn, int side, std::string& why) {
    const auto grid = ParseBoardMap(turn.board, side, side, why);
    if (!grid) return std::nullopt;
    BoardState board = BoardState::Of(*grid);
    // The counts are handed out one per bomb below, so a shorter list would be read past its end.
    if (Popcount(board.bombs) != static_cast<int>(turn.bomb_turns.size())) {
        why = "it holds " + std::to_string(Popcount(board.bombs)) + " time bombs and " + std::to_string(turn.bomb_turns.size()) +
              " bomb counts";
        return std::nullopt;
    }
    std::size_t next = 0;
    // The counts carry no positions: they match their bombs only because PlayedTurnOf wrote them
    // in this same ForEachBit order.
    ForEachBit(board.bombs, [&](int bit) { board.bombTurns[static_cast<std::size_t>(bit)] = static_cast<int16_t>(turn.bomb_turns[next++]); });
    return board;
}

// The board of the game record itself (cell (x, y) is entry y × side + x).
BoardState BoardOf(const GameSave& save) {
    // Needs a square board with every entry filled, which LossReview::Of checks first. On a side
    // of 8, cell (3, 2) is entry 2 * 8 + 3 = 19.
    const int side = save.board_width;
    TileGrid grid(static_cast<std::size_t>(side), std::vector<TileRef>(static_cast<std::size_t>(side)));
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = save.board[static_cast<std::size_t>(y * side + x)];
    return BoardState::Of(grid);
}

// A hand of the record by slot; a piece that cannot be read says why.
std::optional<ReviewHand> HandOf(const std::vector<PieceRef>& held, std::string& why) {
    ReviewHand hand;
    for (const PieceRef& data : held) {
        // An empty slot stays in the hand as an empty entry, so that slot numbers keep matching
        // drop_slot.
        if (!data) {
            hand.emplace_back();
            continue;
        }
        auto piece = ReviewPiece::Of(*data, &why);
        if (!piece) return std::nullopt;
        hand.push_back(std::move(piece));
    }
    return hand;
}

// A hand with no slots at all counts as empty too.
bool Empty(const ReviewHand& hand) {
    return std::none_of(hand.begin(), hand.end(), [](const auto& p) { return p.has_value(); });
}

// Colours and diamonds are left out of the comparison; only the template, the turn, the cells and
// the ice must agree.
bool SamePiece(const ReviewPiece& a, const ReviewPiece& b) { return a.pieceId == b.pieceId && a.rotation == b.rotation && a.PlacesLike(b); }

std::optional<PlayedDrop> Read(const PlayedTurn& turn, int side, std::string& why) {
    PlayedDrop drop;
    auto board = BoardOf(turn, side, why);
    if (!board) return std::nullopt;
    drop.board = *board;
    auto hand = HandOf(turn.held, why);
    if (!hand) return std::nullopt;
    drop.hand = std::move(*hand);
    drop.slot = turn.drop_slot;
    // Checked before the bit is made, since a coordinate outside the side would not name a cell of
    // this board. The slot is not checked here but in Played.
    if (turn.drop_x < 0 || turn.drop_y < 0 || turn.drop_x >= side || turn.drop_y >= side) {
        why = "its drop lies off the board";
        return std::nullopt;
    }
    drop.corner = BitBoard::Bit(turn.drop_x, turn.drop_y);
    return drop;
}

// What the drop did, when it can be played: a piece in its slot, fitting where it went.
std::optional<TurnOutcome> Played(const PlayedDrop& drop) {
    // A slot out of range or already empty makes the drop unplayable, which breaks the chain in
    // LeadsTo.
    if (drop.slot < 0 || drop.slot >= static_cast<int>(drop.hand.size()) || !drop.hand[static_cast<std::size_t>(drop.slot)])
        return std::nullopt;
    const TurnOutcome turn = PlayTurn(drop.board, drop.hand[static_cast<std::size_t>(drop.slot)]->Turn(), drop.corner);
    if (!turn.fits) return std::nullopt;
    return turn;
}

// Whether the board and hand after the drop are `board` and `hand`: nothing but the drop (and
// the turn's end: a time bomb counting down or appearing) came between.
bool LeadsTo(const PlayedDrop& drop, const BoardState& board, const ReviewHand& hand) {
    const auto turn = Played(drop);
    if (!turn) return false;
    BoardState after = drop.board;
    Apply(after, drop.hand[static_cast<std::size_t>(drop.slot)]->Turn(), *turn);
    // Only the filled cells and the ice are compared. Bomb counts must stay out of it, because
    // they change at the turn's end without breaking the chain.
    if (after.cells.Cells() != board.cells.Cells() || after.ice != board.ice) return false;
    ReviewHand left = drop.hand;
    left[static_cast<std::size_t>(drop.slot)].reset();
    // The pieces of a new set cannot be foretold from the drop, so any hand that holds something
    // is accepted.
    if (Empty(left)) return !Empty(hand);  // a new set was dealt
    if (left.size() != hand.size()) return false;
    // Slot by slot, the rest of the hand must be unchanged: after slot 0 of {A, B, none} is
    // dropped, only {none, B, none} follows.
    for (std::size_t s = 0; s < left.size(); ++s) {
        if (left[s].has_value() != hand[s].has_value()) return false;
        if (left[s] && !SamePiece(*left[s], *hand[s])) return false;
    }
    return true;
}

bool AnyFits(const BoardState& board, const ReviewHand& hand) {
    return std::any_of(hand.begin(), hand.end(), [&](const auto& p) { return p && Anchors(board, p->Turn()) != 0; });
}

}  // namespace

// The caller must pass a corner where the piece fits, as the outcome is applied without a test.
// The clears come before the countdown, so a bomb cleared by this drop no longer counts down.
bool PlayReviewDrop(BoardState& board, const TurnPiece& piece, int corner) {
    Apply(board, piece, PlayTurn(board, piece, corner));
    return !CountDownTimeBombs(board);
}

PlayedTurn PlayedTurnOf(const BoardState& before, const std::vector<PieceRef>& held, int slot, int corner) {
    PlayedTurn turn;
    turn.board = WriteBoardMap(RecordsOf(before));
    ForEachBit(before.bombs, [&](int bit) { turn.bomb_turns.push_back(before.bombTurns[static_cast<std::size_t>(bit)]); });
    for (const PieceRef& piece : held) {
        if (!piece) {
            turn.held.emplace_back();
            continue;
        }
        // Copying the piece alone would still share its blocks with the piece in play, and later
        // changes to them would alter the stored turn. Each block is therefore copied as well.
        auto copy = std::make_shared<PieceData>(*piece);
        for (TileRef& block : copy->blocksData)
            if (block) block = std::make_shared<TileData>(*block);
        turn.held.push_back(std::move(copy));
    }
    turn.drop_slot = slot;
    // The corner is a bit number, row times stride plus column, so the remainder is x and the
    // quotient is y.
    turn.drop_x = corner % BitBoard::kStride;
    turn.drop_y = corner / BitBoard::kStride;
    return turn;
}

std::optional<ReviewPiece> ReviewPiece::Of(const PieceData& data, std::string* why) {
    const ReferenceBlock& reference = ReferenceBlock::Instance();
    // This has to come before GetPiece, which answers an unknown id with a neighbouring template
    // instead of failing.
    if (!reference.IsDealable(data.piece_id)) {
        if (why) *why = "piece " + std::to_string(data.piece_id) + " is not in the catalogue";
        return std::nullopt;
    }
    const PieceTemplate& shape = reference.GetPiece(data.piece_id);
    std::vector<std::pair<int, int>> cells = shape.BlockCells();
    // Blocks are paired with cells by index below, so the two counts must be equal.
    if (data.blocksData.size() != cells.size()) {
        if (why) *why = "piece " + std::to_string(data.piece_id) + " holds " + std::to_string(data.blocksData.size()) + " blocks for " +
                        std::to_string(cells.size());
        return std::nullopt;
    }
    ReviewPiece piece;
    piece.pieceId = data.piece_id;
    // The mask keeps the turn within 0 to 3, so a stored 5 becomes 1.
    piece.rotation = static_cast<Orientation>(static_cast<int>(data.rotation) & 3);
    // Turned once per quarter. The order of the cells matters, because block k is matched with
    // offset k afterwards.
    for (int turn = 0; turn < static_cast<int>(piece.rotation); ++turn) RotateCellsClockwise(cells);
    piece.mask = PieceMask::Of(cells, shape.PivotX(), shape.PivotY());
    for (int k = 0; k < piece.mask.blocks; ++k) {
        const TileData& block = *data.blocksData[static_cast<std::size_t>(k)];
        const CellMask bit = CellMask{1} << piece.mask.offsets[k];
        // A block without a plain colour takes the template's. If that is not plain either, the
        // block adds to no colour mask but still fills its cell.
        const BlockColor colour = block.color >= BlockColor::Red && block.color <= BlockColor::Yellow ? block.color : shape.color;
        if (block.type == BlockType::Gem) piece.carried.gem |= bit, piece.carried.gemValue = block.gem;
        else if (colour >= BlockColor::Red && colour <= BlockColor::Yellow) piece.carried.AddPlain(static_cast<int>(colour) - 1, bit);
        if (block.mod == BlockModifier::Frozen) piece.carried.ice |= bit;
    }
    return piece;
}

// Joins what is held at this turn with every later set, leaving out pieces already dropped. With
// sets {0, 1, 2}, {3, 4, 5} and {6, 7, 8} and a hand of {-1, 4, 5}, the bits are 4 to 8. The
// shifts stay in range because Of refuses more than 32 pieces.
uint32_t LossReview::PiecesFrom(std::size_t turn) const {
    uint32_t bits = 0;
    int set = -1;
    for (int piece : turns[turn].hand)
        if (piece >= 0) bits |= 1u << piece, set = setOf[static_cast<std::size_t>(piece)];
    for (std::size_t p = 0; p < pieces.size(); ++p)
        if (setOf[p] > set) bits |= 1u << p;
    return bits;
}

std::optional<LossReview> LossReview::Of(const GameSave& save) {
    const int side = save.board_width;
    // Everything later indexes the board by side and dereferences its tiles, so a wrong size or a
    // missing tile ends the reading here.
    if (side <= 0 || side > BitBoard::kMaxSide || save.board_height != side || save.board.size() != static_cast<std::size_t>(side * side) ||
        std::any_of(save.board.begin(), save.board.end(), [](const TileRef& t) { return !t; }))
        return std::nullopt;
    std::string why;
    const auto endHand = HandOf(save.pieces_holding, why);
    if (!endHand) {
        Log::Warning("Loss review: the pieces held at the end cannot be read ({})", why);
        return std::nullopt;
    }
    // The newest stored turns that can be read; a damaged one ends the reach there.
    const auto& stored = save.last_turns.turns;
    std::vector<PlayedDrop> drops;
    // A damaged turn stops the loop instead of being skipped, since the drops before it could no
    // longer be chained to those after it.
    for (std::size_t i = stored.size(); i-- > 0;) {
        auto drop = Read(stored[i], side, why);
        if (!drop) {
            Log::Warning("Loss review: a stored turn cannot be read ({}); the review starts after it", why);
            break;
        }
        drops.push_back(std::move(*drop));
    }
    std::reverse(drops.begin(), drops.end());
    return Of(std::move(drops), BoardOf(save), *endHand);
}

std::optional<LossReview> LossReview::Of(std::vector<PlayedDrop> drops, const BoardState& end, const ReviewHand& endHand) {
    LossReview review;
    bool exploded = false;
    // A bomb at 0 turns or below is taken as gone off, and this cause wins even when no held piece
    // fits either.
    ForEachBit(end.bombs, [&](int bit) { exploded = exploded || end.bombTurns[static_cast<std::size_t>(bit)] <= 0; });
    if (exploded) review.cause = LossCause::TimeBomb;
    else if (!Empty(endHand) && !AnyFits(end, endHand)) review.cause = LossCause::NoMove;
    else return std::nullopt;  // given up (or timed out) with a move left

    // The last run of drops that chains unbroken into the end.
    std::size_t first = drops.size();
    // Walks back from the loss: the last drop must lead to the end, each earlier one to the board
    // and hand of the drop after it. If, of five drops, the second fails, first stops at 2 and the
    // last three are kept.
    while (first > 0) {
        const PlayedDrop& drop = drops[first - 1];
        const bool leads = first == drops.size() ? LeadsTo(drop, end, endHand) : LeadsTo(drop, drops[first].board, drops[first].hand);
        if (!leads) break;
        --first;
    }
    drops.erase(drops.begin(), drops.begin() + static_cast<std::ptrdiff_t>(first));
    if (drops.empty()) return std::nullopt;

    // The pieces, numbered as they were dealt: the first hand, then each new set.
    auto deal = [&](const ReviewHand& hand, int set) {
        // Gives each piece the next free number and returns the numbers by slot. A first hand of
        // {A, none, B} yields {0, -1, 1}, and the next set starts at 2.
        std::vector<int> slots;
        for (const auto& piece : hand) {
            if (!piece) {
                slots.push_back(-1);
                continue;
            }
            slots.push_back(static_cast<int>(review.pieces.size()));
            review.pieces.push_back(*piece);
            review.setOf.push_back(set);
        }
        return slots;
    };
    int set = 0;
    std::vector<int> hand = deal(drops.front().hand, set);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        ReviewTurn turn;
        turn.board = drops[i].board;
        turn.hand = hand;
        // Read before the slot is emptied below. The slot is known to hold a piece, because
        // LeadsTo accepted this drop.
        turn.dropped = hand[static_cast<std::size_t>(drops[i].slot)];
        turn.corner = drops[i].corner;
        review.turns.push_back(std::move(turn));
        hand[static_cast<std::size_t>(drops[i].slot)] = -1;
        // When the last piece of a set goes, the next drop's hand is the new set, or the end hand
        // after the final drop. Until then the numbers carry over, so a piece keeps one number
        // through all its turns.
        if (std::all_of(hand.begin(), hand.end(), [](int p) { return p < 0; }))
            hand = deal(i + 1 < drops.size() ? drops[i + 1].hand : endHand, ++set);
    }
    review.end = end;
    // After the last drop the running hand is the one held at the loss, already numbered.
    review.endHand = hand;
    if (review.pieces.size() > 32) return std::nullopt;  // more than any hold deals; the search counts pieces in 32 bits
    return review;
}

}  // namespace bf
