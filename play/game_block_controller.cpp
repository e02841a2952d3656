/*
 * Runs one game on the block board from start to end. OnActive turns the scene data into a new or
 * continued game and wires the drop handlers. A held piece is then tested by DropTest, both while
 * it hovers and when it is let go. An accepted drop stores its outcome in m_Turn, which the
 * board's handler reads to sweep lines, and the turn closes in OnClearAnimationEnd, where the
 * daily target, the remaining moves and the save are dealt with in that order. gameState gates
 * nearly all of this: WaitForAnim holds saves and the no-move test back, and Lost or Win ends the
 * game and starts the closing sequence.
 */
#include "play/game_block_controller.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "core/game_links.h"
#include "core/loss_review.h"
#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/haptics.h"
#include "platform/storage/json_mapper.h"
#include "play/level_stage_data.h"
#include "play/new_piece_generator.h"
#include "play/result_level_data.h"
#include "profile/daily_challenge.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "screens/home_controller.h"
#include "screens/main_controller.h"
#include "screens/popup_data.h"
#include "screens/shell_os.h"
#include "services/ads/ad_promise.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"
#include "services/localisation/localizes.h"
#include "ui/toast.h"

namespace bf {

namespace {
// A script's form of the scene data.
struct ScriptGameScene {
    // A script that leaves gameMode out gets an Arcade game.
    int gameMode = static_cast<int>(GameMode::Arcade);
    bool isContinue = false;
};
BF_JSON_RECORD(ScriptGameScene, gameMode, isContinue)

// Without an ad mediation (a bare headless run) the request answers at once that nothing loaded.
void RequestInterstitial(AdPlacementType placement, std::function<void(bool)> onLoaded) {
    // The callback is moved into the request, so it must not be used after this call.
    if (AdsManager* ads = AdsManager::instance) ads->RequestInterstitialNoShow(placement, std::move(onLoaded), true);
    else onLoaded(false);
}
}  // namespace

// Reads a script's scene data, or returns nothing with the reason in error. The number is checked
// against Level to Daily before the cast, because a cast alone would let 4 through as a GameMode
// that no branch knows. The error pointer may be null for the range message.
std::optional<GameSceneData> GameSceneDataFromJson(const Json& json, std::string* error) {
    ScriptGameScene script;
    if (!FromJsonValue(json, script, error)) return std::nullopt;
    if (script.gameMode < static_cast<int>(GameMode::Level) || script.gameMode > static_cast<int>(GameMode::Daily)) {
        if (error)
            *error = "does not fit: at gameMode: expected 1 (Level), 2 (Arcade) or 3 (Daily), found " +
                     std::to_string(script.gameMode);
        return std::nullopt;
    }
    return GameSceneData(static_cast<GameMode>(script.gameMode), script.isContinue);
}

// ---- Screen ------------------------------------------------------------------------------

void GameBlockController::Awake() {
    // The newest screen takes over the shared pointer, which is why OnDestroy clears it only while
    // it still points at this one.
    instance = this;
    BecomeCurrent();
    // Whatever the player did before leaving stays done: a phone may end a game in the
    // background without a word.
    ShellOs::Get().onApplicationFocus.Subscribe(this, [this](bool hasFocus) {
        // Only the loss of focus saves; coming back changes nothing on disk.
        if (!hasFocus) SaveData();
    });
    // No ad covers a piece in the player's hand or a clear on the board.
    AdPromise::gameBusy.Subscribe(this,
                                  [this] { return draggingPiece() != nullptr || HasFlag(gameState, GameState::WaitForAnim); });
}

// Undoes what Awake and OnActive set up outside this object. The subscriptions capture this, so
// leaving one behind would call into a destroyed screen. A hold on saves still in force is
// released here too, or nothing after this screen could lift it.
void GameBlockController::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (m_HoldsSaves) User::HoldSaves(false);
    ShellOs::Get().onApplicationFocus.UnsubscribeAll(this);
    AdPromise::gameBusy.UnsubscribeAll(this);
    Withdraw();
    GameLinks::Get().UnwireFor(this);
    // Time scale is global, so a screen that leaves while it is changed must put it back for the
    // next one.
    Time::SetTimeScale(1);
}

