/*
 * Keeps the board's tiles and their records, and carries out on them what the turn rules decide.
 * Setup creates the tiles, and LoadData fills them from records or parsed text. Line clears and
 * boosters follow one pattern: a snapshot from State() goes to a rules function, and the resulting
 * masks are then played out on the tiles, often by a coroutine with pauses. The hover preview is
 * remembered in m_GhostCells, m_GlowCells and the m_Preview fields, which must be reset together
 * with what the tiles show. Cells are indexed column first, as [x][y], with row 0 at the top.
 */
#include "core/board_grid.h"

#include <algorithm>
#include <cmath>

#include "core/block_piece.h"
#include "core/turn_host.h"
#include "platform/physics/collider2d.h"
#include "platform/render/motion.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"

namespace bf {

// Returns null outside the board, so callers may pass neighbouring coordinates without checking
// them first.
BoardTile* BoardGrid::Tile(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
    return tilesArray[x][y].Get();
}

// Finds the cell by arithmetic in the board's local space, so it holds wherever the board is
// moved. Returns null off the board or in a gap between tiles.
BoardTile* BoardGrid::TileAt(Vector3 world) const {
    if (Width() == 0 || Height() == 0) return nullptr;
    const Vector2 p = transform().InverseTransformPoint(world).xy() - m_CellOrigin;
    // On a shared edge the earlier cell answers, as the first-made collider did.
    auto cell = [](float offset, float pitch) { return pitch != 0 ? static_cast<int>(std::ceil(offset / pitch - 0.5f)) : 0; };
    // An offset of 1.4 or 1.5 pitches gives cell 1, and 1.6 gives cell 2. The row pitch is
    // negative, as rows go down, and so is the offset, which makes the index positive. A board one
    // cell wide has pitch 0 and yields index 0.
    const int x = cell(p.x, m_CellPitch.x), y = cell(p.y, m_CellPitch.y);
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
    // The nearest cell is not enough: the point must also lie within half a tile's collider of its
    // centre.
    if (std::fabs(p.x - x * m_CellPitch.x) > m_CellHalf.x || std::fabs(p.y - y * m_CellPitch.y) > m_CellHalf.y) return nullptr;
    return Tile(x, y);
}

// Expects the transform to stand at the grid's intended centre, because it is shifted from there
// to the first cell. The tile scale is derived from the width alone.
void BoardGrid::Setup(int width, int height) {
    tilesArray.assign(width, std::vector<Ref<BoardTile>>(height));
    tilesData = MakeTileGrid(width, height);
    tileWidth = boardWidthMeter / width;
    tileHeight = boardHeightMeter / height;
    tileScale = boardWidthMeter / width / tileSizeDefault;
    // The old position becomes the grid's centre, the new one the centre of cell (0, 0).
    transform().localPosition += Vector3((0.5f - width * 0.5f) * tileWidth, (height * 0.5f - 0.5f) * tileHeight, 0);
    // For 8 by 8 cells of size 1 the shift above is (-3.5, 3.5), and the tiles are then laid out
    // to the right and downwards from this point.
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
    if (width > 0 && height > 0) {
        // Origin and pitch are read back from the tiles just made, in local units, because TileAt
        // works in that space. A side of one cell has no neighbour to measure and gets pitch 0.
        const Transform& first = tilesArray[0][0]->transform();
        m_CellOrigin = first.localPosition.xy();
        m_CellPitch = {width > 1 ? tilesArray[1][0]->transform().localPosition.x - m_CellOrigin.x : 0,
                       height > 1 ? tilesArray[0][1]->transform().localPosition.y - m_CellOrigin.y : 0};
        // Without a collider the half size is zero, and TileAt then accepts only exact cell
        // centres.
        const auto* box = first.gameObject->GetComponent<BoxCollider2D>();
        const Vector2 size = box ? box->size : Vector2{};
        m_CellHalf = {std::fabs(size.x * first.localScale.x) * 0.5f, std::fabs(size.y * first.localScale.y) * 0.5f};
    }
    rowsToClear.clear();
    rowsToClear.reserve(height);
    columnsToClear.clear();
    columnsToClear.reserve(width);
}

// Loaded from text, the board keeps its own records and copies the values in; otherwise it takes
// over the given records themselves. The incoming grid must cover at least the board's width and
// height.
void BoardGrid::LoadData(const TileGrid& pData, bool isLoadFromString) {
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            BoardTile* tile = Tile(x, y);
            const TileRef& incoming = pData[x][y];
            // A cell given its own record keeps what it shows: clearing it first would empty the
            // very record it is about to copy, wiping the board and paying it out.
            const bool ownRecord = !isLoadFromString && incoming == tile->tileData;
            if (!ownRecord) {
                // The old contents go before the new data is written, so the clearing cannot wipe
                // what was just loaded.
                tile->OnClear(false, true);
                if (!isLoadFromString) tilesData[x][y] = incoming;
                tilesData[x][y]->SetData(*incoming);
            }
            // Tile and grid have to refer to the same record, or a change made through one would
            // be missed by the other.
            tile->tileData = tilesData[x][y];
            // Empty cells need no block, and a cell that still shows one, such as a cell given its
            // own record, does not get a second.
            if (tilesData[x][y]->type == BlockType::None || tile->HasBlock()) continue;
            GameObject* obj = Instantiate(BlockPrefab(), tile->transform().Position(), 0);
            Block* block = obj->GetComponent<Block>();
            block->Setup(tilesData[x][y]);
            block->OnPlace();
            tile->SetBlock(block);
        }
    }
}

