/*
 * Runs the objective of a Level game: it picks the stage, builds the widgets that show progress,
 * and calls the controller's OnWin once the objective is met. InitLevelGame has to come first, as
 * it gives the controller its stage and builds what the later calls update. CheckScoreWin and
 * CheckCollectTarget each return early when the stage has the other kind of objective. The widgets
 * are held as Refs and looked up at each use, and the counts still to collect live in the save,
 * not here.
 */
#include "level/level_mode.h"

#include <fmt/format.h>

#include <algorithm>

#include "level/level_stages.h"
#include "level/objective_displays.h"
#include "platform/runtime/log.h"
#include "platform/tween/tween.h"
#include "play/game_block_controller.h"
#include "play/level_stage_data.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "screens/popup_data.h"
#include "services/audio/audio_manager.h"
#include "ui/screen_builder.h"

namespace bf {

using namespace ui;

namespace {
constexpr float kTargetRow = -272;  // the bar and the colour targets, under the score
constexpr float kMusicAfterJingle = 7.4f;  // real seconds

// A Level game without a playable stage goes back to Home and says so.
Routine LeaveUnplayable() {
    // The wait lets InitLevelGame, which starts this routine, finish before the screen is changed
    // under it.
    co_await NextFrame();
    ScreenManager::Load("Home");
    ScreenManager::Add("Popup", PopupData(PopupType::OK, "This level cannot be played in this version of the game.", nullptr, nullptr));
}

// The level's jingle first, then the game music (the screen owns the wait: it ends with it).
Routine StartLevelMusic() {
    co_await WaitForSecondsRealtime(kMusicAfterJingle);
    AudioManager::Instance()->PlayBgm(Const::BGM_GAME, 1);
}
}  // namespace

LevelMode::LevelMode() { instance = this; }

// Clears the pointer only if it is still this object's: a newer mode may have registered itself
// before this one is destroyed.
LevelMode::~LevelMode() {
    if (instance == this) instance = nullptr;
}

void LevelMode::InitLevelGame() {
    GameBlockController* game = GameBlockController::instance;
    if (!game) return;
    GameBlockController& c = *game;
    // A stage handed over in the scene data wins over the profile's and does not go through the
    // Unplayable check.
    std::shared_ptr<const LevelStageData> stage = c.m_SceneData.customLevelData;
    if (!stage) {
        // May also store a newly drawn stage id in the profile.
        const int id = LevelStages::ChooseSourceId(User::data());
        if (const std::string fault = LevelStages::Unplayable(id); fault.empty()) stage = LevelStages::GetLevel(id);
        else Log::Error("Level {} cannot be played: {}", id, fault);
    }
    // Done even when there is no stage, so the header still shows the level number until
    // LeaveUnplayable changes the screen.
    c.SetLevelData(stage);
    BuildDisplay(c);
    if (Label* l = levelNumberText.Get()) Localize(l, "LEVEL {0}", User::data().game_level);
    if (!stage) {
        c.StartRoutine(LeaveUnplayable());
        return;
    }
    const bool collect = stage->ObjectiveType() == LevelStageData::ObjectiveTypes::CollectColor;
    // A negative value tells CheckScoreWin that nothing has been shown yet, so the bar jumps to
    // the current score instead of gliding there. It must be set before that call.
    m_BarShown = -1;
    CheckScoreWin();
    if (ProgressBar* bar = scoreBar.Get()) bar->gameObject->SetActive(!collect);
    if (collect) {
        GameSave* save = c.CurrentSave();
        // A continued game keeps the counts in its save; setting the targets again would throw
        // away what was already collected.
        if (save && !c.m_SceneData.isContinue) save->SetupCollectTargets(stage->CollectTargets());
        // Colours that are not wanted or have no display are dropped before the layout, so the row
        // is spaced by what is really shown.
        std::vector<std::pair<BlockColor, int>> wanted;
        for (const auto& [color, count] : stage->CollectTargets())
            if (count > 0 && LevelStages::GetCollectTargetArrayId(color) < static_cast<int>(collectTargetDisplays.size()))
                wanted.emplace_back(color, count);
        constexpr float step = 150;
        // Three colours start at -150 * 2 / 2 - 40 = -190 and go on at -40 and 110. With the 30
        // added below they stand at -160, -10 and 140; a single one stands at -10.
        float x = -step * (static_cast<float>(wanted.size()) - 1) / 2 - 40;
        for (const auto& [color, count] : wanted) {
            auto& slot = collectTargetDisplays[static_cast<std::size_t>(LevelStages::GetCollectTargetArrayId(color))];
            slot = BuildCollectTargetDisplay(collectTargetGroup->gameObject, color, count, {140, 84}, {x + 30, 0});
            // The display is built with the stage's full count; this replaces it with the save's,
            // which is lower in a continued game.
            RefreshTargetDisplay(color);
            x += step;
        }
    } else {
        for (const Ref<Label>& label : {scoreObjectiveText, scoreObjectiveTextOnFill})
            if (Label* l = label.Get()) Localize(l, "Target: {0}", stage->objective_values[0]);
    }
    AudioManager::Instance()->PlaySfx("new level");
    c.StartRoutine(StartLevelMusic());
}

// Builds the widgets once: levelNumberText doubles as the mark that it has been done, so a second
// call changes nothing.
void LevelMode::BuildDisplay(GameBlockController& game) {
    RectTransform* header = game.header.Get();
    if (!header || levelNumberText) return;
    GameObject* h = header->gameObject;
    // The best score is Arcade's; the score moves up under the level number.
    if (RectTransform* best = game.bestScoreDisplay.Get()) best->gameObject->SetActive(false);
    if (RectTransform* score = game.scoreDisplay.Get()) {
        score->anchoredPosition = {0, -170};
        score->sizeDelta = {440, 120};
        if (Label* l = score->GetComponent<Label>()) l->fontSize = 108;
    }
    RectTransform* number = Element("LevelNumberText", h, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {440, 84}, {0, -70});
    Label* numberLabel = AddLabel(number, "", 62, kGold);
    numberLabel->wordWrap = false;
    numberLabel->shadowColor = Color::Hex(0x7a4300);
    numberLabel->shadowOffset = {0, -4};
    levelNumberText = numberLabel;

    constexpr Vector2 kBar{580, 64};
    constexpr float kInset = 7;  // the fill's margin inside the track
    RectTransform* track = Element("ScoreBar", h, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, kBar, {0, kTargetRow});
    AddImage(track, UiSprite("progress_track"), 20, 1);
    // The target reads on both parts of the bar: in ink where the bar is filled, in white where it
    // is not, each copy clipped to its part and laid over the whole bar, so the two join up.
    auto targetLabel = [&](const std::string& name, RectTransform* part, Vector2 anchor, Color color) {
        // Both copies are 580 wide, like the track, but hang on parts whose outer edge lies 7
        // inside it. Shifting the left one by -7 and the right one by 7 puts both exactly over the
        // track, so their letters coincide.
        RectTransform* rt = Element(name, part->gameObject, anchor, anchor, anchor, kBar, {anchor.x == 0 ? -kInset : kInset, 2});
        Label* label = AddLabel(rt, "", 38, color);
        label->wordWrap = false;
        return label;
    };
    // With stretched anchors the size is a difference from the parent: 580 - 14 = 566 wide, from 7
    // to 573 inside the track.
    RectTransform* fillArea = Element("FillArea", track->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {-2 * kInset, 0}, {kInset, 0});
    // Anchored to the left edge with no width at first; the ProgressBar receives it as its
    // fillRect below.
    RectTransform* fill = Element("Fill", fillArea->gameObject, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    fill->gameObject->AddComponent<RectMask>();
    // The picture is 64 - 14 = 50 high, while the mask around it keeps the track's full height.
    // The inset therefore applies to the picture and not to the text.
    AddImage(Element("FillPicture", fill->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -2 * kInset}, {0, 0}),
             UiSprite("progress_fill"), 20, 1);
    scoreObjectiveTextOnFill = targetLabel("ScoreObjectiveTextOnFill", fill, {0, 0.5f}, kInk);
    RectTransform* empty = Element("Empty", fillArea->gameObject, {0, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0});
    empty->gameObject->AddComponent<RectMask>();
    Label* onTrack = targetLabel("ScoreObjectiveText", empty, {1, 0.5f}, Color::White());
    Shadow(onTrack, 0.6f);
    scoreObjectiveText = onTrack;
    auto* bar = track->gameObject->AddComponent<ProgressBar>();
    bar->fillRect = fill;
    bar->emptyRect = empty;
    scoreBar = bar;

    collectTargetGroup = Element("CollectTargetGroup", h, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {620, 96}, {0, kTargetRow});

    // The buttons look the game up when pressed instead of capturing the one passed in, so they do
    // nothing if it is gone.
    AddRoundButton(h, "ObjectiveButton", "objective", 116, {0, 1}, {90, kTargetRow}, [] {
        if (GameBlockController* live = GameBlockController::instance) live->OnShowObjectiveButton();
    });
    AddRoundButton(h, "SkipLevelButton", "skip", 116, {1, 1}, {-90, kTargetRow}, [] {
        if (GameBlockController* live = GameBlockController::instance; live && live->CanMakeMove()) live->SkipLevel();
    });

    // The panel and the banner hang on the header's parent, beside the header, not inside it.
    GameObject* canvas = h->Parent();
    objectiveDialog = BuildObjectiveDialog(canvas);
    RectTransform* banner = Centered("VictoryBanner", canvas, {900, 300}, {0, 120});
    AddImage(banner, UiSprite("level_complete"))->preserveAspect = true;
    AddPop(banner, 0.4f);
    // Stays inactive until ShowVictoryBanner turns it on.
    banner->gameObject->SetActive(false);
    victoryBanner = banner->gameObject;
}

void LevelMode::CheckScoreWin() {
    GameBlockController* game = GameBlockController::instance;
    if (!game) return;
    GameBlockController& c = *game;
    const LevelStageData* stage = c.levelData.get();
    if (!c.IsLevelMode() || !stage || stage->ObjectiveType() != LevelStageData::ObjectiveTypes::Score || stage->objective_values.empty()) return;
    const int target = stage->ScoreTarget();
    // A score of 380 against 500 gives 0.76; anything past the target stays at 1.
    const float to = std::clamp(static_cast<float>(c.Score()) / static_cast<float>(target), 0.f, 1.f);
    if (ProgressBar* bar = scoreBar.Get()) {
        // The first value is shown at once; later ones glide.
        if (m_BarShown < 0) bar->SetValue(to);
        else {
            // The glide outlives this call, so it holds a Ref and skips its steps if the bar has
            // been destroyed meanwhile.
            Ref<ProgressBar> ref(bar);
            Tweens::Float(bar->value, to, kScoreBarGlide, [ref](float v) {
                if (ProgressBar* b = ref.Get()) b->SetValue(v);
            });
        }
        m_BarShown = to;
    }
    // Judged by the score itself, not by the bar, so the win does not wait for the glide.
    if (stage->ObjectiveMet(c.Score(), {})) c.OnWin();
}

// Returns the entry as the save has it, even below zero; only the displayed number is held at 0 or
// more. No save or no entry for the colour gives 0.
int LevelMode::RefreshTargetDisplay(BlockColor color) {
    const int k = LevelStages::GetCollectTargetArrayId(color);
    const GameSave* save = User::data().FindCurrentSave();
    const int left = save && k >= 0 && k < static_cast<int>(save->collect_blocks_objectives.size())
                         ? save->collect_blocks_objectives[static_cast<std::size_t>(k)]
                         : 0;
    if (k >= 0 && k < static_cast<int>(collectTargetDisplays.size()))
        if (CollectTargetDisplay* display = collectTargetDisplays[static_cast<std::size_t>(k)].Get()) display->SetValue(std::max(0, left));
    return left;
}

void LevelMode::CheckCollectTarget(BlockColor color) {
    GameBlockController* game = GameBlockController::instance;
    if (!game) return;
    GameBlockController& c = *game;
    const LevelStageData* stage = c.levelData.get();
    if (!c.IsLevelMode() || !stage || stage->ObjectiveType() != LevelStageData::ObjectiveTypes::CollectColor) return;
    // Refreshed before the win test, so the display already has the final count when OnWin runs.
    RefreshTargetDisplay(color);
    const GameSave* save = c.CurrentSave();
    if (!save) return;
    if (stage->ObjectiveMet(c.Score(), save->collect_blocks_objectives)) c.OnWin();
}

void LevelMode::ShowVictoryBanner(bool show) {
    GameObject* banner = victoryBanner.Get();
    if (!banner) return;
    MgObject* mg = banner->GetComponent<MgObject>();
    if (show) {
        banner->SetActive(true);
        // The last sibling is drawn over the others, so the banner covers what was added to the
        // canvas after it.
        banner->transform.SetAsLastSibling();
        if (mg) mg->Show(false);
    } else {
        banner->SetActive(false);
    }
}

bool LevelMode::ObjectiveDialogOpen() const {
    const ObjectiveDialog* dialog = objectiveDialog.Get();
    return dialog && dialog->gameObject->ActiveSelf();
}

// Without a stage the call neither opens nor closes the panel. Asking to show a panel that is
// already open leaves it alone instead of setting it up again.
void LevelMode::ToggleObjectiveDialog(bool show) {
    ObjectiveDialog* dialog = objectiveDialog.Get();
    const GameBlockController* game = GameBlockController::instance;
    const LevelStageData* stage = game ? game->levelData.get() : nullptr;
    if (!dialog || !stage) return;
    if (!show) dialog->Hide();
    else if (!dialog->gameObject->ActiveSelf()) dialog->Setup(*stage);
}

}  // namespace bf