// The order matters: the drop handlers come first, then the scene data, then InitGame, and only
// then the pieces, which need the board and the mode in place. The best score and the milestone
// counters come after that, because they depend on the score the game starts with.
void GameBlockController::OnActive(const std::any& data) {
    ScreenController::OnActive(data);
    NewPieceGenerator* generator = pieceGenerator.Get();
    // The piece leaves the hold before the other two handlers run, since the last of them may end
    // the turn and so reach CheckPossibleMoves, which walks the held pieces.
    pieceDropEventHandler.Subscribe(generator, [generator](BlockPiece* p) { generator->RemovePieceFromHold(p); });
    // The cooldowns count the turn before the board's clear starts: a drop that clears nothing
    // ends its turn, and saves, inside that call.
    pieceDropEventHandler.Subscribe(&GameLinks::Get().booster,
                                    [](BlockPiece* p) { GameLinks::Get().booster->HandleOnPieceDrop(p); });
    BoardGrid* board = boardGrid.Get();
    // The board sweeps what the drop's turn cleared.
    pieceDropEventHandler.Subscribe(board, [this, board](BlockPiece* p) { board->CheckClearBoard(p, m_Turn.clear); });

    // The data comes in three forms: typed from the game's own screens, Json from a script, or
    // nothing usable. In the last case a continued game is asked for, and Level is only the mode
    // to fall back on, because InitGame takes the mode from the save when there is one.
    if (const auto* scene = std::any_cast<GameSceneData>(&data)) {
        m_SceneData = *scene;
    } else if (const auto* json = std::any_cast<Json>(&data)) {
        std::string error;
        if (auto scene = GameSceneDataFromJson(*json, &error)) m_SceneData = *scene;
        else Log::Error("GameBlock: {}; a new Arcade game starts", error);
    } else {
        m_SceneData = GameSceneData(GameMode::Level, true);
    }
    AudioManager::Instance()->StopBgm(false);

    // A player who has not had the first-game lesson gets it, in a new game, whatever was asked.
    TutorialGate& tutorial = GameLinks::Get().tutorial.Get();
    const bool lesson = FirstGameLessonDue();
    if (lesson) {
        m_SceneData.isContinue = false;
        // The lesson lays its own board: it is never a day's daily game, which waits for later.
        if (m_SceneData.gameMode == GameMode::Daily) m_SceneData.gameMode = GameMode::Arcade;
    }
    // InitGame may change m_SceneData: it clears isContinue when there is no save to continue and
    // replaces the mode with the saved one. The tests below rely on the corrected values.
    InitGame(m_SceneData);
    if (lesson) {
        tutorial.StartFirstGameLesson();
    } else {
        if (m_SceneData.isContinue) {
            generator->LoadData();
        } else {
            generator->MakeNewPieces();
            GameLinks::Get().loseMonitor->OnNewGame();
        }
        GameLinks::Get().booster->ShowBoosterGroup();
    }

    const int best = User::data().BestFor(CurrentSave());
    // Outside the daily game AddScore raises the stored best along with the score, so a continued
    // game that already leads would have to beat itself. With score and best both 5200 the mark
    // becomes 0 and the game still counts as a new best; with 3000 against 5200 the mark stays
    // 5200.
    m_BestToBeat = m_SceneData.isContinue && Score() > 0 && Score() >= best ? 0 : best;
    // A daily game shows the score it must reach where the other modes show their best.
    if (highScoreText) highScoreText(IsDailyMode() ? DailyChallenge::Target(DailyChallenge::DateOf(*CurrentSave())) : best);
    RefreshScore();
    StartRoutine(PlayClock());
    StartRoutine(PreloadClearSounds());
    clearAnimationEndHandler.Subscribe(&GameLinks::Get().loseMonitor, [] { GameLinks::Get().loseMonitor->OnTurnEnd(); });
    // Passing false moves the milestone counters past the starting score without sending events,
    // so a continued game does not report its old milestones again.
    CheckLogScoreEvent(false);
    LogScreenView();
}

void GameBlockController::OnShown() {
    ScreenController::OnShown();
    // The objective panel would lie over the lesson, so it stays shut then. In modes other than
    // Level the call does nothing.
    if (!FirstGameLessonDue()) ToggleObjectiveDialog(true);
    if (AdsManager* ads = AdsManager::instance) ads->ShowBanner(AdPlacementType::PlayView_Banner_50);
}

void GameBlockController::OnHidden() {
    ScreenController::OnHidden();
    if (AdsManager* ads = AdsManager::instance) ads->HideBanner();
}

void GameBlockController::OnReFocus() {
    ScreenController::OnReFocus();
    LogScreenView();
}

void GameBlockController::OnKeyBack() {
    // With a piece in hand the back key only lets go of it: a dialog must not open under a drag.
    if (ReturnHeldPiece()) return;
    // The objective panel closes as its PLAY button does.
    if (GameLinks::Get().level->ObjectiveDialogOpen()) {
        ToggleObjectiveDialog(false);
        return;
    }
    // No pause in the middle of an animation or a lesson: the key is simply swallowed.
    if (!CanMakeMove() || FirstGameLessonDue()) return;
    // Taking Playing away also stops PlayClock from starting another second.
    SubtractGameState(GameState::Playing);
    ScreenManager::Add("Pause");
    AnalyticsManager::LogEvent("Playgame_Pausegame_Cliked");
}

bool GameBlockController::FirstGameLessonDue() const {
    // A stage under test from the level editor is played as it is, never as the lesson.
    return !m_SceneData.customLevelData && GameLinks::Get().tutorial->FirstGameLessonDue();
}

void GameBlockController::LogScreenView() {
    AnalyticsManager::LogScreenView(IsLevelMode() ? "PlaygameLevel" : "PlaygameArcade", "Main");
}

// ---- Game record and set-up -----------------------------------------------------------

GameSave* GameBlockController::CurrentSave() const { return User::data().GetCurrentSave(); }

int GameBlockController::Score() const {
    // Without a current save the score reads as 0, and SetScore quietly does nothing, so callers
    // need no test of their own.
    const GameSave* save = CurrentSave();
    return save ? save->score : 0;
}

void GameBlockController::SetScore(int value) {
    if (GameSave* save = CurrentSave()) save->score = value;
}

int GameBlockController::LevelId() const { return levelData ? levelData->id : 0; }

int GameBlockController::Difficult() const { return DifficultFor(GetGameMode(), levelData.get(), Score()); }

bool GameBlockController::PieceIsRandomRotate() const { return PieceIsRandomRotateFor(GetGameMode(), LevelId(), Score()); }