// The text is parsed completely before anything is touched, so a bad map leaves the board as it
// was.
bool BoardGrid::LoadFromString(std::string_view mapText) {
    std::string error;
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

// A row off the board becomes an empty mask, which CheckLine reports as not full. The temporary
// BitBoard serves only to build the mask for this board size.
bool BoardGrid::CheckRow(int row, bool checkGhost, int& gemNumber) const {
    return CheckLine(row >= 0 && row < Height() ? BitBoard(Width(), Height()).RowMask(row) : 0, checkGhost, gemNumber);
}

bool BoardGrid::CheckColumn(int column, bool checkGhost) const {
    int gems;
    return CheckColumn(column, checkGhost, gems);
}

bool BoardGrid::CheckColumn(int column, bool checkGhost, int& gemNumber) const {
    return CheckLine(column >= 0 && column < Width() ? BitBoard(Width(), Height()).ColumnMask(column) : 0, checkGhost, gemNumber);
}

// A line is full when each of its bits is taken, counting the previewed piece if asked. With a
// line of 1111, blocks at 0111 and a ghost at 1000, it is full with checkGhost and not without.
// The gem total leaves out the ghost's cells and stays 0 for a line that is not full.
bool BoardGrid::CheckLine(CellMask line, bool checkGhost, int& gemNumber) const {
    gemNumber = 0;
    const BoardState state = State();
    const CellMask ghost = checkGhost ? m_GhostCells : 0;
    if (!line || (line & (state.cells.Cells() | ghost)) != line) return false;
    ForEachBit(line & state.gems & ~ghost, [&](int bit) { gemNumber += state.gemValue[static_cast<std::size_t>(bit)]; });
    return true;
}

// Returns the member list itself, in ascending order; the next call overwrites it, so a caller
// that needs it longer must copy it.
const std::vector<int>& BoardGrid::CheckClearRows() {
    const BitBoard board = Occupancy();
    const FullLines lines = board.Full(board.Cells());
    rowsToClear.clear();
    for (int y = 0; y < Height(); ++y)
        if ((lines.rows >> y) & 1) rowsToClear.push_back(y);
    return rowsToClear;
}

const std::vector<int>& BoardGrid::CheckClearColumns() {
    const BitBoard board = Occupancy();
    const FullLines lines = board.Full(board.Cells());
    columnsToClear.clear();
    for (int x = 0; x < Width(); ++x)
        if ((lines.columns >> x) & 1) columnsToClear.push_back(x);
    return columnsToClear;
}

// A lit block may have left its tile since, hence the null test. The mask is reset only after the
// loop has used it.
void BoardGrid::HideGlow() {
    ForEachBit(m_GlowCells, [this](int bit) {
        if (Block* block = TileOfBit(bit)->GetBlock()) block->ToggleGlow(false);
    });
    m_GlowCells = 0;
}

// Has the host test again which pieces still fit; the boosters call it once their strikes are
// done.
void BoardGrid::OnBoardChange() {
    if (TurnHost* host = TurnHost::Current()) host->CheckPossibleMoves();
}

BitBoard BoardGrid::Occupancy() const { return State().cells; }

bool BoardGrid::CheckPossibleMove(const BlockPiece& piece, int& possibleX, int& possibleY) const {
    return FitsAnywhere(Occupancy(), piece.shapeMask, possibleX, possibleY);
}

// Draws the preview, places the blocks, or both, depending on the flags. An outcome that does not
// fit changes nothing, so hiding an older preview is up to the caller.
void BoardGrid::CheckClearOnPieceHover(BlockPiece& piece, const TurnOutcome& turn, bool showGhost, bool isDropping) {
    if (!turn.fits) return;
    const auto& blocks = piece.Blocks();
    const PieceMask& mask = piece.shapeMask;
    const int count = std::min(mask.blocks, static_cast<int>(blocks.size()));
    // Drag events repeat while the piece stays over the same cells. The preview is redrawn only
    // when the piece, its corner or its orientation differs from the one shown.
    if (showGhost && !(m_PreviewPiece == &piece && m_PreviewCorner == turn.corner && m_PreviewOrientation == piece.blockMatrixOrientation)) {
        HidePreview();
        m_PreviewPiece = &piece;
        m_PreviewCorner = turn.corner;
        m_PreviewOrientation = piece.blockMatrixOrientation;
        for (int k = 0; k < count; ++k)
            if (const Block* block = blocks[static_cast<std::size_t>(k)].Get()) TileOfBit(turn.corner + mask.offsets[k])->ShowGhost(*block);
        // Remembered so that HidePreview can clear just these tiles.
        m_GhostCells = turn.placed;
        // The board's blocks in the completed lines that run through the piece.
        const BitBoard lines(Width(), Height());
        CellMask lit = 0;
        // Each pass takes the lowest set bit and then removes it: 0110 gives row 1, then row 2,
        // then ends. A line that does not cross the piece stays unlit.
        for (uint16_t rows = turn.clear.rows; rows; rows &= rows - 1)
            if (const CellMask row = lines.RowMask(__builtin_ctz(rows)); row & turn.placed) lit |= row;
        for (uint16_t columns = turn.clear.columns; columns; columns &= columns - 1)
            if (const CellMask column = lines.ColumnMask(__builtin_ctz(columns)); column & turn.placed) lit |= column;
        // Keeps only cells that held a block before the turn, so the piece's own cells are left
        // out.
        m_GlowCells = lit & turn.before & ~turn.placed;
        ForEachBit(m_GlowCells, [this](int bit) {
            if (Block* block = TileOfBit(bit)->GetBlock()) block->ToggleGlow(true);
        });
    }
    // Block k goes to the corner's bit plus its offset: corner 10 and offset 9 make bit 19.
    if (isDropping)
        for (int k = 0; k < count; ++k)
            if (Block* block = blocks[static_cast<std::size_t>(k)].Get()) TileOfBit(turn.corner + mask.offsets[k])->PlaceBlock(block);
}

// Corner -1 matches no real placement, so the next hover draws its preview afresh.
void BoardGrid::HidePreview() {
    ForEachBit(m_GhostCells, [this](int bit) { TileOfBit(bit)->HideGhost(); });
    m_GhostCells = 0;
    HideGlow();
    m_PreviewPiece.Reset();
    m_PreviewCorner = -1;
}

// The position is read now because a dropped piece is destroyed at the end of the frame, long
// before a sweep is over. The clear is copied into the coroutine for the same reason.
void BoardGrid::CheckClearBoard(BlockPiece* piece, const LineClear& clear) {
    const Vector3 scorePosition = piece ? piece->transform().Position() : transform().Position();
    StartRoutine(CoClearBoard(scorePosition, clear));
}

// The wait is queued and the end reported even when no line was completed, so the host can go on
// after each placement in the same way. The score is added only once the sweep has finished.
Routine BoardGrid::CoClearBoard(Vector3 scorePosition, LineClear clear) {
    // The host is asked anew after each wait: the game may have gone meanwhile.
    if (TurnHost* host = TurnHost::Current()) host->QueueWaitAnim();
    const int lines = clear.Lines();
    if (lines > 0) {
        co_await Sweep(clear);
        if (TurnHost* host = TurnHost::Current()) host->AddScore(lines, clear.diamonds, scorePosition);
    }
    if (TurnHost* host = TurnHost::Current()) {
        host->DequeueWaitAnim();
        host->OnClearAnimationEnd();
    }
    AnalyticsManager::LogEvent("Playgame_Stat", "RowsClearInAMove", std::to_string(lines));
}

// Rows 1 and 3 become the bits 1010. Repeated numbers fall on the same bit, and numbers outside
// the mask's range are dropped before the shift.
Routine BoardGrid::ClearRowsAndColumns(std::vector<int> rows, std::vector<int> columns) {
    uint16_t rowBits = 0, columnBits = 0;
    for (int y : rows)
        if (y >= 0 && y < BitBoard::kMaxSide) rowBits |= static_cast<uint16_t>(1u << y);
    for (int x : columns)
        if (x >= 0 && x < BitBoard::kMaxSide) columnBits |= static_cast<uint16_t>(1u << x);
    co_await Sweep(ClearLines(State(), rowBits, columnBits));
}

// Plays the clear step by step, with one sound and one pause per step. Which cells are destroyed
// was settled beforehand, so the changes made along the way do not alter the result.
Routine BoardGrid::Sweep(LineClear clear) {
    for (const SweepStep& step : PlanSweep(clear.rows, clear.columns, Width(), Height())) {
        for (auto [x, y] : step.cells) Strike(x, y, clear.destroyed, true);
        AudioManager::Instance()->PlaySfx(Const::SFX_BREAK_GLASS);
        co_await WaitForSeconds(SweepPause());
    }
}

float BoardGrid::SweepPause() { return Motion::Reduced() ? kReducedSweepStep : kSweepStep; }

// Ice takes the strike first: a frozen block is only thawed, even if its cell is marked as
// destroyed. A second strike on the same cell then destroys it if it is marked. Empty cells and
// cells off the board are ignored, so overlapping lines do no harm.
void BoardGrid::Strike(int x, int y, CellMask destroyed, bool pays) {
    BoardTile* tile = Tile(x, y);
    const Block* block = tile ? tile->GetBlock() : nullptr;
    if (!block || !tile->HasBlock()) return;
    if (block->IsFrozen()) tile->Thaw();
    else if ((destroyed >> BitBoard::Bit(x, y)) & 1) tile->Destroy(pays);
}

// Cells are numbered row by row: on a board 8 wide, cell 19 is x = 3, y = 2. Only normal blocks
// qualify, and a negative result means none was chosen.
void BoardGrid::MakeRandomKillBomb() {
    auto plain = [this](int i) {
        const Block* block = Tile(i % Width(), i / Width())->GetBlock();
        return block && block->Type() == BlockType::Normal;
    };
    const int cell = ChooseKillbombCell(Width() * Height(), plain, Random::Shared());
    if (cell >= 0) return void(MakeKillbombAtTile(cell % Width(), cell / Width()));
    Log::Info("Too many tries and still fail, make first block found a bomb");
    Log::Info("Failed to find suitable bomb");
}

// Handles cells whose block is gone while the record still says kill-bomb, which would otherwise
// leave a bomb in the data with nothing shown.
void BoardGrid::ClearExplodedBombs() {
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < Height(); ++y)
            if (BoardTile* tile = Tile(x, y); !tile->HasBlock() && tile->tileData->type == BlockType::KillBomb) tile->tileData->Clear();
}

