// A game on the real rules with no screen: the board as masks of the rules kernel, three held
// pieces dealt by the generator's own rules, scoring, diamonds, ice, time bombs, the Level
// objective, the booster bar (owned amounts, cooldowns, colour energy; the bomb, the cross
// thunder, rotate and refresh) and the second chance. Every draw comes from the game's own seeded
// sources, so a seed replays a game exactly and many games run side by side on threads. Used by
// the balance simulator and the level editor's check.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/civil_date.h"
#include "base/const.h"
#include "base/piece_data.h"
#include "core/turn.h"
#include "play/level_stage_data.h"
#include "play/piece_spawn_pattern.h"

namespace bf {

class UserData;

// The read-only tables every headless game shares: piece shapes in each orientation, the Arcade
// tiers and the booster bar's catalogue. Built once by the first `Get`, on the main thread with a live Runtime (the
// game's registries load the content), before any game starts; after that it is only read, from
// any thread.
struct HeadlessRules {
    struct Shape {
        int id = 0;
        int blocks = 0;
        BlockColor color = BlockColor::Unset;
        PieceMask masks[4];  // by Orientation, the template's blocks in their own order
    };
    // A slot of the booster bar. Slot c − 1 holds the booster colour c's counter gives, as the
    // bar orders them: its blocks feed that counter.
    struct Booster {
        BoosterType type = BoosterType::None;
        int id = 0;  // the booster's item id
        int cooldownTurns = 0;
        int counterId = 0;      // the colour counter's item id
        int requireAmount = 0;  // blocks of the colour per booster given
    };
    std::vector<Shape> shapes;  // entry id − 1
    std::vector<PieceSpawnPatternData> arcadeTiers;
    std::array<Booster, 4> boosters{};

    // The catalogue and tiers the game itself loaded.
    static const HeadlessRules& Get();
    // An id outside the catalogue takes the nearest entry, as the game's look-up does.
    const Shape& Piece(int id) const;
    // The bar slot of a booster; −1 when the catalogue has none of that type.
    int SlotOf(BoosterType type) const;
};

// The booster bar's counts by slot: owned amounts and colour counters as the profile keeps them,
// cooldowns as the saved game does (a new game starts with none).
struct BoosterStock {
    std::array<int, 4> owned{}, energy{}, cooldown{};

    // The counts of a profile document.
    static BoosterStock Of(const UserData& profile, const HeadlessRules& rules);
    bool CanUse(int slot) const { return slot >= 0 && slot < 4 && owned[slot] > 0 && cooldown[slot] == 0; }
    // One use: one owned fewer (never below 0), the slot's cooldown started.
    void Book(int slot, const HeadlessRules& rules);
    // A piece drop: every cooldown one turn shorter, none below 0.
    void CountTurn();
    // The plain blocks a line clear destroyed feed their colour's counter; each full counter
    // gives its booster and starts again.
    void Collect(const LineClear& clear, const HeadlessRules& rules);
};

// A held piece as dealt: its shape, its orientation and what its blocks carry, by block index.
struct HeldPiece {
    int id = 0;  // 0: the slot is empty
    int rotation = 0;
    int gemBlock = -1, gemValue = 0;
    uint32_t frozenBlocks = 0;  // bit k: block k is iced

    // A dealt piece's record (the saved game's, or a live piece's).
    static HeldPiece Of(const PieceData& data);
    explicit operator bool() const { return id != 0; }
    // The piece in its orientation, as a turn places it.
    TurnPiece Turn(const HeadlessRules& rules) const;
};

enum class GameEnd : uint8_t { Playing, Won, NoMove, TimeBomb };
const char* GameEndName(GameEnd end);

// A placement: the held piece of `slot` with its box's top-left corner on bit `corner`.
struct HeadlessMove {
    int slot = -1;
    int corner = 0;
    bool Valid() const { return slot >= 0; }
};

// A booster used between placements: the bomb or the cross thunder on cell (x, y); rotate turns
// the held piece of `slot` by `turns` quarter turns clockwise; refresh deals a new set.
struct BoosterUse {
    BoosterType type = BoosterType::None;
    int x = 0, y = 0;
    int slot = -1, turns = 1;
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

