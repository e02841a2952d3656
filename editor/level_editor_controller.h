// The level editor "LevelEditor", a developer screen for authoring Level stages: the 10 × 10
// board painted cell by cell with the game's own blocks, the objective and its values, the lose
// condition, the spawn pattern and the difficulty; test play in "GameBlock", export to the
// stage-collecting web form, and a check that plays the stage with the bot for many seeds.
// The board and the palette are game objects (so the runner drives them too); the boxes and
// buttons are ImGui panels in a window (editor/level_editor_panels.cpp) and runner commands
// headless (editor/editor_setup.cpp), both calling the operations below.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/tile_data.h"
#include "core/block.h"
#include "core/block_piece.h"
#include "editor/stage_check.h"
#include "platform/input/pointer.h"
#include "platform/screens/screen_manager.h"
#include "play/level_stage_data.h"
#include "profile/user_data.h"
#include "ui/camera_screen_resolution.h"

namespace bf {

// One editable cell: its record and the block showing it.
class DummyBoardTile : public Component, public IPointerHandler {
public:
    TileRef tileData = std::make_shared<TileData>();
    Ref<Block> m_Block;
    int x = 0, y = 0;

    // The shown block goes; for any type but None a block set up from the record comes.
    void SetBlock();
    // A press starts a stroke (paint or erase, from this cell); the drag carries it over the
    // cells the pointer crosses.
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
};

// What the editor's boxes and choices hold. It outlives the screen, so coming back from a test
// play (or from Home) finds the same stage; Reload starts a new one.
struct LevelEditorForm {
    TileGrid cells;  // [column][row], the records the cells show
    BlockColor placeColor = BlockColor::Red;
    BlockType placeType = BlockType::Normal;
    bool placeFrozen = false;  // the ice toggle

    std::string boardDataText;
    bool useBoardDataFromInput = false;

    LevelStageData::ObjectiveTypes objectiveType = LevelStageData::ObjectiveTypes::Score;
    int objValueCount = 1;
    std::array<std::string, 4> objectiveBoxes{"500", "0", "0", "0"};
    std::vector<int> objectiveValues;
    std::string objectiveValuesStr;
    LevelStageData::LoseConditions loseCondition = LevelStageData::LoseConditions::None;
    std::string piecePatternBox = "1", difficultBox = "0";
    int piecePatternID = 0, difficult = 0;
    std::string authorName;

    // The last bot check and the stage it played (as JSON), kept with the stage it describes.
    std::optional<StageCheckResult> lastCheck;
    std::string checkedStage;

    // A new stage as the editor opens it: an empty board, a Score objective, the author name
    // from the preferences, a colour drawn from Red, Green and Blue.
    static LevelEditorForm Fresh();
};

class LevelEditorController : public ScreenController {
public:
    static constexpr const char* kAuthorPref = "LEVEL_AUTHOR_NAME";
    static constexpr const char* kExportedFile = "exported_levels.jsonl";
    static constexpr int kWindowWidth = 1600, kWindowHeight = 900;
    static constexpr int kCheckSeeds = 50;
    static constexpr float kPanelPixels = 452;  // each ImGui panel beside the board, with its margin

    static inline LevelEditorController* instance = nullptr;

    int width = 10, height = 10;
    std::vector<std::vector<Ref<DummyBoardTile>>> tilesArray;  // [column][row]
    float boardWidthMeter = 6.3f, boardHeightMeter = 6.3f;
    float tileSizeDefault = 0.72f;
    float tileWidth = 0, tileHeight = 0, tileScale = 1;
    Ref<CameraScreenResolution> cameraFit;

    // The last message the editor showed in a popup (the runner reads it).
    std::string lastMessage;

    std::string SceneName() const override { return "LevelEditor"; }
    void OnActive(const std::any& data) override;
    void OnKeyBack() override;

    // The stage being authored; it outlives the screen (LevelEditorForm).
    static LevelEditorForm& Form();
    // Builds the cells of a w × h board centred on the editor's position.
    void Setup(int w, int h);
    DummyBoardTile* Tile(int x, int y) const;
    // A press on a cell: a cell with a block empties, an empty one gets the brush.
    void PaintCell(int x, int y);

    void SetColorPlace(int id);
    void SetTypePlace(int id);
    void SetIce(bool frozen);
    void SetLoseCondition(int id);
    void SetObjectiveType(int id);
    void ToggleUseInputBoardData(bool value);
    // Gathers the boxes into the form: the board text (from the cells, or checked and shown on
    // the cells when it is typed), the objective values, pattern and difficulty. False, with a
    // popup, when a box does not parse; the board is left as it was.
    bool SetInputToData(bool copyToClipboard);
    // The stage the form describes (after SetInputToData).
    LevelStageData MakeStage() const;
    void TestLevel();
    void SaveToString();
    void Reload();
    // The whole number in `text`, or a popup naming the box and nothing.
    std::optional<int> TryParse(const std::string& text, const std::string& box);

    // Plays the stage with the bot for kCheckSeeds seeds on a worker thread; the result lands
    // in the form's lastCheck. Export runs one first when the last no longer fits the stage.
    void Check();
    const StageCheck& CheckRun() const { return m_Check; }
    // Blocks until a running check has ended (scripts and tests).
    void WaitForCheck();
    // The last finished check still describes the stage in the boxes.
    bool CheckIsCurrent() const;
    bool ExportBusy() const { return m_ExportBusy; }
    const std::string& LastExport() const { return m_LastExport; }

    // The brush's swatches beside the board (the runner and the panels select through them too).
    struct Swatch {
        Ref<GameObject> object;
        Ref<SpriteRenderer> highlight;
        Ref<Block> look;
    };

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    friend class DummyBoardTile;
    void BeginStroke(int x, int y);
    void ContinueStroke(Vector3 worldPosition);
    std::optional<std::pair<int, int>> CellAt(Vector3 worldPosition) const;
    void ShowForm();
    void BuildPalette();
    void RefreshPalette();
    void Message(const std::string& text);
    // After the check: the stage goes, or, never won by the bot, the author is asked first.
    void ExportChecked();
    void Export();
    std::string StageKey() const;

    bool m_Erasing = false;
    std::vector<std::pair<int, int>> m_Stroke;
    std::vector<Swatch> m_ColorSwatches, m_TypeSwatches;
    Swatch m_IceSwatch;
    void StartCheck();
    void KeepCheck(std::optional<StageCheckResult> result);

    StageCheck m_Check;
    bool m_ExportBusy = false;
    bool m_ExportAfterCheck = false;
    std::string m_LastExport;
};

// Keeps the player's own Level game and level numbers aside while a test play borrows the
// Level slot, and puts them back when the editor opens again.
struct TestPlayLoan {
    std::shared_ptr<GameSave> levelSave;
    int gameLevel = 1, gameLevelSourceId = 1;
    GameMode modeCurrent{};

    static TestPlayLoan Take(UserData& user);
    void GiveBack(UserData& user) const;
};


}  // namespace bf
