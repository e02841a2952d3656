// The game-play screen's controller ("GameBlock"): the hub of a game in progress. A drop is one
// call of the turn function (core/turn.h) and the presentation of its answer; the controller
// keeps the score, the state flags with the wait-for-animation queue and the no-move test, and
// opens, runs and ends the game.
#pragma once

#include <any>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "base/const.h"
#include "core/block_piece.h"
#include "core/board_grid.h"
#include "core/turn_host.h"
#include "platform/screens/screen_manager.h"
#include "play/new_piece_generator.h"
#include "screens/game_scene_data.h"

namespace bf {

class GameSave;
class RectTransform;
struct LevelStageData;

// A script's form, {"gameMode": 1 or 2, "isContinue": bool}; why it does not fit in *error.
std::optional<GameSceneData> GameSceneDataFromJson(const Json& json, std::string* error);

// The host of the board's turn (core reaches the game through TurnHost; every layer above core
// through `instance`).
class GameBlockController : public ScreenController, public TurnHost {
public:
    using PieceEventHandler = CallbackList<void(BlockPiece*)>;
    using CheckPieceDropPositionDelegate = CallbackList<bool(BlockPiece*, BoardTile*)>;

    static inline GameBlockController* instance = nullptr;
    static inline const int DefaultHoldCapacity = 3;
    static inline int HoldCapacity = 3;

    // Collaborators and state of the turn.
    Ref<BoardGrid> boardGrid;
    Ref<NewPieceGenerator> pieceGenerator;
    Ref<Block> draggingBlock;
    Ref<BoardTile> currentDropTile;
    std::array<Ref<BoardTile>, 25> currentDropTiles;
    PieceEventHandler pieceDropEventHandler;
    CheckPieceDropPositionDelegate additionPieceDropHandler;
    Const::NoParamDelegate clearAnimationEndHandler;
    // Told of every drop's answer with the piece as the turn read it, after the drop's handlers
    // (the spoken board says it).
    CallbackList<void(const TurnOutcome&, const TurnPiece&)> turnPlayedHandler;
    // A piece let go over a place it may not go: it goes back to its slot.
    Const::NoParamDelegate pieceDropRefusedHandler;
    Const::CallbackParamInt callbackOnScore;
    const Prefab* scoreFloatTextTemplate = nullptr;
    std::function<void(int)> highScoreText;  // shows the best score
    std::function<void(int)> scoreText;      // shows the score
    // The floating score where lines cleared, and a diamond flying to the counter.
    std::function<void(Vector3, int points, int gems)> showFloatingScore;
    std::function<void(int gems, Vector3 from)> onGemFly;
    static constexpr int scorePerRow = 10;
    GameState gameState = GameState::Playing;
    std::deque<int> waitAnimQueue;

    int boardWidth = 10, boardHeight = 10;
    GameSceneData m_SceneData;
    // The stage of a Level game (chosen by the Level mode's set-up, SetLevelData); null in Arcade.
    std::shared_ptr<const LevelStageData> levelData;
    // The display's header (where the Level display goes), its best score (Arcade's alone) and
    // its score.
    Ref<RectTransform> header, bestScoreDisplay, scoreDisplay;
    static constexpr int scorePerParam = 50;
    static constexpr int scorePerEvent = 200;
    static constexpr int kMaxScoreEventsPerCheck = 100;
    int currentScoreParamCheck = 1, currentScoreEventCheck = 1;
    bool isShowingSecondChanceDialog = false;
    static constexpr float defaultTimeToLose = 10.0f;

    std::string SceneName() const override { return "GameBlock"; }
    void OnActive(const std::any& data) override;
    void OnShown() override;
    void OnHidden() override;
    void OnReFocus() override;
    void OnKeyBack() override;

    // The current game record (the profile's saved game of the mode).
    GameSave* CurrentSave() const;
    int Score() const;
    void SetScore(int value);
    // This game's score beat the best that stood when it began (a continued game that already
    // held the best counts as having beaten it).
    bool IsNewBest() const;
    static int BoardWidth() { return instance ? instance->boardWidth : 10; }
    static int BoardHeight() { return instance ? instance->boardHeight : 10; }
    GameMode GetGameMode() const { return m_SceneData.gameMode; }
    bool IsLevelMode() const { return GetGameMode() == GameMode::Level; }
    bool IsDailyMode() const { return GetGameMode() == GameMode::Daily; }
    int Difficult() const;
    // The stage number of a Level game; 0 without a stage.
    int LevelId() const;
    bool PieceIsRandomRotate() const;
    // The rules behind the two, for any game's figures (the headless game asks them too):
    // Level, the stage's difficulty and turned pieces from stage 20; Arcade, score ÷ 1000 − 1
    // and turned pieces from 1000 points.
    static int DifficultFor(GameMode mode, const LevelStageData* stage, int score);
    static bool PieceIsRandomRotateFor(GameMode mode, int levelId, int score);