// Level games take the difficulty from their stage, or 0 without one. The other modes grow with
// the score by whole thousands, starting below zero: 999 gives -1, 1000 gives 0 and 2500 gives 1.
int GameBlockController::DifficultFor(GameMode mode, const LevelStageData* stage, int score) {
    if (mode == GameMode::Level) return stage ? stage->difficult : 0;
    return score / 1000 - 1;
}

bool GameBlockController::PieceIsRandomRotateFor(GameMode mode, int levelId, int score) {
    if (mode == GameMode::Level) return levelId >= Const::LEVEL_BEGIN_RANDOM_ROTATE_PIECE;
    return score >= Const::SCORE_BEGIN_RANDOM_ROTATE_PIECE;
}

// Sets up the record first, then the board, then the mode's extras, and writes its decisions back
// into data. Either way a current save has to exist when the first branch is done, because the
// board load further down uses it without a test.
void GameBlockController::InitGame(GameSceneData& data) {
    if (data.isContinue && CurrentSave()) {
        boardWidth = CurrentSave()->board_width;
        boardHeight = CurrentSave()->board_height;
        // The save decides the mode of a continued game, whatever the caller asked for; the
        // board's size comes from it as well.
        data.gameMode = User::data().game_mode_current;
    } else {
        // Asked to continue with nothing to continue: from here on it is a new game, for OnActive
        // too.
        data.isContinue = false;
        if (data.gameMode == GameMode::Daily) User::data().NewDailyGame(boardWidth, boardHeight, DailyChallenge::Today());
        else User::data().NewGame(boardWidth, boardHeight, data.gameMode);
    }
    // The grid needs its size before any cells are loaded into it, and a continued game has just
    // set that size from its save.
    boardGrid->Setup(boardWidth, boardHeight);
    if (IsLevelMode()) {
        GameLinks::Get().level->InitLevelGame();
        // Diamonds are switched off for the pieces of a level; the other branch has to set the
        // chance again rather than trust what the generator holds.
        pieceGenerator->gemCreateChance = 0;
    } else {
        pieceGenerator->gemCreateChance = Const::DEFAULT_GEM_CHANCE;
        AudioManager::Instance()->PlayBgm(Const::BGM_GAME, 1);
    }
    boardGrid->LoadData(CurrentSave()->GetBoard(), false);
    // A level's own layout goes on top of the fresh board, in a new game only. Loading it into a
    // continued one would wipe out the moves already made.
    if (!data.isContinue && levelData && !levelData->board.empty()) boardGrid->LoadFromString(levelData->board);
    GameLinks::Get().booster->Setup();
}

// The controller and the generator must hold the same stage, the one for difficulty and level id,
// the other for making pieces. Change the stage through here and not through either field alone.
void GameBlockController::SetLevelData(std::shared_ptr<const LevelStageData> stage) {
    levelData = stage;
    pieceGenerator->levelData = std::move(stage);
}

void GameBlockController::SetBoardReferenceToUserData() { boardGrid->LoadData(CurrentSave()->GetBoard(), false); }

void GameBlockController::GenerateNewPieces() { pieceGenerator->MakeNewPieces(); }

void GameBlockController::SaveData() { User::Save(); }

// Brings the hold on saves in line with WaitForAnim, and must be called after each change to that
// flag. m_HoldsSaves remembers the last answer, so User::HoldSaves is called only when the state
// flips, and each hold is matched by one release.
void GameBlockController::HoldSavesWhileAnimating() {
    const bool animating = HasFlag(gameState, GameState::WaitForAnim);
    if (animating == m_HoldsSaves) return;
    m_HoldsSaves = animating;
    User::HoldSaves(animating);
}

// The sounds of a clear, decoded one a frame once the screen is open: neither the opening frame
// nor the frame of the first clear pays for them.
Routine GameBlockController::PreloadClearSounds() {
    for (const std::string* clip : {&Const::SFX_BREAK_GLASS, &Const::SFX_CLEAR_1, &Const::SFX_CLEAR_2, &Const::SFX_CLEAR_3}) {
        co_await NextFrame();
        AudioManager::Instance()->CacheSfx(*clip);
    }
}

Routine GameBlockController::PlayClock() {
    for (;;) {
        // The state is read only at the start of a second, and a second once begun is counted when
        // the wait is over. A save that is gone by then is skipped.
        if (HasFlag(gameState, GameState::Playing) && ShellOs::Get().hasFocus) {  // not paused, not in the background
            co_await WaitForSeconds(1);
            if (GameSave* save = CurrentSave()) save->time_played += 1.0f;
        } else {
            // The wait of one frame is what lets the loop give up control while paused; without it
            // the routine would spin and freeze the game.
            co_await NextFrame();
        }
    }
}

void GameBlockController::Update() {
    if (!m_IsCountingDownToLose) return;
    SetTimeToLose(m_TimeToLose - Time::DeltaTime());
    // At zero this can run again on the next frame. OnLose absorbs the repeats, since it returns
    // while its offer is open and once the game has ended.
    if (m_TimeToLose <= 0) OnLose(false, "");
}

void GameBlockController::BeginCountDownLose(bool value) {
    m_IsCountingDownToLose = value;
    GameLinks::Get().level->ShowLoseCountdown(value);
    GameLinks::Get().booster->ToggleBoosterGlow(value);
}

