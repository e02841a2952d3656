/*
 * Checks that a comma-separated string of piece ids becomes a grid of pieces, and that a new call
 * clears the earlier batch. Pieces are collected from every root of the scene, so any left over
 * from the first call would show in the count.
 */
#include "debug/piece_previewer.h"

#include <gtest/gtest.h>

#include "core/block_piece.h"
#include "tests/support/game_fixture.h"

namespace bf {
namespace {

using PiecePreviewerTest = test::FreshGameTest;

std::vector<BlockPiece*> ScenePieces() {
    std::vector<BlockPiece*> pieces;
    for (const auto& root : Runtime::Current().Roots()) root->GetComponentsInChildren(pieces, true);
    return pieces;
}

TEST_F(PiecePreviewerTest, FivePiecesARowFourUnitsApartAndEachCallReplacesTheLast) {
    auto* previewer = CreateGameObject("Previewer")->AddComponent<PiecePreviewer>();
    previewer->piecesString = "9,9";
    previewer->CreatePieces();
    runtime.Step(0.02f);
    // Skipped entries use up no place: 5 is the fifth valid id and stands at x = 16, and 6 starts
    // the second row at y = -4.
    previewer->piecesString = "1,2,3, 4,x,5,0,6";  // "x" and 0 are no piece ids
    previewer->CreatePieces();
    runtime.Step(0.02f);
    const auto pieces = ScenePieces();
    ASSERT_EQ(pieces.size(), 6u);
    const std::vector<std::pair<int, Vector3>> wanted = {{1, {0, 0, 0}}, {2, {4, 0, 0}}, {3, {8, 0, 0}},
                                                         {4, {12, 0, 0}}, {5, {16, 0, 0}}, {6, {0, -4, 0}}};
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(pieces[i]->pieceData->piece_id, wanted[i].first);
        EXPECT_EQ(pieces[i]->transform().localPosition, wanted[i].second) << i;
    }
}

}  // namespace
}  // namespace bf
