/*
 * Lays out the cells in world space and carries out what happens on them: loading, line and fit
 * tests, the clear after a drop, bombs and thunder. Setup has to come first, since Width() and
 * Height() are read from the array it fills. After a load each tile shares its record with
 * tilesData, so a change to one shows in the other. CheckClearOnPieceHover puts a dropped piece's
 * blocks into their cells; CheckClearBoard then starts the routine that finds full lines, sweeps
 * them in timed steps and reports to the current TurnHost.
 */
#include "core/board_grid.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/block_piece.h"
#include "core/turn_host.h"
#include "platform/physics/collider2d.h"
#include "platform/runtime/random.h"
#include "platform/runtime/log.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"

namespace bf {

// Null outside the grid. Loops bounded by Width() and Height() use the result directly, so a
// caller with unchecked coordinates has to test it.
BoardTile* BoardGrid::Tile(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
    return tilesArray[x][y].Get();
}

BoardTile* BoardGrid::TileAt(Vector3 world) const {
    if (Width() == 0 || Height() == 0) return nullptr;
    // Working in the board's own frame keeps the lookup right when the board is moved or scaled.
    const Vector2 p = transform().InverseTransformPoint(world).xy() - m_CellOrigin;
    // On a shared edge the earlier cell answers, as the first-made collider did.
    auto cell = [](float offset, float pitch) { return pitch != 0 ? static_cast<int>(std::ceil(offset / pitch - 0.5f)) : 0; };
    // With a pitch of 0.7 an offset of 0.35 gives ceil(0) = cell 0 and 0.36 gives cell 1. The y
    // pitch is negative, as rows run downward, and the division turns the index positive again. A
    // single row or column has pitch 0 and index 0, which leaves the decision to the half-size
    // test.
    const int x = cell(p.x, m_CellPitch.x), y = cell(p.y, m_CellPitch.y);
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
    // The nearest cell may still be missed: where the collider box is smaller than the pitch, a
    // point in the gap between two cells belongs to neither.
    if (std::fabs(p.x - x * m_CellPitch.x) > m_CellHalf.x || std::fabs(p.y - y * m_CellPitch.y) > m_CellHalf.y) return nullptr;
    return Tile(x, y);
}

// The shift below is added to the current position, so calling this again on the same object would
// start from the moved place, not the centre.
void BoardGrid::Setup(int width, int height) {
    tilesArray.assign(width, std::vector<Ref<BoardTile>>(height));
    tilesData = MakeTileGrid(width, height);
    tileWidth = boardWidthMeter / width;
    tileHeight = boardHeightMeter / height;
    // One scale serves both axes and comes from the width: 9 columns in 6.3 give cells of 0.7 and
    // a scale of 0.7 / 0.72, about 0.97.
    tileScale = boardWidthMeter / width / tileSizeDefault;
    // The old position becomes the grid's centre, the new one the centre of cell (0, 0).
    transform().localPosition += Vector3((0.5f - width * 0.5f) * tileWidth, (height * 0.5f - 0.5f) * tileHeight, 0);
    // Read after the shift. For 9 × 9 cells of 0.7 the object has moved 2.8 left and 2.8 up, so
    // stepping right and down from here spreads the cells evenly around the old position.
    const Vector3 origin = transform().Position();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            GameObject* cell = Instantiate(*boardTileTemplate, origin + Vector3(tileWidth * x, -tileHeight * y, 0), 0, gameObject);
            cell->name = "Tile " + std::to_string(x) + "," + std::to_string(y);
            cell->transform.localScale = {tileScale, tileScale, tileScale};
            BoardTile* tile = cell->GetComponent<BoardTile>();
            tile->SetXY(x, y);
            tile->Setup(tilesData[x][y]);
            tilesArray[x][y] = tile;
        }
    }
    // TileAt's figures are measured from the placed cells in local space, so they match where the
    // cells really stand even if the board is scaled.
    if (width > 0 && height > 0) {
        const Transform& first = tilesArray[0][0]->transform();
        m_CellOrigin = first.localPosition.xy();
        m_CellPitch = {width > 1 ? tilesArray[1][0]->transform().localPosition.x - m_CellOrigin.x : 0,
                       height > 1 ? tilesArray[0][1]->transform().localPosition.y - m_CellOrigin.y : 0};
        const auto* box = first.gameObject->GetComponent<BoxCollider2D>();
        // Without a box the half size is zero, and TileAt then answers only for a cell's exact
        // centre.
        const Vector2 size = box ? box->size : Vector2{};
        m_CellHalf = {std::fabs(size.x * first.localScale.x) * 0.5f, std::fabs(size.y * first.localScale.y) * 0.5f};
    }
    rowsToClear.clear();
    rowsToClear.reserve(height);
    columnsToClear.clear();
    columnsToClear.reserve(width);
}