// Shows the time as a fraction and as a whole percentage cut down, not rounded. If the default
// were 10 seconds, 7.56 left would show as 0.756 and 75.
void GameBlockController::SetTimeToLose(float value) {
    m_TimeToLose = value;
    GameLinks::Get().level->ShowLoseTime(value / defaultTimeToLose, static_cast<int>(value / defaultTimeToLose * 100));
}

// ---- The turn --------------------------------------------------------------------------

BlockPiece* GameBlockController::draggingPiece() const {
    // Null both when nothing is held and when the held block has been destroyed, so callers test
    // the result rather than draggingBlock.
    Block* block = draggingBlock.Get();
    return block ? block->Piece() : nullptr;
}

void GameBlockController::OnBlockPickUp(Block* block) {
    draggingBlock = block;
    // Empties the snapshot of the last held piece, so the first DropTest reads the board as it is
    // now.
    m_Hand = {};
    if (BlockPiece* piece = draggingPiece(); piece && piece->pieceData)
        AnalyticsManager::LogCrashMessage(fmt::format("PickUp {0}", piece->pieceData->piece_id));
}

bool GameBlockController::AcceptsDrop() const {
    if (!CanMakeMove()) return false;
    // A dialog on its way out no longer covers the board.
    const auto& entries = ScreenManager::Instance().Entries();
    // Walks from the top of the screen stack downwards and skips entries that are closing. The
    // first one left must be this screen; a dialog that is opening or open therefore refuses the
    // drop.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->phase != ScreenPhase::Hiding) return it->controller.Get() == this;
    return false;
}

// Lets go of a piece in hand without playing it, and answers whether there was one. A piece
// already placed or on its way back does not count, so the back key then goes on to its other
// uses.
bool GameBlockController::ReturnHeldPiece() {
    BlockPiece* piece = draggingPiece();
    if (!piece || (piece->state != BlockPiece::State::Dragging && piece->state != BlockPiece::State::PickedUp)) return false;
    HideGhost();
    piece->CancelDrag();
    draggingBlock.Reset();
    return true;
}

void GameBlockController::HideGhost() {
    if (BoardGrid* board = boardGrid.Get()) board->HidePreview();
}

// Adds the refusal event to DropTest. Hovering over a bad spot stays silent; only a piece let go
// and not accepted invokes the handler, including one turned down by additionPieceDropHandler.
bool GameBlockController::CheckValidDrop(bool showGhost, bool isDropping) {
    const bool valid = DropTest(showGhost, isDropping);
    if (isDropping && !valid && !pieceDropRefusedHandler.Empty()) pieceDropRefusedHandler.Invoke();
    return valid;
}

// Hover and drop share one path, so the preview and the played turn come from the same rules. For
// a hover the answer says whether the piece fits; for a drop it says whether the piece was placed,
// and all the effects of the turn have then already run.
bool GameBlockController::DropTest(bool showGhost, bool isDropping) {
    BlockPiece* piece = draggingPiece();
    if (!piece) {
        HideGhost();
        AnalyticsManager::LogCrashMessage(fmt::format("draggingBlock{0}", draggingBlock ? draggingBlock->gameObject->name : "null"));
        Log::Exception("draggingPiece is null");
        return false;
    }
    if (!showGhost) HideGhost();
    // Asked for a drop only: a hover under a dialog may still be tested, but nothing can be placed
    // there.
    if (isDropping && !AcceptsDrop()) return false;
    // The turn, asked with the piece's block 0 over the cell under it. The board and the piece are
    // read when the piece is first tested and kept while it is held (nothing on the board changes
    // under a held piece), and read afresh for the drop.
    if (isDropping || !(m_Hand.piece == piece) || m_Hand.orientation != piece->blockMatrixOrientation)
        m_Hand = {piece, piece->blockMatrixOrientation, boardGrid->State(), piece->ForTurn()};
    const TurnPiece& held = m_Hand.turnPiece;
    const Block* pivot = piece->pivotBlock.Get();
    // Null when the pivot is off the board. The turn then stays an empty outcome, which is handled
    // below just like a piece that does not fit.
    const BoardTile* under = pivot ? boardGrid->TileAt(pivot->transform().Position()) : nullptr;
    const TurnOutcome turn = under && held ? PlayTurn(m_Hand.board, held, CornerFor(*held.mask, 0, under->X(), under->Y())) : TurnOutcome{};
    if (!turn.fits) {
        HideGhost();
        return false;
    }
    // Bounded by the piece and by the tile list, whichever is shorter; entries past the piece's
    // last block keep their earlier tiles.
    for (int k = 0; k < held.mask->blocks && k < static_cast<int>(currentDropTiles.size()); ++k) {
        // One number stands for a cell: the row times the stride plus the column. The remainder
        // gives x and the quotient y, so bit 2 * kStride + 3 is the tile at x 3, y 2.
        const int bit = turn.corner + held.mask->offsets[k];
        currentDropTiles[static_cast<std::size_t>(k)] = boardGrid->Tile(bit % BitBoard::kStride, bit / BitBoard::kStride);
    }
    currentDropTile = currentDropTiles[0];
    BoardTile* first = currentDropTile.Get();
    bool answer = true;
    // A listener may veto a drop that fits, as a last word after the board's rules. Clearing
    // isDropping makes the grid treat the vetoed drop as a hover, and the function then returns
    // false, so the piece goes back.
    if (isDropping && !additionPieceDropHandler.Empty()) {
        answer = additionPieceDropHandler.Invoke(piece, first);
        isDropping = answer;
    }
    boardGrid->CheckClearOnPieceHover(*piece, turn, showGhost, isDropping);
    if (!isDropping) return answer;

    // The handlers below may destroy the piece. The Ref notices that where the raw pointer would
    // not, which is why the log message at the end tests it.
    Ref<BlockPiece> placed(piece);
    // Must be set before pieceDropEventHandler runs: the board's handler reads m_Turn.clear to
    // know what to sweep.
    m_Turn = turn;
    // Counted first: a drop that clears nothing ends its turn (save, loss) inside the handlers.
    if (GameSave* save = CurrentSave()) {
        save->moves_number = SaturatingAdd(save->moves_number, 1);
        // Recorded with the board as it was before the drop and with the piece still among those
        // held. After the handlers have run, neither would be true any more.
        if (piece->pieceData) save->last_turns.Add(PlayedTurnOf(m_Hand.board, save->pieces_holding, piece->pieceData->hold_id, turn.corner));
    }
    piece->OnDrop(*first, turn.placementPoints);
    pieceDropEventHandler.Invoke(placed.Get());
    Haptics::Play(turn.clear.Lines() > 0 ? Haptics::Kind::Clear : Haptics::Kind::Placement);
    if (!turnPlayedHandler.Empty()) turnPlayedHandler.Invoke(turn, held);
    ResetLoseCountdown();
    AnalyticsManager::LogCrashMessage(fmt::format("Dropped {0} On {1},{2}", placed && placed->pieceData ? placed->pieceData->piece_id : 0,
                                                  first->X(), first->Y()));
    return true;
}

