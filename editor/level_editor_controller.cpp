/*
 * Runs the screen on which a stage is painted, configured, test-played, checked and exported.
 * Board tiles share their records with the form's grid, so a painted cell is in the stage data at
 * once, while the typed boxes count only after SetInputToData has accepted them; MakeStage then
 * copies the result. The form and the loan of the player's save sit in function statics and so
 * outlive the screen during a test play. An export first needs a check of the same stage, whose
 * answer arrives through KeepCheck and leads on to ExportChecked and Export.
 */
#include "editor/level_editor_controller.h"

#include <charconv>
#include <chrono>

#include <fmt/format.h>

#include "core/board_rules.h"
#include "core/reference_block.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/imgui_layer.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/services/form_post.h"
#include "platform/services/os.h"
#include "platform/storage/files.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "screens/game_scene_data.h"
#include "screens/popup_data.h"
#include "services/localisation/localizes.h"

namespace bf {

void DrawLevelEditorPanels(LevelEditorController& editor);

namespace {

constexpr Vector2 kBoardCentre{0, 0};
constexpr float kPaletteY = -4.05f;       // the brush's swatches, under the board
// Centre to centre: with swatches 0.6 wide, a gap of 0.32 is left between neighbours.
constexpr float kSwatchPitch = 0.92f;
constexpr float kSwatchSize = 0.6f;
constexpr int kFormTimeoutSeconds = 20;

// The seven form fields in the order the stage is sent; each field's id is the form's own.
constexpr std::array<const char*, 7> kDefaultFieldIds = {"objective_id", "objective_values", "lose_condition", "difficult",
                                                         "board", "piece_pattern_id", "author"};

// Built at first use and kept until the process ends, so the work survives leaving the screen.
// Empty means that Form() starts a fresh one.
std::optional<LevelEditorForm>& KeptForm() {
    static std::optional<LevelEditorForm> form;
    return form;
}

// Holds a value from TestLevel until the next OnActive of the editor; empty means there is nothing
// to give back.
std::optional<TestPlayLoan>& Loan() {
    static std::optional<TestPlayLoan> loan;
    return loan;
}

std::string Trim(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    // For two spaces, "12" and one space, the first kept character is at 2 and the last at 3, so 3
    // − 2 + 1 = 2 characters are copied. Spaces inside the text stay.
    return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}

// The editor's cell: the board's tile picture and a collider, with the editor's own cell.
const Prefab& DummyBoardTilePrefab() {
    static const Prefab prefab{"DummyBoardTile", [](GameObject& root) {
                                   constexpr float size = 0.72f;
                                   root.AddComponent<DummyBoardTile>();
                                   auto* background = root.AddComponent<SpriteRenderer>();
                                   background->sprite = Sprite("Sprites/Board/tile.svg");
                                   background->size = Vector2{size, size};
                                   background->SetSortingLayer("Background");
                                   background->sortingOrder = 1;
                                   root.AddComponent<BoxCollider2D>()->size = {size, size};
                               }};
    return prefab;
}

// The block gets its own copy of the record, unlike a board tile's block, which shares the record
// of its cell. Swatches can therefore be rebuilt without touching the stage.
Block* MakeBlock(GameObject* parent, Vector3 position, float scale, const TileData& record) {
    GameObject* obj = Instantiate(BlockPrefab(), position, 0, parent);
    auto* block = obj->GetComponent<Block>();
    block->Setup(std::make_shared<TileData>(record));
    obj->transform.localScale = {scale, scale, 1};
    return block;
}

void WorldLabel(GameObject* parent, const std::string& name, const std::string& text, Vector3 position) {
    GameObject* obj = CreateGameObject(name, parent);
    obj->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;  // with its RectTransform
    obj->GetComponent<RectTransform>()->sizeDelta = {1.0f, 0.3f};
    obj->transform.localPosition = position;
    auto* label = obj->AddComponent<Label>();
    label->fontSize = 0.17f;
    label->color = Color(1, 1, 1, 0.85f);
    label->wordWrap = false;
    label->SetText(text);
}

// The glow is 0.6 × 1.55 = 0.93 units wide, so it reaches past the swatch on all sides.
// RefreshPalette shows or hides it through `visible`.
SpriteRenderer* AddHighlight(GameObject* parent) {
    GameObject* obj = CreateGameObject("Selected", parent);
    auto* sr = obj->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite("Sprites/Board/glow.svg");
    sr->size = Vector2{kSwatchSize * 1.55f, kSwatchSize * 1.55f};
    sr->color = Color::Hex(0xffd24a);
    sr->SetSortingLayer("Background");
    sr->sortingOrder = 5;
    return sr;
}

}  // namespace

// ---- The form -----------------------------------------------------------------------------

LevelEditorForm LevelEditorForm::Fresh() {
    LevelEditorForm form;
    form.cells = MakeTileGrid(10, 10);
    // SaveToString stores this name, so an author types it once and a reloaded form still has it.
    form.authorName = PlayerPrefs::GetString(LevelEditorController::kAuthorPref, "");
    form.placeColor = static_cast<BlockColor>(Random::Range(1, 4));
    return form;
}

// Copies what a test play will overwrite: the Level slot's save, the level number with its source,
// and the current mode. Without a saved game levelSave keeps its default, and GiveBack writes that
// default into the slot.
TestPlayLoan TestPlayLoan::Take(UserData& user) {
    TestPlayLoan loan;
    if (const auto* save = user.save_games.Find(UserData::GetGameModeKey(GameMode::Level))) loan.levelSave = *save;
    loan.gameLevel = user.game_level;
    loan.gameLevelSourceId = user.game_level_source_id;
    loan.modeCurrent = user.game_mode_current;
    return loan;
}

void TestPlayLoan::GiveBack(UserData& user) const {
    // A new game replaced the slot's record, so the player's own one is still whole.
    user.save_games.Set(UserData::GetGameModeKey(GameMode::Level), levelSave);
    user.game_level = gameLevel;
    user.game_level_source_id = gameLevelSourceId;
    user.game_mode_current = modeCurrent;
}

// ---- Cells --------------------------------------------------------------------------------

void DummyBoardTile::SetBlock() {
    // The tile does not follow its record by itself: whoever changes tileData calls SetBlock
    // afterwards. The old block goes first and the reference is cleared, so an empty cell refers
    // to no block.
    if (Block* old = m_Block.Get()) Destroy(old->gameObject);
    m_Block.Reset();
    if (tileData->type == BlockType::None) return;
    GameObject* obj = Instantiate(BlockPrefab(), transform().Position(), 0, gameObject);
    auto* block = obj->GetComponent<Block>();
    block->Setup(tileData);
    m_Block = block;
}

void DummyBoardTile::OnPointerDown(const PointerEventData&) {
    if (LevelEditorController* editor = LevelEditorController::instance) editor->BeginStroke(x, y);
}

// Passes on the pointer's position rather than this tile's x and y, because the pointer may have
// moved over another cell.
void DummyBoardTile::OnDrag(const PointerEventData& data) {
    if (LevelEditorController* editor = LevelEditorController::instance) editor->ContinueStroke(data.worldPosition);
}

// ---- The screen ---------------------------------------------------------------------------

void LevelEditorController::Awake() {
    instance = this;
    // The panel outlasts no one by pointer: it asks the Ref at each draw, and a screen that is
    // gone draws nothing.
    Ref<LevelEditorController> self(this);
    ImGuiLayer::AddPanel(this, [self] {
        if (LevelEditorController* editor = self.Get()) DrawLevelEditorPanels(*editor);
    });
}

void LevelEditorController::OnDestroy() {
    // If a newer editor has already taken the instance, the old one going away must not clear it.
    if (instance == this) instance = nullptr;
    ImGuiLayer::RemovePanels(this);
}

LevelEditorForm& LevelEditorController::Form() {
    if (!KeptForm()) KeptForm() = LevelEditorForm::Fresh();
    return *KeptForm();
}

void LevelEditorController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    // Settled before the board is built and saved at once. The reset matters: a loan left in place
    // would be written over newer progress the next time the editor opens.
    if (Loan()) {
        Loan()->GiveBack(User::data());
        Loan().reset();
        User::Save();
    }
    Display::Resize(kWindowWidth, kWindowHeight);
    Setup(width, height);
    SetObjectiveType(static_cast<int>(Form().objectiveType));
    RefreshPalette();
}

