// A game on the real rules with no screen: the board as masks of the rules kernel, three held
// pieces dealt by the generator's own rules, scoring, diamonds, ice, time bombs and the Level
// objective. Every draw comes from the game's own seeded sources, so a seed replays a game
// exactly and many games run side by side on threads. Used by the balance simulator and the
// level editor's check.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/const.h"
#include "base/piece_data.h"
#include "core/turn.h"
#include "play/level_stage_data.h"
#include "play/piece_spawn_pattern.h"

namespace bf {

// The read-only tables every headless game shares: piece shapes in each orientation and the
// Arcade tiers. Built once by the first `Get`, on the main thread with a live Runtime (the
// game's registries load the content), before any game starts; after that it is only read, from
// any thread.
struct HeadlessRules {
    struct Shape {
        int id = 0;
        int blocks = 0;
        BlockColor color = BlockColor::Unset;
        PieceMask masks[4];  // by Orientation, the template's blocks in their own order
    };
    std::vector<Shape> shapes;  // entry id − 1
    std::vector<PieceSpawnPatternData> arcadeTiers;

    // The catalogue and tiers the game itself loaded.
    static const HeadlessRules& Get();
    // An id outside the catalogue takes the nearest entry, as the game's look-up does.
    const Shape& Piece(int id) const;
};

enum class GameEnd : uint8_t { Playing, Won, NoMove, TimeBomb };
const char* GameEndName(GameEnd end);

// A placement: the held piece of `slot` with its box's top-left corner on bit `corner`.
struct HeadlessMove {
    int slot = -1;
    int corner = 0;
    bool Valid() const { return slot >= 0; }
};

// Told of each dealt piece as it is dealt, with the game's TierInUse().
struct DealListener {
    void (*call)(void* context, int tier, int pieceId) = nullptr;
    void* context = nullptr;
};

class HeadlessGame {
public:
    static constexpr int kSlots = 3;

    // A new Arcade game with the default settings' tiers.
    HeadlessGame(const HeadlessRules& rules, uint64_t seed, DealListener listener = {});
    // A new game of a Level stage; nothing when its board text does not parse (the message in
    // `error`). A stage naming an unknown spawn pattern is logged as the game logs it, so check a
    // stage (`LevelStages::Check`) on the main thread before playing it on a worker.
    static std::optional<HeadlessGame> ForStage(const HeadlessRules& rules, const LevelStageData& stage, uint64_t seed,
                                                std::string* error = nullptr, DealListener listener = {});

    // One whole turn: place, deal when the last slot empties, sweep, line points, time bombs,
    // the no-move test. The move must be legal (one of the held piece's anchors).
    void Play(const HeadlessMove& move);
    bool IsLegal(const HeadlessMove& move) const;

    GameEnd End() const { return m_End; }
    bool Over() const { return m_End != GameEnd::Playing; }
    GameMode Mode() const { return m_Stage ? GameMode::Level : GameMode::Arcade; }
    const BoardState& Board() const { return m_Board; }
    const std::array<TurnPiece, kSlots>& Held() const { return m_Held; }
    int Score() const { return m_Score; }
    int Turns() const { return m_Turns; }
    int Diamonds() const { return m_Diamonds; }
    // The Arcade tier dealt from (the last one once every goal is passed); 0 in Level mode.
    int TierInUse() const;
    // Seconds the board's own animations took: sweeps and explosions (not the player's moves).
    double AnimationSeconds() const { return m_AnimationSeconds; }
    // The turn the first time bomb appeared, −1 before.
    int FirstBombTurn() const { return m_FirstBombTurn; }
    // Level: blocks still wanted per colour (Collect), the target (Score).
    const std::array<int, 4>& CollectLeft() const { return m_CollectLeft; }
    bool Collects() const { return m_Stage && m_Stage->ObjectiveType() == LevelStageData::ObjectiveTypes::CollectColor; }
    int ScoreTarget() const { return m_ScoreTarget; }
    // Difficulty as the time bombs read it: the stage's, or score ÷ 1000 − 1 in Arcade.
    int Difficult() const;

private:
    HeadlessGame(const HeadlessRules& rules, uint64_t seed, std::shared_ptr<const LevelStageData> stage, DealListener listener);
    // The first set, the time bombs' first count and the no-move test of a new game.
    void Start();
    void DealSet();
    void MakeBatch();
    TurnPiece Decorate(int pieceId);
    void AddScore(int points);
    // The stage's own rule (LevelStageData::ObjectiveMet): met, the game is won.
    void CheckObjective();
    void TurnEnd();
    const PieceSpawnPatternData& Pattern() const;
    bool CanSpawnBomb() const;
    bool AnyFits() const;

    const HeadlessRules* m_Rules;
    std::shared_ptr<const LevelStageData> m_Stage;
    PieceSpawnPatternData m_StagePattern;
    RandomSource m_Random;     // the general source: diamonds, ice, turns, bombs
    SeededRandom m_Shuffle;    // the batch shuffles, seeded as the game seeds them
    int m_ShuffleSteps = 0;
    std::vector<PieceRef> m_Batch;
    std::array<TurnPiece, kSlots> m_Held{};
    BoardState m_Board;
    GameEnd m_End = GameEnd::Playing;
    int m_Score = 0, m_Turns = 0, m_Diamonds = 0, m_TierId = 0, m_ScoreTarget = 0;
    int m_TurnsUntilBomb = 0, m_FirstBombTurn = -1;
    double m_AnimationSeconds = 0;
    std::array<int, 4> m_CollectLeft{};
    DealListener m_DealListener;
};

}  // namespace bf