bool GameBlockController::OnBlockRelease() {
    // No ghost is shown for the release, and the drop is tested on a fresh reading of the board.
    const bool placed = CheckValidDrop(false, true);
    if (!placed)
        if (BlockPiece* piece = draggingPiece()) piece->ReturnToOriginalPos();
    // Let go only after the piece has been sent back, because draggingPiece finds it through this
    // block.
    draggingBlock.Reset();
    return placed;
}

// The second test matters when the mark is 0: then a positive score passes the first one, and the
// stored best has to confirm it.
bool GameBlockController::IsNewBest() const { return Score() > m_BestToBeat && Score() >= User::data().BestFor(CurrentSave()); }

// The score is stored before the displays, listeners and the level's win test run, so they all see
// the new total. It stops at the int limit instead of wrapping round.
void GameBlockController::AddScore(int score) {
    if (HasFlag(gameState, GameState::DontAddScore)) return;
    SetScore(SaturatingAdd(Score(), score));
    // The daily game is left out because its highScoreText shows the target to reach, which a
    // rising best would overwrite.
    if (!IsDailyMode() && User::data().highscore_arcade < Score()) {
        User::data().highscore_arcade = Score();
        if (highScoreText) highScoreText(Score());
    }
    RefreshScore();
    if (!callbackOnScore.Empty()) callbackOnScore.Invoke(score);
    GameLinks::Get().level->CheckScoreWin();
    CheckLogScoreEvent(true);
}

// Handles a clear of one or more lines: 1 line plays the first sound, 2 the second, 3 or more the
// third. The clear is counted in the statistics even while DontAddScore keeps the points away.
void GameBlockController::AddScore(int totalRowsCleared, int gemGained, Vector3 scorePosition) {
    const std::string& sound = totalRowsCleared == 2 ? Const::SFX_CLEAR_2 : totalRowsCleared > 2 ? Const::SFX_CLEAR_3 : Const::SFX_CLEAR_1;
    AudioManager::Instance()->PlaySfx(sound);
    User::data().statistics.CountClear(totalRowsCleared);
    const int points = GetRowClearScore(totalRowsCleared);
    AddScore(points);
    // No points float up while the score stands still (the lesson).
    if (showFloatingScore && !HasFlag(gameState, GameState::DontAddScore)) showFloatingScore(scorePosition, points, gemGained);
}

// The queue works as a counter: the zeros mean nothing, only its length does. With two animations
// queued, the first DequeueWaitAnim leaves WaitForAnim set and the second clears it. Each call
// needs its matching dequeue, or moves and saves stay blocked.
void GameBlockController::QueueWaitAnim() {
    if (HasGameEnded()) return;
    waitAnimQueue.push_back(0);
    AddGameState(GameState::WaitForAnim);
    HoldSavesWhileAnimating();
}

void GameBlockController::DequeueWaitAnim() {
    // Animations that finish after the game's end must not touch the final state.
    if (HasGameEnded()) return;
    // A dequeue too many is reported, and the flag is still cleared below, so play goes on.
    if (waitAnimQueue.empty()) AnalyticsManager::LogException(std::runtime_error("Invalid attempt to dequeue empty wait anim Queue"));
    else waitAnimQueue.pop_front();
    if (!waitAnimQueue.empty()) return;
    gameState = gameState & ~GameState::WaitForAnim;
    HoldSavesWhileAnimating();
}

void GameBlockController::OnClearAnimationEnd() {
    // The turn's end for the lose monitor comes first, before the checks that can pay out or end
    // the game.
    if (!clearAnimationEndHandler.Empty()) clearAnimationEndHandler.Invoke();
    CheckDailyTarget();
    // Taken before the no-move test, to tell a game that was already over from one that the test
    // ends. Both a running game and one won earlier in the turn are saved here; only a loss found
    // just now is left out.
    const bool over = HasGameEnded();
    CheckPossibleMoves();
    // One save a turn: a loss the no-move test finds is saved by the game's end itself.
    if (over || !HasGameEnded()) SaveData();
}