void LevelEditorController::OnKeyBack() {
    // Home is a phone screen again.
    Display::Resize(450, 800);
    ScreenManager::Load("Home");
}

// Creates one tile per cell under a board object that lies on the centre of cell (0, 0). It reads
// the form's grid by column, then row, so w and h must not exceed that grid.
void LevelEditorController::Setup(int w, int h) {
    tileWidth = boardWidthMeter / static_cast<float>(w);
    tileHeight = boardHeightMeter / static_cast<float>(h);
    tileScale = tileWidth / tileSizeDefault;
    GameObject* board = CreateGameObject("EditorBoard", gameObject);
    // For a 10 × 10 board the offsets are (0.5 − 5) = −4.5 tile widths and (5 − 0.5) = +4.5 tile
    // heights, which puts the whole board's middle on kBoardCentre.
    board->transform.localPosition = {kBoardCentre.x + (0.5f - static_cast<float>(w) / 2) * tileWidth,
                                      kBoardCentre.y + (static_cast<float>(h) / 2 - 0.5f) * tileHeight, 0};
    LevelEditorForm& form = Form();
    tilesArray.assign(static_cast<size_t>(w), std::vector<Ref<DummyBoardTile>>(static_cast<size_t>(h)));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Rows run downwards while world y runs upwards, hence the minus; CellAt undoes the
            // same sign.
            GameObject* cell =
                Instantiate(DummyBoardTilePrefab(), board->transform.Position() + Vector3(c * tileWidth, -r * tileHeight, 0), 0, board);
            cell->name = fmt::format("EditorCell_{}_{}", c, r);
            cell->transform.localScale = {tileScale, tileScale, 1};
            auto* tile = cell->GetComponent<DummyBoardTile>();
            tile->x = c, tile->y = r;
            // Shared, not copied: PaintCell changes the record through the tile, and WriteBoardMap
            // then reads the change from form.cells.
            tile->tileData = form.cells[c][r];
            tile->SetBlock();
            tilesArray[c][r] = tile;
        }
}