    // The daily challenge of `date`: its board, its deal and each piece's diamond, ice and turn from
    // the date alone, as every player gets them; no time bombs. `seed` only seeds what a daily game
    // does not use.
    static HeadlessGame ForDaily(const HeadlessRules& rules, const CivilDate& date, uint64_t seed = 0,
                                 DealListener listener = {});

    // One whole turn: place, deal when the last slot empties, sweep, line points, time bombs,
    // the no-move test. The move must be legal (one of the held piece's anchors).
    void Play(const HeadlessMove& move);
    bool IsLegal(const HeadlessMove& move) const;

    // The booster bar as the game's: a booster is used when one is owned and it has cooled down
    // (rotate is paid at its first turn and turns freely until the next drop). The bomb and the
    // thunder are followed by the no-move test, as a change of the board is; a refresh is too.
    // False, with nothing changed, when the booster cannot be used now.
    bool Use(const BoosterUse& use);
    bool CanUse(BoosterType type) const;
    // Owned amounts and colour counters from a profile; call before the first move.
    void SetStock(const BoosterStock& stock) { m_Stock = stock; }
    const BoosterStock& Stock() const { return m_Stock; }
    // Uses booked per bar slot.
    const std::array<int, 4>& BoostersUsed() const { return m_BoostersUsed; }
    // Given by full colour counters in this game, by bar slot.
    const std::array<int, 4>& BoostersEarned() const { return m_BoostersEarned; }

    // A loss offers the second chance once a game: the exploded bombs' cells emptied and the
    // 5 × 5 square around a random cell of 2 … 7 cleared, ice and all; then the no-move test.
    bool SecondChanceOffered() const { return (m_End == GameEnd::NoMove || m_End == GameEnd::TimeBomb) && !m_SecondChanceUsed; }
    void TakeSecondChance();
    bool SecondChanceUsed() const { return m_SecondChanceUsed; }
    // What the second chance does to a board, drawing its cell from `random` as the game does.
    static void SecondChanceClear(BoardState& board, RandomSource& random);

    const HeadlessRules& Rules() const { return *m_Rules; }
    GameEnd End() const { return m_End; }
    bool Over() const { return m_End != GameEnd::Playing; }
    GameMode Mode() const { return m_Stage ? GameMode::Level : m_DailySeed ? GameMode::Daily : GameMode::Arcade; }
    const BoardState& Board() const { return m_Board; }
    const std::array<TurnPiece, kSlots>& Held() const { return m_Held; }
    // The held pieces as dealt: ids, orientations, the blocks' diamond and ice.
    const std::array<HeldPiece, kSlots>& HeldPieces() const { return m_HeldPieces; }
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
    // Daily: the turn whose points first reached the target, −1 before.
    int TargetTurn() const { return m_TargetTurn; }
    // Difficulty as the time bombs read it: the stage's, or score ÷ 1000 − 1 in Arcade.
    int Difficult() const;

private:
    HeadlessGame(const HeadlessRules& rules, uint64_t seed, std::shared_ptr<const LevelStageData> stage, DealListener listener);
    // The first set, the time bombs' first count and the no-move test of a new game.
    void Start();
    void DealSet();
    void MakeBatch();
    HeldPiece Decorate(int pieceId);
    void Hold(int slot, const HeldPiece& piece);
    void AddScore(int points);
    // The stage's own rule (LevelStageData::ObjectiveMet): met, the game is won.
    void CheckObjective();
    void TurnEnd();
    void NoMoveTest();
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
    std::array<HeldPiece, kSlots> m_HeldPieces{};
    BoardState m_Board;
    BoosterStock m_Stock;
    std::array<int, 4> m_BoostersUsed{};
    std::array<int, 4> m_BoostersEarned{};
    bool m_RotatePaid = false, m_SecondChanceUsed = false;
    GameEnd m_End = GameEnd::Playing;
    int m_Score = 0, m_Turns = 0, m_Diamonds = 0, m_TierId = 0, m_ScoreTarget = 0;
    int m_TurnsUntilBomb = 0, m_FirstBombTurn = -1;
    double m_AnimationSeconds = 0;
    std::array<int, 4> m_CollectLeft{};
    DealListener m_DealListener;
    std::optional<int> m_DailySeed;  // a daily game's date seed
    int m_PiecesDealt = 0;
    int m_TargetTurn = -1;
};

}  // namespace bf