void GameBlockController::CheckPossibleMoves() {
    // While lines are still being swept the board is not final, so a piece that will fit in a
    // moment could look stuck. The test is made again at the end of the turn.
    if (gameState == GameState::Lost || HasFlag(gameState, GameState::WaitForAnim)) return;
    int asked = 0;
    bool anyFits = false;
    for (auto& held : pieceGenerator->holdingPieces) {
        BlockPiece* piece = held.Get();
        if (!piece || piece->state == BlockPiece::State::Placed) continue;
        ++asked;
        if (piece->CheckPossibleMove()) anyFits = true;  // every piece is asked: it sets its look
    }
    // Nothing asked means no piece is waiting, which is not a loss. With three pieces held, one
    // that fits is enough to go on.
    if (asked > 0 && !anyFits) OnLose(false, "You have no possible moves.");
}

// ---- Score, diamonds, colours --------------------------------------------------------------

void GameBlockController::RefreshScore() {
    if (scoreText) scoreText(Score());
}

void GameBlockController::CheckLogScoreEvent(bool log) {
    if (IsLevelMode()) return;
    // The next milestones are worked out, not stepped up to: a continued game may hold any score,
    // and a step past the int range would never end.
    const int score = Score();
    // The bound keeps this loop short. Above 3500 the events named by score stop, and only the
    // milestones below go on.
    if (score <= 3500) {
        for (; score >= currentScoreEventCheck * scorePerEvent; ++currentScoreEventCheck)
            if (log) AnalyticsManager::LogEvent(fmt::format("Playgame_Score_{0}", currentScoreEventCheck * scorePerEvent));
    }
    // The first milestone not yet reached. A score of 2 * scorePerParam + 1 gives 3, so milestones
    // 1 and 2 have been passed; a negative score gives 1.
    const int next = score < 0 ? 1 : score / scorePerParam + 1;
    if (log) {
        // One event per milestone a turn passes; a turn's points are a few hundred.
        for (int k = currentScoreParamCheck; k < next && k < currentScoreParamCheck + kMaxScoreEventsPerCheck; ++k)
            AnalyticsManager::LogEvent("Playgame_Score", "score", k * scorePerParam);
    }
    // Never moves back, so a milestone is not sent twice if the score drops. Milestones beyond the
    // cap of one check are skipped for good, since the counter jumps past them.
    currentScoreParamCheck = std::max(currentScoreParamCheck, next);
}

void GameBlockController::OnGemAcquire(int gemValue, Vector3 position) {
    if (onGemFly) onGemFly(gemValue, position);
    User::AddGemsIngame(gemValue);
}

void GameBlockController::OnColorBlockBreak(BlockColor color, Vector3 position) {
    // The block goes into the save before the level's target is checked, so a check that reads the
    // save includes it.
    if (GameSave* save = CurrentSave()) save->OnCollectBlock(color);
    GameLinks::Get().level->CheckCollectTarget(color);
    GameLinks::Get().booster->SendColorEnergy(color, position);
}

void GameBlockController::TogglePause(bool isPause) {
    if (isPause) SubtractGameState(GameState::Playing);
    else AddGameState(GameState::Playing);
}

// ---- Level display buttons ---------------------------------------------------------------

void GameBlockController::ToggleObjectiveDialog(bool show) {
    if (!IsLevelMode()) return;
    GameLinks::Get().level->ToggleObjectiveDialog(show);
}

void GameBlockController::OnShowObjectiveButton() {
    if (CanMakeMove()) ToggleObjectiveDialog(true);
}

// No scene data is passed, so OnActive asks for a continued Level game, which InitGame turns into
// a new one when there is no current save.
void GameBlockController::OnRetryButton() { ScreenManager::Load("GameBlock"); }

void GameBlockController::StartNextLevel() {
    RequestInterstitial(AdPlacementType::Interstitial_NextLevel, [](bool loaded) {
        // Without an AdsManager the request answers false, so this branch is reached only by way
        // of one. The next level starts with or without an ad.
        if (loaded) AdsManager::instance->ShowInterstitial(AdPlacementType::Interstitial_NextLevel);
        HomeController::StartGame(GameMode::Level);
    });
}

void GameBlockController::GoOnAfterWin() {
    // A test play goes back to the editor it came from.
    if (!m_SceneData.returnScene.empty()) ScreenManager::Load(m_SceneData.returnScene);
    else StartNextLevel();
}

void GameBlockController::SkipLevel() {
    // The answers to the popup and to the video can come after this screen has gone; the Ref is
    // tested instead of keeping a raw this.
    Ref<GameBlockController> self(this);
    ScreenManager::Add("Popup", PopupData(PopupType::YES_NO, "Watch a video to skip level?", [self] {
        AdsManager::Reward([self](bool watched) {
            if (!watched || !self) return;
            self->ToggleObjectiveDialog(false);
            // A skipped level takes the full path of a win, with its records, events and dialog.
            self->OnWin();
        }, AdPlacementType::Skip_Level_Reward);
    }, nullptr));
}