DummyBoardTile* LevelEditorController::Tile(int x, int y) const {
    // x is tested before it indexes the column, so callers may pass any pair. The answer is also
    // null when the tile's object no longer exists.
    if (x < 0 || y < 0 || x >= static_cast<int>(tilesArray.size()) || y >= static_cast<int>(tilesArray[x].size())) return nullptr;
    return tilesArray[x][y].Get();
}

// Toggles the cell: a filled one is emptied whatever the brush is, an empty one takes the brush's
// type, colour and ice. Keeping a drag from flipping cells back and forth is left to
// ContinueStroke.
void LevelEditorController::PaintCell(int x, int y) {
    DummyBoardTile* tile = Tile(x, y);
    if (!tile) return;
    TileData& t = *tile->tileData;
    const LevelEditorForm& form = Form();
    if (t.type != BlockType::None) {
        t.type = BlockType::None;
        t.color = BlockColor::Unset;
        t.mod = BlockModifier::None;
        t.gem = 0;
    } else {
        t.type = form.placeType;
        t.color = form.placeColor;
        t.mod = form.placeFrozen ? BlockModifier::Frozen : BlockModifier::None;
        // Only a diamond block carries diamonds; the other types get 0, so no value lingers from
        // an earlier paint.
        t.gem = t.type == BlockType::Gem ? Const::DEFAULT_GEM_VALUE : 0;
    }
    t.time = -1;
    tile->SetBlock();
}

void LevelEditorController::BeginStroke(int x, int y) {
    const DummyBoardTile* tile = Tile(x, y);
    if (!tile) return;
    // Read before PaintCell, which flips the very cell this looks at. It fixes for the whole
    // stroke whether it erases or paints.
    m_Erasing = tile->tileData->type != BlockType::None;
    m_Stroke = {{x, y}};
    PaintCell(x, y);
}