// pData is indexed [x][y] and must cover the whole board with non-null records. From a string, the
// values are copied into the records the board already holds; otherwise the board takes over the
// incoming records themselves, so later changes reach the caller's grid.
void BoardGrid::LoadData(const TileGrid& pData, bool isLoadFromString) {
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            BoardTile* tile = Tile(x, y);
            const TileRef& incoming = pData[x][y];
            // A cell given its own record keeps what it shows: clearing it first would empty the
            // very record it is about to copy, wiping the board and paying it out.
            const bool ownRecord = !isLoadFromString && incoming == tile->tileData;
            if (!ownRecord) {
                // Clearing has to come before SetData: on a load from a string both work on the
                // same record, and the other order would empty the values just loaded.
                tile->OnClear(false, true);
                if (!isLoadFromString) tilesData[x][y] = incoming;
                tilesData[x][y]->SetData(*incoming);
            }
            tile->tileData = tilesData[x][y];
            // A cell that kept its own record may still have its block; a second one must not be
            // made on top of it.
            if (tilesData[x][y]->type == BlockType::None || tile->HasBlock()) continue;
            GameObject* obj = Instantiate(BlockPrefab(), tile->transform().Position(), 0);
            Block* block = obj->GetComponent<Block>();
            block->Setup(tilesData[x][y]);
            block->OnPlace();
            tile->SetBlock(block);
        }
    }
}

bool BoardGrid::LoadFromString(std::string_view mapText) {
    std::string error;
    // The map is measured against the size given to Setup, and it is parsed completely before a
    // single tile is touched.
    auto grid = ParseBoardMap(mapText, Width(), Height(), error);
    if (!grid) {
        Log::Error("BoardGrid.LoadFromString: {}", error);
        return false;
    }
    LoadData(*grid, true);
    return true;
}

bool BoardGrid::CheckRow(int row, bool checkGhost) const {
    int gems;
    return CheckRow(row, checkGhost, gems);
}

bool BoardGrid::CheckRow(int row, bool checkGhost, int& gemNumber) const {
    // A row starts at its left cell and steps in x; CheckColumn starts at the top and steps in y.
    return CheckLine(0, row, 1, 0, Width(), checkGhost, gemNumber);
}

bool BoardGrid::CheckColumn(int column, bool checkGhost) const {
    int gems;
    return CheckColumn(column, checkGhost, gems);
}

bool BoardGrid::CheckColumn(int column, bool checkGhost, int& gemNumber) const {
    return CheckLine(column, 0, 0, 1, Height(), checkGhost, gemNumber);
}

// Ghost cells count as filled and add no diamonds; an empty cell ends the test with no gems.
bool BoardGrid::CheckLine(int x, int y, int dx, int dy, int length, bool checkGhost, int& gemNumber) const {
    // The count is set, not added to, so a caller summing several lines must do so itself.
    gemNumber = 0;
    for (int i = 0; i < length; ++i, x += dx, y += dy) {
        const BoardTile* tile = Tile(x, y);
        if (checkGhost && tile->isShowingGhostBlock) continue;
        // Added before the emptiness test, hence the reset below: gems of 1 and 2 followed by an
        // empty cell report 0, not 3.
        gemNumber += tile->tileData->gem;
        if (!tile->HasBlock()) {
            gemNumber = 0;
            return false;
        }
    }
    return true;
}