void GameBlockController::CheckDailyTarget() {
    const GameSave* save = CurrentSave();
    if (!IsDailyMode() || !save) return;
    // The date comes from the save and not from today, so a game begun before midnight still
    // counts for its own day.
    const CivilDate date = DailyChallenge::DateOf(*save);
    const int target = DailyChallenge::Target(date);
    // A day already done stops here, which keeps the reward to a single payment although the check
    // runs at the end of each turn.
    if (Score() < target || User::data().DailyDone(date)) return;
    const int paid = User::CompleteDailyDay(date);
    // Asked after the day is completed, so that the streak can take this day in.
    const int streak = User::data().DailyStreakOn(date);
    AnalyticsManager::LogEvent("Daily_Done", {AnalyticsParameter("date", date.Text()), AnalyticsParameter("score", Score()),
                                              AnalyticsParameter("target", target), AnalyticsParameter("streak", streak),
                                              AnalyticsParameter("reward", paid)});
    AudioManager::Instance()->PlaySfx(Const::SFX_CLEAR_3);
    Toast::Show(Localizes::Format("Daily challenge done! +{0} diamonds", paid));
    MainController::ScheduleMorningReminder();  // it no longer calls for today's challenge
}

// ---- Loss and win --------------------------------------------------------------------------

void GameBlockController::OnLose(bool isGiveUp, const std::string& reason) {
    // A game ends once: after a loss or a win, further calls do nothing.
    if (HasFlag(gameState, GameState::Lost) || HasFlag(gameState, GameState::Win)) return;
    GameSave* save = CurrentSave();
    // Giving up, or having no second chance left, leads straight to the loss without an offer.
    if (isGiveUp || !save || !save->CanReward(RewardAvailable::Type::SecondChance, 0)) {
        Lose();
        return;
    }
    // The countdown and the no-move test can both report the same loss; only one offer is opened
    // for it.
    if (isShowingSecondChanceDialog) return;
    Ref<GameBlockController> self(this);
    PopupData popup(
        PopupType::YES_NO, "Second Chance", Localizes::Format("{0} Watch a video for a Second Chance?", Localizes::GetString(reason)),
        [self] {
            if (!self) return;
            AdsManager::Reward([self](bool watched) {
                if (self) self->HandleRewardSecondChance(watched);
            }, AdPlacementType::End_Continue_Rewarded);
        },
        [self] {
            if (self) self->Lose();
        });
    ScreenManager::Add("PopupSecondChance", popup);
    isShowingSecondChanceDialog = true;
    // Play is stopped while the offer is open, and HandleRewardSecondChance gives it back.
    SubtractGameState(GameState::Playing);
    AudioManager::Instance()->PlaySfx("lose_continue");
}

void GameBlockController::HandleRewardSecondChance(bool watched) {
    // Cleared before anything else, because the OnLose call below would otherwise stop at this
    // flag and leave the player with neither an offer nor an end.
    isShowingSecondChanceDialog = false;
    AddGameState(GameState::Playing);
    if (!watched) {
        // The chance has not been used up, so a video not watched to the end brings the offer back
        // instead of ending the game.
        OnLose(false, "");
        return;
    }
    // Marked before the bomb goes off: if no piece fits even then, OnLose should find the chance
    // spent and end the game.
    CurrentSave()->OnReward(RewardAvailable::Type::SecondChance, 0);
    boardGrid->ClearExplodedBombs();
    // The centre is kept away from the edges: on a board 8 wide, x is drawn with Range(2, 6). The
    // board must be more than 4 cells each way, or the range is empty.
    const int x = Random::Range(2, BoardWidth() - 2), y = Random::Range(2, BoardHeight() - 2);
    boardGrid->OnUseBomb(boardGrid->Tile(x, y), 2, true);  // ends the game when still no piece fits
    // What the video bought is the player's from now on (a loss after it saved itself).
    if (!HasGameEnded()) SaveData();
    AnalyticsManager::LogEvent("Playgame_SecondChanceReward_Watched");
}

void GameBlockController::Lose() {
    // Assigned whole, not added as a flag, so Playing and WaitForAnim go at once. That makes the
    // next call release the saves before User::EndGame.
    gameState = GameState::Lost;
    HoldSavesWhileAnimating();  // an ended game's records are final, animating or not
    User::EndGame(false);
    if (AdsManager* ads = AdsManager::instance) ads->promise.BoardLost();
    LogGameData();
    StartRoutine(LossSequence());
    GameLinks::Get().reminders->CancelGameReminder();
}

Routine GameBlockController::LossSequence() {
    co_await boardGrid->CoMakeBoardGray();
    co_await WaitForSeconds(1);
    Ref<GameBlockController> self(this);
    // The end screen waits for the ad's answer, and a failed request leads to it as well.
    RequestInterstitial(AdPlacementType::Interstitial_Endgame, [self](bool loaded) {
        if (self) self->ShowEndScreen(loaded);
    });
}

void GameBlockController::ShowEndScreen(bool interstitialLoaded) {
    if (interstitialLoaded) AdsManager::instance->ShowInterstitial(AdPlacementType::Interstitial_Endgame);
    // A test play returns to the scene it came from before the mode is looked at, so it shows no
    // result screen.
    if (!m_SceneData.returnScene.empty()) ScreenManager::Load(m_SceneData.returnScene);
    else if (IsLevelMode()) ScreenManager::Load("ResultLevel", ResultLevelSceneData{false});
    else ScreenManager::Load("Lose", LoseSceneData{IsNewBest()});
}