void LevelEditorController::ContinueStroke(Vector3 worldPosition) {
    const auto cell = CellAt(worldPosition);
    // Many drag events fall on one cell; a cell already in the stroke, or a position off the
    // board, is passed over.
    if (!cell || std::find(m_Stroke.begin(), m_Stroke.end(), *cell) != m_Stroke.end()) return;
    m_Stroke.push_back(*cell);
    // A stroke only paints empty cells, or only empties painted ones, as its first cell did.
    const bool filled = Tile(cell->first, cell->second)->tileData->type != BlockType::None;
    // In a painting stroke m_Erasing is false, so an empty cell (filled false) matches and is
    // painted while a filled one is left alone. In an erasing stroke it is the other way round.
    if (filled == m_Erasing) PaintCell(cell->first, cell->second);
}

// Measures from the centre of cell (0, 0) and rounds to the nearest cell: 2.4 widths to the right
// and 1.6 heights down give (2, 2). Before Setup there is no origin tile, and the answer is
// nothing.
std::optional<std::pair<int, int>> LevelEditorController::CellAt(Vector3 worldPosition) const {
    const DummyBoardTile* origin = Tile(0, 0);
    if (!origin || tileWidth <= 0) return std::nullopt;
    const Vector3 d = worldPosition - origin->transform().Position();
    const int x = static_cast<int>(std::lround(d.x / tileWidth)), y = static_cast<int>(std::lround(-d.y / tileHeight));
    if (!Tile(x, y)) return std::nullopt;
    return std::pair{x, y};
}

// ---- The brush ----------------------------------------------------------------------------

void LevelEditorController::SetColorPlace(int id) {
    // An id outside Red to Yellow leaves the brush as it was, so the cast below gets no stray
    // number.
    if (id < static_cast<int>(BlockColor::Red) || id > static_cast<int>(BlockColor::Yellow)) return;
    Form().placeColor = static_cast<BlockColor>(id);
    RefreshPalette();
}

void LevelEditorController::SetTypePlace(int id) {
    if (id < static_cast<int>(BlockType::Normal) || id > static_cast<int>(BlockType::KillBomb)) return;
    Form().placeType = static_cast<BlockType>(id);
    RefreshPalette();
}

void LevelEditorController::SetIce(bool frozen) {
    Form().placeFrozen = frozen;
    RefreshPalette();
}

void LevelEditorController::BuildPalette() {
    GameObject* palette = CreateGameObject("Palette", gameObject);
    Ref<LevelEditorController> self(this);
    // Running centre of the next swatch. The colours stand at −3.52 to −0.76, the types at 0.46 to
    // 2.30 and the ice at 3.52, so the row is even about the middle. Another swatch or a wider gap
    // calls for a new start value.
    float x = -3.52f;
    auto swatch = [&](const std::string& name, const std::string& caption, std::function<void()> tap) {
        GameObject* obj = CreateGameObject("Swatch" + name, palette);
        obj->transform.localPosition = {x, kPaletteY, 0};
        obj->AddComponent<BoxCollider2D>()->size = {kSwatchSize, kSwatchSize};
        // The taps below hold a Ref to the editor and test it, so a tap that outlives the screen
        // does nothing.
        obj->AddComponent<TapTarget>()->onTap = std::move(tap);
        WorldLabel(palette, "Swatch" + name + "Label", caption, {x, kPaletteY - 0.52f, 0});
        x += kSwatchPitch;
        return Swatch{obj, AddHighlight(obj), {}};
    };
    // In the order of the BlockColor ids: entry c − 1 names the colour that the tap hands to
    // SetColorPlace as c.
    const char* colorNames[] = {"Red", "Green", "Blue", "Yellow"};
    for (int c = 1; c <= 4; ++c)
        m_ColorSwatches.push_back(swatch(colorNames[c - 1], colorNames[c - 1], [self, c] { if (self) self->SetColorPlace(c); }));
    x += 0.3f;
    const std::pair<const char*, const char*> types[] = {{"Block", "Block"}, {"Diamond", "Diamond"}, {"Bomb", "Time bomb"}};
    for (int t = 1; t <= 3; ++t)
        m_TypeSwatches.push_back(swatch(types[t - 1].first, types[t - 1].second, [self, t] { if (self) self->SetTypePlace(t); }));
    x += 0.3f;
    m_IceSwatch = swatch("Ice", "Ice", [self] { if (self) self->SetIce(!self->Form().placeFrozen); });
}