// Only a block of normal type is converted; an empty cell, a cell off the board or another type
// returns false and changes nothing.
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

// The outcome is worked out from the board before the first block goes, so the order of the loop
// does not affect which cells are hit. Blocks destroyed here do not pay, and a cell marked as both
// destroyed and thawed is destroyed.
void BoardGrid::OnUseBomb(BoardTile* boardTile, int range, bool forceClear) {
    if (!boardTile) return;
    const BoosterOutcome strike = UseBomb(State(), boardTile->X(), boardTile->Y(), range, forceClear);
    // Row by row from the top, each left to right, all in this one call.
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            const CellMask cell = BitBoard::CellBit(x, y);
            if (strike.destroyed & cell) Tile(x, y)->Destroy(false);
            else if (strike.thawed & cell) Tile(x, y)->Thaw();
        }
    OnBoardChange();
    AudioManager::Instance()->PlaySfx("Boom");
}

// The outcome is fixed at the moment of the call and passed by value, since the coroutine runs on
// after this returns.
void BoardGrid::OnUseCrossThunder(BoardTile* tile) {
    if (tile) StartRoutine(CoCrossThunder(tile->X(), tile->Y(), UseThunder(State(), tile->X(), tile->Y())));
}

// Strikes the target, pauses, then works outwards along its row and column. The wait queued on the
// host covers the whole effect, and the end handler is called last, after the pieces have been
// tested against the changed board.
Routine BoardGrid::CoCrossThunder(int x, int y, BoosterOutcome strike) {
    const float pause = SweepPause();
    Strike(x, y, strike.destroyed, false);
    TurnHost* host = TurnHost::Current();
    if (host) host->QueueWaitAnim();
    co_await WaitForSeconds(pause);
    // Wave k strikes the cells k away along the column up, the row left and right, the column
    // down; wave 0 is the target again, which an iced target's first strike only thawed.
    for (int k = 0; k < strike.waves; ++k) {
        // For a target at (2, 3), wave 1 strikes (2, 2), (1, 3), (3, 3) and (2, 4), leaving out
        // cells beyond the edge. In wave 0 all four are the target, and once it is destroyed the
        // remaining strikes find no block.
        if (y - k >= 0) Strike(x, y - k, strike.destroyed, false);
        if (x - k >= 0) Strike(x - k, y, strike.destroyed, false);
        if (x + k < Width()) Strike(x + k, y, strike.destroyed, false);
        if (y + k < Height()) Strike(x, y + k, strike.destroyed, false);
        // Only waves marked in the mask make a sound and a pause: 0101 pauses after waves 0 and 2.
        if ((strike.pausingWaves >> k) & 1) {
            AudioManager::Instance()->PlaySfx("BrokeGems");
            co_await WaitForSeconds(pause);
        }
    }
    // Only the host that was given the wait may have it taken back; if another has replaced it
    // meanwhile, the old pointer is compared but not used.
    if (host && host == TurnHost::Current()) host->DequeueWaitAnim();
    OnBoardChange();
    if (!thunderClearEndHandler.Empty()) thunderClearEndHandler.Invoke();
}