// The returned reference is to a member that the next call rewrites; copy it if it must outlive a
// wait, as CoClearBoard does.
const std::vector<int>& BoardGrid::CheckClearRows() {
    rowsToClear.clear();
    for (int y = 0; y < Height(); ++y)
        if (CheckRow(y, false)) rowsToClear.push_back(y);
    return rowsToClear;
}

const std::vector<int>& BoardGrid::CheckClearColumns() {
    columnsToClear.clear();
    for (int x = 0; x < Width(); ++x)
        if (CheckColumn(x, false)) columnsToClear.push_back(x);
    return columnsToClear;
}

// CheckClearOnPieceHover only switches glow on, so this is what removes the highlight of an
// earlier hover.
void BoardGrid::HideGlow() {
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < Height(); ++y)
            if (BoardTile* tile = Tile(x, y); tile && tile->HasBlock()) tile->GetBlock()->ToggleGlow(false);
}

void BoardGrid::OnBoardChange() {
    if (TurnHost* host = TurnHost::Current()) host->CheckPossibleMoves();
}

// Built anew from the blocks on each call, not from the records; a ghost preview alone does not
// take a cell.
BitBoard BoardGrid::Occupancy() const {
    BitBoard board(Width(), Height());
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < Height(); ++y)
            if (tilesArray[x][y]->HasBlock()) board.Set(x, y, true);
    return board;
}

bool BoardGrid::CheckPossibleMove(const BlockPiece& piece, int& possibleX, int& possibleY) const {
    // Only the piece's present orientation is tried, since shapeMask follows its turns.
    return FitsAnywhere(Occupancy(), piece.shapeMask, possibleX, possibleY);
}

// Block k belongs over tiles[k]; a null tile means that block has no cell and is skipped. The
// caller must have judged the drop valid, because nothing here refuses a partial fit.
void BoardGrid::CheckClearOnPieceHover(BlockPiece& piece, const std::array<Ref<BoardTile>, 25>& tiles, bool showGhost,
                                       bool isDropping) {
    const auto& blocks = piece.Blocks();
    const size_t count = std::min(blocks.size(), tiles.size());
    // Only lines the piece touches can become full through it, and a set holds each once: a flat
    // piece of three gives one row and three columns.
    std::set<int> rows, columns;
    for (size_t k = 0; k < count; ++k) {
        BoardTile* tile = tiles[k].Get();
        Block* block = blocks[k].Get();
        if (!tile || !block) continue;
        if (showGhost) tile->ShowGhost(*block);
        if (isDropping) tile->PlaceBlock(block);
        rows.insert(tile->Y());
        columns.insert(tile->X());
    }
    if (!showGhost) return;
    // Ghost cells count as filled here, so the glow marks lines that the drop would complete. Only
    // cells holding a block can glow.
    for (int row : rows)
        if (CheckRow(row, true))
            for (int x = 0; x < Width(); ++x)
                if (BoardTile* t = Tile(x, row); t->HasBlock()) t->GetBlock()->ToggleGlow(true);
    for (int column : columns)
        if (CheckColumn(column, true))
            for (int y = 0; y < Height(); ++y)
                if (BoardTile* t = Tile(column, y); t->HasBlock()) t->GetBlock()->ToggleGlow(true);
}

void BoardGrid::CheckClearBoard(BlockPiece* piece) {
    // Taken now because the score is shown after the sweep's waits, when the piece may be gone.
    const Vector3 scorePosition = piece ? piece->transform().Position() : transform().Position();
    StartRoutine(CoClearBoard(Ref<BlockPiece>(piece), scorePosition));
}