void LevelEditorController::RefreshPalette() {
    // An empty list marks the first call, so the palette is built once per screen and afterwards
    // only its looks change.
    if (m_ColorSwatches.empty()) BuildPalette();
    const LevelEditorForm& form = Form();
    const BlockModifier ice = form.placeFrozen ? BlockModifier::Frozen : BlockModifier::None;
    // Each swatch shows what it lays down as the block looks: the type swatches in the brush's
    // colour and ice, the ice swatch frozen.
    auto show = [](Swatch& s, const TileData& look, bool selected) {
        if (Block* old = s.look.Get()) Destroy(old->gameObject);
        // 0.6 / 0.72 ≈ 0.83 scales the block from the side of an editor tile to that of a swatch.
        if (GameObject* obj = s.object.Get()) s.look = MakeBlock(obj, obj->transform.Position(), kSwatchSize / 0.72f, look);
        if (SpriteRenderer* h = s.highlight.Get()) h->visible = selected;
    };
    for (int c = 1; c <= 4; ++c)
        show(m_ColorSwatches[c - 1], TileData(BlockType::Normal, static_cast<BlockColor>(c), ice, 0), c == static_cast<int>(form.placeColor));
    for (int t = 1; t <= 3; ++t)
        show(m_TypeSwatches[t - 1], TileData(static_cast<BlockType>(t), form.placeColor, ice, 0), t == static_cast<int>(form.placeType));
    show(m_IceSwatch, TileData(BlockType::Normal, form.placeColor, BlockModifier::Frozen, 0), form.placeFrozen);
}

// ---- Choices ------------------------------------------------------------------------------

void LevelEditorController::SetLoseCondition(int id) {
    using LC = LevelStageData::LoseConditions;
    // Choosing Timed stores Killbomb. Other ids are cast as they come, so callers pass values of
    // LoseConditions.
    if (id == static_cast<int>(LC::Timed)) {
        Log::Info("1 will be mapped to bomb");
        id = static_cast<int>(LC::Killbomb);
    }
    Form().loseCondition = static_cast<LC>(id);
}

// Any id but CollectColor counts as Score. The number of value boxes follows the choice, four for
// CollectColor and one for Score, and SetInputToData reads just that many.
void LevelEditorController::SetObjectiveType(int id) {
    using OT = LevelStageData::ObjectiveTypes;
    LevelEditorForm& form = Form();
    form.objectiveType = id == static_cast<int>(OT::CollectColor) ? OT::CollectColor : OT::Score;
    form.objValueCount = form.objectiveType == OT::CollectColor ? 4 : 1;
}

void LevelEditorController::ToggleUseInputBoardData(bool value) {
    LevelEditorForm& form = Form();
    // The box starts from the painted board, so typing edits what is there.
    if (value && !form.useBoardDataFromInput) form.boardDataText = WriteBoardMap(form.cells);
    // Switching back to painting leaves the cells alone; from then on SetInputToData writes the
    // text from the cells and drops what was typed since.
    form.useBoardDataFromInput = value;
}

std::optional<int> LevelEditorController::TryParse(const std::string& text, const std::string& box) {
    const std::string t = Trim(text);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars stops quietly at the first character it cannot use: "12a" yields 12 with the end
    // at "a", so the end is compared too. A number too large for int is refused through ec.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        Message("Invalid text in " + box);  // one text per box, each in the table
        return std::nullopt;
    }
    return value;
}