    // The turn.
    BlockPiece* draggingPiece() const;
    BoardGrid& Board() override { return *boardGrid; }
    void OnBlockPickUp(Block* block) override;
    bool CheckValidDrop(bool showGhost, bool isDropping) override;
    // A drop lands only in a game that takes moves with no dialog over it.
    bool AcceptsDrop() const;
    // Puts a piece the player is holding back in its slot; false when none is held.
    bool ReturnHeldPiece();
    void HideGhost();
    // Lets go of the piece in hand where it is (a caller that moves pieces itself: the bots):
    // placed when it fits, else back to its slot. True when placed.
    bool OnBlockRelease();
    void AddScore(int score) override;
    void AddScore(int totalRowsCleared, int gemGained, Vector3 scorePosition) override;
    static int GetRowClearScore(int totalRowsCleared) { return RowClearScore(totalRowsCleared, scorePerRow); }
    void OnClearAnimationEnd() override;
    void CheckPossibleMoves() override;

    void SetGameState(GameState s) { gameState = s; }
    void AddGameState(GameState s) { gameState = gameState | s; }
    void SubtractGameState(GameState s) { gameState = GameState(int32_t(gameState) ^ int32_t(s)); }
    void QueueWaitAnim() override;
    void DequeueWaitAnim() override;
    bool HasGameEnded() const { return gameState == GameState::Lost || gameState == GameState::Win; }
    // This game is the first-game lesson's (not a test play from the level editor).
    bool FirstGameLessonDue() const;
    bool CanMakeMove() const override { return HasFlag(gameState, GameState::Playing) && !HasFlag(gameState, GameState::WaitForAnim); }

    // The rest of a game.
    void InitGame(GameSceneData& data);
    // The stage this Level game plays (null: none could be); the generator deals its pattern.
    void SetLevelData(std::shared_ptr<const LevelStageData> stage);
    void OnGemAcquire(int gemValue, Vector3 position) override;
    void OnColorBlockBreak(BlockColor color, Vector3 position) override;
    void RefreshScore();
    void CheckLogScoreEvent(bool log);
    void TogglePause(bool isPause);
    void GenerateNewPieces();
    void SetBoardReferenceToUserData();
    // The game's save point: a turn's end, a focus loss, the lesson's end. The controller holds
    // the profile's saves while the board animates (its records are half changed then), so a
    // save asked for meanwhile is written when the animation ends.
    void SaveData();

    void BeginCountDownLose(bool value);
    void ResetLoseCountdown() { SetTimeToLose(defaultTimeToLose); }
    float TimeToLose() const { return m_TimeToLose; }
    void SetTimeToLose(float value);
    bool IsCountingDownToLose() const { return m_IsCountingDownToLose; }

    // Buttons of the Level display.
    void SkipLevel();
    void OnShowObjectiveButton();
    void OnRetryButton();
    // The win dialog's step: the next level (a test play: back to the editor).
    void GoOnAfterWin();
    // After a win: the "Interstitial_NextLevel" step, then the profile's next level.
    static void StartNextLevel();
    // The level number this game won (the one it was played as); 0 before a win.
    int WonLevel() const { return m_WonLevel; }
    void ToggleObjectiveDialog(bool show);

    void OnLose(bool isGiveUp, const std::string& reason);
    void HandleRewardSecondChance(bool watched);
    void Lose();
    void OnWin();
    void LogGameData();
    void LogScreenView();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // The drop test itself; CheckValidDrop reports a refused release.
    bool DropTest(bool showGhost, bool isDropping);
    Routine PlayClock();
    Routine PreloadClearSounds();
    Routine LossSequence();
    Routine WinSequence();
    void ShowEndScreen(bool interstitialLoaded);
    // The profile's saves are held exactly while WaitForAnim is set.
    void HoldSavesWhileAnimating();

    // The piece in hand as the turn reads it, with the board under it.
    struct Hand {
        Ref<BlockPiece> piece;
        Orientation orientation = Orientation::Up;
        BoardState board;
        TurnPiece turnPiece;
    };
    Hand m_Hand;
    TurnOutcome m_Turn;  // the last drop's answer, for its subscribers
    float m_TimeToLose = defaultTimeToLose;
    bool m_IsCountingDownToLose = false;
    bool m_HoldsSaves = false;
    int m_BestToBeat = 0;
    int m_WonLevel = 0;

    // A daily game whose score reached its date's target completes that date (paid once); the
    // turn's own save then keeps it.
    void CheckDailyTarget();
};

struct GameSubsystems;

// Registers the "GameBlock" screen, wiring the given subsystems into every one built, and the
// runner commands of the puzzle core.
void RegisterGameBlockScene(GameSubsystems subsystems);
void RegisterPuzzleScriptCommands();
// The runner's "generator" section: the pattern in use, tier, batch, seed and step.
Json GeneratorDump();

}  // namespace bf