Routine BoardGrid::CoClearBoard(Ref<BlockPiece> /*piece*/, Vector3 scorePosition) {
    std::vector<int> rows = CheckClearRows();
    std::vector<int> columns = CheckClearColumns();
    // The host is asked anew after each wait: the game may have gone meanwhile.
    if (TurnHost* host = TurnHost::Current()) host->QueueWaitAnim();
    // A crossing row and column count as two lines.
    const int lines = static_cast<int>(rows.size() + columns.size());
    if (lines > 0) {
        // The floating score shows the diamonds the sweep paid, not a sum of the lines.
        int gemsPaid = 0;
        co_await ClearRowsAndColumns(rows, columns, &gemsPaid);
        if (TurnHost* host = TurnHost::Current()) host->AddScore(lines, gemsPaid, scorePosition);
    }
    // Runs even when no line was full, so that the wait queued above is released and the host
    // learns the turn can go on.
    if (TurnHost* host = TurnHost::Current()) {
        host->DequeueWaitAnim();
        host->OnClearAnimationEnd();
    }
    AnalyticsManager::LogEvent("Playgame_Stat", "RowsClearInAMove", std::to_string(lines));
}

// The lists are taken by value so that the routine owns them across its waits. One full row takes
// one step of 0.1 s; a row with a column on a board 9 high takes nine.
Routine BoardGrid::ClearRowsAndColumns(std::vector<int> rows, std::vector<int> columns, int* gemsPaid) {
    for (const SweepStep& step : PlanSweep(rows, columns, Width(), Height())) {
        for (auto [x, y] : step.cells) {
            const int paid = Tile(x, y)->OnClear(false, false);
            if (gemsPaid) *gemsPaid += paid;
        }
        AudioManager::Instance()->PlaySfx(Const::SFX_BREAK_GLASS);
        co_await WaitForSeconds(0.1f);
    }
}

void BoardGrid::MakeRandomKillBomb() {
    // Cells are numbered row by row: with 9 columns, 22 is x = 4, y = 2.
    auto plain = [this](int i) {
        const Block* block = Tile(i % Width(), i / Width())->GetBlock();
        return block && block->Type() == BlockType::Normal;
    };
    const int cell = ChooseKillbombCell(Width() * Height(), plain, Random::Shared());
    // The bool can be dropped, as the chosen cell has already passed the `plain` test.
    if (cell >= 0) return void(MakeKillbombAtTile(cell % Width(), cell / Width()));
    Log::Info("Too many tries and still fail, make first block found a bomb");
    Log::Info("Failed to find suitable bomb");
}

void BoardGrid::ClearExplodedBombs() {
    // A bomb whose block still stands keeps its record, so call this after the blocks have gone.
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < Height(); ++y)
            if (BoardTile* tile = Tile(x, y); !tile->HasBlock() && tile->tileData->type == BlockType::KillBomb) tile->tileData->Clear();
}

bool BoardGrid::MakeKillbombAtTile(int x, int y) {
    BoardTile* tile = Tile(x, y);
    Block* block = tile ? tile->GetBlock() : nullptr;
    if (!block) return false;
    if (block->Type() != BlockType::Normal) {
        Log::Info("Kill-bomb: the block at ({}, {}) is of type {}", x, y, static_cast<int>(block->Type()));
        return false;
    }
    block->MakeKillbomb(true);
    return true;
}

void BoardGrid::OnUseBomb(BoardTile* boardTile, int range, bool forceClear) {
    if (!boardTile) return;
    const int x = boardTile->X(), y = boardTile->Y();
    // Range 1 covers nine cells around (4, 4) but only four around the corner (0, 0).
    for (int row = std::max(0, y - range); row <= std::min(Height() - 1, y + range); ++row)
        for (int column = std::max(0, x - range); column <= std::min(Width() - 1, x + range); ++column)
            if (BoardTile* tile = Tile(column, row); tile->HasBlock()) tile->OnClear(true, forceClear);
    // Called after the whole square is cleared, so the move check sees the final board.
    OnBoardChange();
    AudioManager::Instance()->PlaySfx("Boom");
}