// Brings board text and cells into line, then reads the number boxes. It stops with one popup at
// the first input it cannot read and returns false; callers must then not go on to MakeStage,
// which would still hold the earlier numbers.
bool LevelEditorController::SetInputToData(bool copyToClipboard) {
    LevelEditorForm& form = Form();
    if (!form.useBoardDataFromInput) {
        form.boardDataText = WriteBoardMap(form.cells);
    } else {
        std::string error;
        const auto grid = ParseBoardMap(form.boardDataText, width, height, error);
        if (!grid) {
            Message(Localizes::Format("The board text does not parse: {0}", error));
            return false;
        }
        // The cells show what the text holds, so the board on screen is the one played.
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                TileData& cell = *form.cells[x][y];
                // Written into the existing record instead of swapping the pointer, because the
                // tile on screen shares that record.
                cell.SetData(*(*grid)[x][y]);
                cell.time = -1;
                if (DummyBoardTile* tile = Tile(x, y)) tile->SetBlock();
            }
    }
    // Done before the number boxes are read, so the board text reaches the clipboard even if one
    // of them is refused.
    if (copyToClipboard) Os::SetClipboardText(form.boardDataText);

    std::vector<int> values;
    std::string joined;
    for (int i = 0; i < form.objValueCount; ++i) {
        const auto v = TryParse(form.objectiveBoxes[static_cast<size_t>(i)], "objective values");
        if (!v) return false;
        values.push_back(*v);
        // Builds the form's text beside the numbers: 3, 0, 5 and 2 become "3,0,5,2".
        joined += (i ? "," : "") + std::to_string(*v);
    }
    const auto pattern = TryParse(form.piecePatternBox, "pattern id");
    if (!pattern) return false;
    const auto difficult = TryParse(form.difficultBox, "difficulty");
    if (!difficult) return false;
    // Stored only once each box has parsed, so a refused input leaves the earlier numbers together
    // as a set.
    form.objectiveValues = std::move(values);
    form.objectiveValuesStr = std::move(joined);
    form.piecePatternID = *pattern;
    form.difficult = *difficult;
    return true;
}

// Reads no boxes: the numbers and the board text are those the last successful SetInputToData left
// in the form.
LevelStageData LevelEditorController::MakeStage() const {
    const LevelEditorForm& form = Form();
    LevelStageData stage;
    stage.board = form.boardDataText;
    stage.objective_id = static_cast<int>(form.objectiveType);
    stage.objective_values = form.objectiveValues;
    stage.lose_condition = static_cast<int>(form.loseCondition);
    stage.piece_pattern_id = form.piecePatternID;
    stage.difficult = form.difficult;
    return stage;
}

// ---- Test play, reload ----------------------------------------------------------------------

void LevelEditorController::TestLevel() {
    if (!SetInputToData(false)) return;
    auto stage = std::make_shared<LevelStageData>(MakeStage());
    // The game refuses such a stage from its own table too: say why instead of a board that
    // never deals.
    if (const std::string faults = StageCheck::Faults(*stage); !faults.empty()) {
        Message(Localizes::Format("This stage cannot be played:\n{0}", faults));
        return;
    }
    // Taken after the last refusal, right before the game that overwrites the slot. returnScene
    // below leads back here, where OnActive returns it.
    Loan() = TestPlayLoan::Take(User::data());
    GameSceneData data(GameMode::Level, false);
    data.customLevelData = std::move(stage);
    data.returnScene = SceneName();
    Display::Resize(450, 800);
    ScreenManager::Load("GameBlock", data);
}

void LevelEditorController::Reload() {
    // Dropped before the load, so the new screen finds no kept form and starts from Fresh().
    KeptForm().reset();
    ScreenManager::Load("LevelEditor");
}

// ---- Check --------------------------------------------------------------------------------

std::string LevelEditorController::StageKey() const {
    const LevelStageData stage = MakeStage();
    return ToJson(stage);
}

void LevelEditorController::Check() {
    if (SetInputToData(false)) StartCheck();
}

void LevelEditorController::StartCheck() {
    // Stored before the start, because a result may come at once from the Poll below, and the key
    // must already describe the stage it belongs to.
    Form().checkedStage = StageKey();
    m_Check.Start(MakeStage(), kCheckSeeds);
    KeepCheck(m_Check.Poll());  // a stage that cannot be played has its answer at once
}

void LevelEditorController::WaitForCheck() { KeepCheck(m_Check.Wait()); }