void GameBlockController::OnWin() {
    if (HasFlag(gameState, GameState::Win)) return;
    gameState = GameState::Win;
    HoldSavesWhileAnimating();
    // Read before User::EndGame(true), so it names the level just won whatever that call does to
    // game_level.
    m_WonLevel = User::data().game_level;
    User::EndGame(true);
    StartRoutine(WinSequence());
    const int id = LevelId();
    // Levels below 32 have an event of their own besides the general one: level 31 sends both,
    // level 32 only the event with the id as its parameter.
    if (id < 32) {
        AnalyticsManager::LogEvent(fmt::format("Playgame_WinLevel_{0}", id));
        Attribution::SendEvent(fmt::format("Playgame_WinLevel_{0}", id));
    }
    AnalyticsManager::LogEvent("Playgame_WinLevel", "level", id);
    Attribution::SendEvent("Playgame_WinLevel", "level", std::to_string(id));
    LogGameData();
}

Routine GameBlockController::WinSequence() {
    GameLinks::Get().level->ShowVictoryBanner(true);
    AudioManager::Instance()->StopBgm(false);
    co_await WaitForSeconds(2);
    // Every row and every column is listed, so the sweep takes the whole board.
    std::vector<int> rows, columns;
    for (int y = 0; y < BoardHeight(); ++y) rows.push_back(y);
    for (int x = 0; x < BoardWidth(); ++x) columns.push_back(x);
    co_await boardGrid->ClearRowsAndColumns(rows, columns);
    // The sweep's diamonds came after the win's save: keep them too.
    User::Save();
    co_await WaitForSeconds(2);
    GameLinks::Get().level->ShowVictoryBanner(false);
    AudioManager::Instance()->PlaySfx("hoanthanhlevel");
    // The dialog shows what the level brought; its button starts the next level.
    Ref<GameBlockController> self(this);
    PopupData popup(
        PopupType::OK, "",
        [self] {
            // The dialog may outlive this screen, so its button does nothing once the controller
            // has gone.
            if (self) self->GoOnAfterWin();
        },
        nullptr);
    ScreenManager::Add("WinDialog", popup);
}

void GameBlockController::LogGameData() {
    GameSave* save = CurrentSave();
    if (!save) return;
    const UserData& profile = User::data();
    // Level games send no result event; the user properties and the colours further down are sent
    // in each mode.
    if (!IsLevelMode()) {
        AnalyticsManager::LogEvent("Playgame_Result", {AnalyticsParameter("DiamondCollected", save->gems_acquired),
                                                       AnalyticsParameter(AnalyticsPlatform::kParameterScore, save->score),
                                                       AnalyticsParameter("TimePlayed", static_cast<double>(save->time_played)),
                                                       AnalyticsParameter("MovesNumber", save->moves_number)});
        Attribution::SendEvent("Playgame_Result", {{"DiamondCollected", std::to_string(save->gems_acquired)},
                                                                  {Attribution::kScoreKey, std::to_string(save->score)},
                                                                  {"TimePlayed", FormatFloat(save->time_played)},
                                                                  {"MovesNumber", std::to_string(save->moves_number)}});
        // The total time counts in seconds, hence the 60: 30 diamonds in 600 seconds make 3 a
        // minute.
        const float perMinute = static_cast<float>(profile.total_gem_acquired) / profile.total_time_played * 60.f;
        AnalyticsManager::LogEvent("Playgame_Result", "TotalDiamondCollectedPerMinute", static_cast<double>(perMinute));
        // Both sides are cast so the fraction survives: 6 diamonds in 40 moves give 0.15, where
        // whole numbers would give 0.
        const double perMove = static_cast<double>(save->gems_acquired) / static_cast<double>(save->moves_number);
        AnalyticsManager::LogEvent("Playgame_Result", "DiamondCollectedPerMove", perMove);
    }
    if (IsDailyMode()) {
        const CivilDate date = DailyChallenge::DateOf(*save);
        // The done value belongs to the day and not to this game, so it is 1 as well when an
        // earlier game reached the target.
        AnalyticsManager::LogEvent("Daily_End", {AnalyticsParameter("date", date.Text()),
                                                 AnalyticsParameter(AnalyticsPlatform::kParameterScore, save->score),
                                                 AnalyticsParameter("target", DailyChallenge::Target(date)),
                                                 AnalyticsParameter("done", profile.DailyDone(date) ? 1 : 0)});
    }
    AnalyticsManager::SetUserProperties("total_diamond_acquired", std::to_string(profile.total_gem_acquired));
    AnalyticsManager::SetUserProperties("total_time_played", FormatFloat(profile.total_time_played));
    AnalyticsManager::SetUserProperties("skin_block", std::to_string(profile.skin_block_using));
    std::vector<AnalyticsParameter> colours;
    std::vector<std::pair<std::string, std::string>> attribution;
    // The position in collected_blocks is the BlockColor value, so the list and the enum must keep
    // the same order. Both services get the same names, one with numbers and the other with text.
    for (size_t i = 0; i < save->collected_blocks.size(); ++i) {
        const std::string name = ReferenceBlock::BlockColorStringName(static_cast<BlockColor>(i));
        colours.emplace_back(name, save->collected_blocks[i]);
        attribution.emplace_back(name, std::to_string(save->collected_blocks[i]));
    }
    AnalyticsManager::LogEvent("Playgame_CollectColor", colours);
    Attribution::SendEvent("Playgame_CollectColor", attribution);
}

}  // namespace bf