// Marks a square of 2 × range + 1 cells a side, cut off at the edges: range 1 at (0, 0) marks four
// cells. Earlier marks are removed first, so a null tile simply hides them.
void BoardGrid::ShowBombRadius(BoardTile* boardTile, int range) {
    HideBombRadius();
    if (!boardTile) return;
    const int x = boardTile->X(), y = boardTile->Y();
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

// Indicators and ghosts are removed by the same tile call, so the record of the piece's preview
// has to go too, or the next hover would take it as still drawn. m_GlowCells is kept, and the next
// HidePreview puts that glow out.
void BoardGrid::HideBombRadius() {
    for (auto& column : tilesArray)
        for (auto& tile : column)
            if (BoardTile* t = tile.Get()) t->HideGhost();
    // Every ghost went, the piece's preview with them.
    m_GhostCells = 0;
    m_PreviewPiece.Reset();
    m_PreviewCorner = -1;
}

void BoardGrid::MakeBoardGray() { StartRoutine(CoMakeBoardGray()); }

// Greys one block every 0.05 seconds, row by row from the top, so 20 blocks take about a second.
// Empty cells are passed over without a wait, and each tile is looked up afresh because the board
// can change between waits.
Routine BoardGrid::CoMakeBoardGray() {
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            BoardTile* tile = Tile(x, y);
            if (!tile || !tile->HasBlock()) continue;
            tile->GetBlock()->ToggleGrayscale(true);
            co_await WaitForSeconds(0.05f);
        }
    }
}

}  // namespace bf