// The single way in for results, from Update, StartCheck and WaitForCheck; without a result
// nothing changes.
void LevelEditorController::KeepCheck(std::optional<StageCheckResult> result) {
    if (!result) return;
    Form().lastCheck = std::move(result);
    if (m_ExportAfterCheck) {
        // Cleared first, so one request leads to one export and later checks do not send the stage
        // again.
        m_ExportAfterCheck = false;
        ExportChecked();
    }
}

bool LevelEditorController::CheckIsCurrent() const {
    const LevelEditorForm& form = Form();
    // While a check runs, lastCheck still belongs to the stage before it, though checkedStage
    // already names the new one.
    if (!form.lastCheck || m_Check.Running()) return false;
    // What the boxes hold now, without showing popups for boxes being typed into.
    LevelStageData stage = MakeStage();
    // The board is taken afresh, so a cell painted since the check changes the text and makes the
    // kept result stale.
    stage.board = form.useBoardDataFromInput ? form.boardDataText : WriteBoardMap(form.cells);
    return ToJson(stage) == form.checkedStage;
}

void LevelEditorController::Update() { KeepCheck(m_Check.Poll()); }

void LevelEditorController::LateUpdate() {
    CameraScreenResolution* fit = cameraFit.Get();
    if (!fit || !Camera::main) return;
    // The board and the brush under it, between the panels when they are up.
    const Vector2 screen = Display::PixelSize();
    const float side = ImGuiLayer::Active() ? kPanelPixels : 0;
    // Keeps at least 30% of the width: at 1,000 pixels with panels of 400, only 200 would remain,
    // so 300 is used. That also keeps the divisor below above zero.
    const float free = std::max(screen.x - 2 * side, screen.x * 0.3f);
    const float halfHeight = 4.6f, halfWidth = 4.05f;
    // The half-height grows when the free strip is narrow: 600 free pixels on a height of 800 need
    // 4.05 × 800 / 600 = 5.4 rather than 4.6. The centre lies 0.8 lower to take in the palette.
    fit->Frame({kBoardCentre.x, kBoardCentre.y - 0.8f}, std::max(halfHeight, halfWidth * screen.y / free));
}

// ---- Export -------------------------------------------------------------------------------

void LevelEditorController::SaveToString() {
    LevelEditorForm& form = Form();
    if (Trim(form.authorName).empty()) {
        Message("Vui lòng điền tên vào ô trên cùng bên trái");
        return;
    }
    if (m_ExportBusy) return;
    PlayerPrefs::SetString(kAuthorPref, form.authorName);
    PlayerPrefs::Save();
    if (!SetInputToData(false)) return;
    // Raised only after the last early return above; set sooner, a refused input would leave the
    // editor busy and block later exports.
    m_ExportBusy = true;
    ScreenManager::LoadingAnimation(true);
    // Every stage is checked before it goes: a stage the bot never wins is flagged.
    if (CheckIsCurrent()) {
        ExportChecked();
        return;
    }
    // Set before StartCheck, which may receive its answer within the call and must find the flag
    // up.
    m_ExportAfterCheck = true;
    StartCheck();
}

void LevelEditorController::ExportChecked() {
    // Needs lastCheck to be set; both callers see to it, KeepCheck by storing the result and
    // SaveToString through CheckIsCurrent.
    if (!Form().lastCheck->NeverWon()) {
        Export();
        return;
    }
    // The editor is released while the question is open, since the "no" answer has no callback
    // that could do it. A "yes" sets the busy flag and the animation again before sending.
    ScreenManager::LoadingAnimation(false);
    m_ExportBusy = false;
    Ref<LevelEditorController> self(this);
    const std::string ask = "The bot never won this stage in its check. Export it anyway?";
    lastMessage = Localizes::GetString(ask);
    ScreenManager::Add("Popup", PopupData(PopupType::YES_NO, ask, [self] {
        if (!self) return;
        self->m_ExportBusy = true;
        ScreenManager::LoadingAnimation(true);
        self->Export();
    }, nullptr));
}