void BoardGrid::OnUseCrossThunder(BoardTile* tile) {
    if (tile) StartRoutine(CoCrossThunder(tile->X(), tile->Y()));
}

Routine BoardGrid::CoCrossThunder(int x, int y) {
    const float pause = 0.1f;
    int up = y, down = y, left = x, right = x;
    Tile(x, y)->OnClear(true, false);
    // Remembered so that the dequeue at the end goes to the host that was asked to wait, and not
    // to a new game's host.
    TurnHost* host = TurnHost::Current();
    if (host) host->QueueWaitAnim();
    co_await WaitForSeconds(pause);
    // Each walker starts on the target, so the first wave visits it four times: a frozen target
    // that the first clear only thawed is destroyed there.
    auto strike = [this](int cx, int cy, bool& hit) {
        BoardTile* tile = Tile(cx, cy);
        // Noted before the clear, which may take the block away.
        hit = hit || tile->HasBlock();
        tile->OnClear(true, false);
    };
    // Each walker stops at its own edge and the loop ends with the last one. From (2, 3) on a 9 ×
    // 9 board they make 4, 3, 7 and 6 strikes, so there are seven waves.
    while (up >= 0 || right < Width() || down < Height() || left >= 0) {
        bool hit = false;
        if (up >= 0) strike(x, up--, hit);
        if (left >= 0) strike(left--, y, hit);
        if (right < Width()) strike(right++, y, hit);
        if (down < Height()) strike(x, down++, hit);
        // A wave that met no block makes no sound and passes without a pause.
        if (hit) {
            AudioManager::Instance()->PlaySfx("BrokeGems");
            co_await WaitForSeconds(pause);
        }
    }
    if (host && host == TurnHost::Current()) host->DequeueWaitAnim();
    OnBoardChange();
    if (!thunderClearEndHandler.Empty()) thunderClearEndHandler.Invoke();
}

void BoardGrid::ShowBombRadius(BoardTile* boardTile, int range) {
    HideBombRadius();
    if (!boardTile) return;
    const int x = boardTile->X(), y = boardTile->Y();
    // The same bounds as OnUseBomb, to be changed together, but empty cells are marked too.
    for (int row = std::max(0, y - range); row <= std::min(Height() - 1, y + range); ++row)
        for (int column = std::max(0, x - range); column <= std::min(Width() - 1, x + range); ++column)
            Tile(column, row)->ToggleBombIndicator(true);
}

void BoardGrid::ShowThunderRadius(BoardTile* boardTile) {
    HideBombRadius();
    if (!boardTile) return;
    for (int row = 0; row < Height(); ++row) Tile(boardTile->X(), row)->ToggleBombIndicator(true);
    for (int column = 0; column < Width(); ++column) Tile(column, boardTile->Y())->ToggleBombIndicator(true);
}

void BoardGrid::HideBombRadius() {
    // Marks are removed through the tile's HideGhost, which therefore has to go on clearing the
    // bomb indicator.
    for (auto& column : tilesArray)
        for (auto& tile : column)
            if (BoardTile* t = tile.Get()) t->HideGhost();
}

void BoardGrid::MakeBoardGray() { StartRoutine(CoMakeBoardGray()); }

Routine BoardGrid::CoMakeBoardGray() {
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            // Looked up afresh after each wait, since blocks may go meanwhile. Empty cells cost no
            // time; 81 blocks take about 4 s.
            BoardTile* tile = Tile(x, y);
            if (!tile || !tile->HasBlock()) continue;
            tile->GetBlock()->ToggleGrayscale(true);
            co_await WaitForSeconds(0.05f);
        }
    }
}

}  // namespace bf