void LevelEditorController::Export() {
    const LevelEditorForm& form = Form();
    const LevelStageData stage = MakeStage();
    // The order has to match kDefaultFieldIds and the ids in the settings, as values and ids are
    // paired by index alone.
    const std::array<std::string, 7> values = {std::to_string(stage.objective_id), form.objectiveValuesStr,
                                               std::to_string(stage.lose_condition), std::to_string(stage.difficult),
                                               form.boardDataText, std::to_string(stage.piece_pattern_id), form.authorName};
    const Json ids = Settings::All().value("levelEditorFormFields", Json::array());
    FormPost::Fields fields;
    for (size_t i = 0; i < values.size(); ++i) {
        // Falls back field by field: a list that is too short, or an entry that is no string,
        // costs only those fields their configured id.
        const bool given = ids.is_array() && i < ids.size() && ids[i].is_string();
        fields.emplace_back(given ? ids[i].get<std::string>() : kDefaultFieldIds[i], values[i]);
    }

    // Kept first, so the stage survives whatever the request does.
    const std::filesystem::path file = UserDataDir() / kExportedFile;
    // Becomes one line of the file, keyed by the field ids. Its dump replaces bytes that are not
    // valid UTF-8, which the JSON library would otherwise answer with an exception.
    Json line = Json::object();
    line["exported_at"] = static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                                     std::chrono::system_clock::now().time_since_epoch()).count());
    for (const auto& [id, value] : fields) line[id] = value;
    // Never blocks: a pipe or a device under the name is refused, not written to.
    const std::string notKept = AppendToFile(file, line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    // An empty text means success, otherwise it is the reason. Failing to keep the stage does not
    // stop the sending; the failure message merely says so.
    if (!notKept.empty()) Log::Warning("Editor: the stage could not be kept in {}: it {}", file.string(), notKept);
    const std::string kept =
        Localizes::Format(notKept.empty() ? "The stage is kept in {0}." : "It could not be kept in {0} either.", file.string());

    Ref<LevelEditorController> self(this);
    const std::string url = Settings::GetString("levelEditorFormUrl", "");
    FormPost::Send(url, fields, kFormTimeoutSeconds, [self, kept](const FormPostResult& result) {
        // Comes before the editor is looked up: the animation belongs to the screen manager and
        // must end even if the editor was left while the request ran.
        ScreenManager::LoadingAnimation(false);
        LevelEditorController* editor = self.Get();
        if (!editor) return;
        editor->m_ExportBusy = false;
        if (result.ok) {
            Log::Info("Export success!");
            editor->m_LastExport = "sent";
            editor->Message("Success!");
        } else {
            Log::Warning("Export failed: {}", result.error);
            editor->m_LastExport = "failed: " + result.error;
            editor->Message(Localizes::Format("The stage was not sent: {0}. {1}", result.error, kept));
        }
    });
}

// The popup shows a text of the table in the player's language; a composed one as it is.
void LevelEditorController::Message(const std::string& text) {
    lastMessage = Localizes::GetString(text);
    ScreenManager::Add("Popup", PopupData(PopupType::OK, text, nullptr, nullptr));
}

// ---- Layout -------------------------------------------------------------------------------

namespace {

// Sets up just the camera, the controller and the frame. The cells and the palette come with
// OnActive, and LateUpdate needs the cameraFit assigned here to frame them.
ScreenController* BuildLevelEditor(GameObject& root) {
    GameObject* cameraObj = CreateGameObject("Main Camera", &root);
    cameraObj->transform.localPosition = {0, 0, -10};
    auto* camera = cameraObj->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(0x1d1f4a);
    auto* controller = root.AddComponent<LevelEditorController>();
    controller->cameraFit = cameraObj->AddComponent<CameraScreenResolution>();
    GameObject* frame = CreateGameObject("BoardFrame", &root);
    frame->transform.localPosition = {kBoardCentre.x, kBoardCentre.y, 0};
    auto* sr = frame->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite("Sprites/Board/board_frame.svg");
    sr->size = Vector2{6.3f * 1.094f, 6.3f * 1.094f};
    sr->SetSortingLayer("Background");
    return controller;
}

}  // namespace

void RegisterLevelEditorScene() { ScreenManager::RegisterScene("LevelEditor", BuildLevelEditor); }

}  // namespace bf
