/*
 * Builds the in-game display as a tree of interface elements under the screen's root and hangs its
 * behaviour on the controller as callbacks. After the build the controller drives the display: it
 * calls scoreText, highScoreText, showFloatingScore and onGemFly, whose lambdas look their targets
 * up again on each call and do nothing when one is gone. The pause button works the other way
 * round, reaching the controller through its static instance. The returned parts let the caller
 * place the header, booster bar and hold tray.
 */
#include "play/game_hud.h"

#include <algorithm>
#include <memory>

#include "platform/pool/object_pool.h"
#include "platform/render/camera.h"
#include "platform/runtime/log.h"
#include "play/game_block_controller.h"
#include "play/score_feedback.h"
#include "ui/screen_builder.h"
#include "services/analytics/analytics_manager.h"

namespace bf {

using namespace ui;

void PauseGameFromHud() {
    GameBlockController* controller = GameBlockController::instance;
    // As the back key: only between moves, never over an ended game or a dialog's pause.
    if (!controller || !controller->CanMakeMove()) return;
    // Checked before pausing: with the two steps swapped, an unavailable screen would leave the
    // game paused with nothing opened over it.
    if (!ScreenManager::HasScene("Pause")) {
        Log::Error("The screen \"Pause\" is not available");
        return;
    }
    controller->TogglePause(true);
    ScreenManager::Add("Pause");
    AnalyticsManager::LogEvent("Playgame_Pausegame_Cliked");
}

namespace {

// Despite its name, canvas is only the parent: BuildGameHud passes the header, so the counter
// moves with it. flyLayer must already exist, since the counter receives it here.
GemBoardIngame* BuildGemCounter(GameObject* canvas, RectTransform* flyLayer) {
    // Built inactive so the counter wakes with every reference in place.
    RectTransform* pill = Element("GemBoardIngame", canvas, {1, 1}, {1, 1}, {0.5f, 0.5f}, {290, 110}, {-170, -118});
    pill->gameObject->SetActive(false);
    AddImage(pill, UiSprite("panel_dark"), 64, 1.2f)->color = Color(1, 1, 1, 0.92f);
    RectTransform* icon = Element("GemIcon", pill->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {100, 100}, {46, 2});
    AddImage(icon, UiSprite("diamond"));
    // The anchors stretch over the pill, so the size is relative to it: 290 - 112 = 178 wide and
    // 110 - 20 = 90 tall, shifted 42 right to clear the icon.
    RectTransform* number = Element("GemText", pill->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-112, -20}, {42, 0});
    Shadow(AddLabel(number, "0", 58, Color::White()));
    auto* label = number->gameObject->AddComponent<NumberLabel>();

    pill->gameObject->AddComponent<CanvasGroup>();
    auto* fade = pill->gameObject->AddComponent<MgAnimFade>();
    fade->isCustomAnim = true;
    fade->customAnimTime = 0.25f;
    auto* mg = pill->gameObject->AddComponent<MgObject>();
    auto* counter = pill->gameObject->AddComponent<GemBoardIngame>();
    counter->flyingGemPrefab = Prefabs::Find(kGemFlyPrefab);
    counter->gemAcquiredText = label;
    counter->flyTarget = icon;
    counter->flyLayer = flyLayer;
    counter->mgObject = mg;
    pill->gameObject->SetActive(true);
    return counter;
}

}  // namespace

GameHudParts BuildGameHud(GameObject& root, GameBlockController& controller) {
    // Comes first because BuildGemCounter looks up its flying gem prefab during the build.
    RegisterScoreFeedbackPrefabs();
    GameObject* hud = CreateGameObject("HudCanvas", &root);
    GameHudParts parts;
    parts.canvas = AddScreenCanvas(*hud);
    // The screen's layout places these three.
    parts.header = Element("Header", hud, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    parts.boosterBar = Element("BoosterBar", hud, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    parts.holdTray = Element("HoldTray", hud, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    GameObject* header = parts.header->gameObject;

    AddRoundButton(header, "PauseButton", "pause", 140, {0, 1}, {90, -118}, PauseGameFromHud);

    // The best score: a trophy and the number, small and golden above the score.
    RectTransform* best = Element("BestScore", header, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {420, 84}, {0, -96});
    RectTransform* trophy = Centered("BestScoreIcon", best->gameObject, {84, 84}, {-50, 0});
    AddImage(trophy, UiSprite("trophy"));
    RectTransform* bestNumber = Centered("BestScoreText", best->gameObject, {200, 84}, {50, 0});
    Label* bestLabel = AddLabel(bestNumber, "0", 60, kGold);
    bestLabel->autoSize = false;
    bestLabel->shadowColor = Color::Hex(0x7a4300);
    bestLabel->shadowOffset = {0, -4};
    auto* bestValue = bestNumber->gameObject->AddComponent<NumberLabel>();

    // The score, big, in the middle of the top band.
    RectTransform* score = Element("ScoreText", header, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {440, 170}, {0, -236});
    Label* scoreLabel = AddLabel(score, "0", 150, Color::White());
    scoreLabel->shadowColor = kInk;
    scoreLabel->shadowOffset = {0, -8};
    auto* scoreValue = score->gameObject->AddComponent<NumberLabel>();
    scoreValue->countDuration = 0.3f;

    // Floating scores and flying diamonds go over everything else.
    RectTransform* layer = Fill("FloatLayer", hud);
    GemBoardIngame* counter = BuildGemCounter(header, layer);
    counter->SetShownOnlyWhenGetDiamond(false);  // the game screen always shows the balance
    layer->transform().SetAsLastSibling();

    controller.header = parts.header;
    controller.bestScoreDisplay = best;
    controller.scoreDisplay = score;

    Ref<NumberLabel> scoreRef(scoreValue), bestRef(bestValue);
    // Shared rather than captured by value, so copies of the callback agree on whether the opening
    // value was shown, and the non-mutable lambda can still clear it. A score equal to or below
    // the shown one also lands without counting.
    auto first = std::make_shared<bool>(true);
    controller.scoreText = [scoreRef, first](int s) {
        // The opening value lands at once; points won afterwards count up.
        if (NumberLabel* n = scoreRef.Get()) n->SetValue(s, !*first && s > n->Shown());
        *first = false;
    };
    Ref<RectTransform> trophyRef(trophy), bestRect(bestNumber);
    // The controller is captured by reference, so this must not be called after it is gone. The
    // mode is read on each call, so the icon follows it.
    controller.highScoreText = [bestRef, trophyRef, bestRect, &controller](int s) {
        NumberLabel* n = bestRef.Get();
        if (!n) return;
        n->SetValue(s);
        // A daily game shows its target there, marked as a target rather than a best.
        if (Image* mark = trophyRef ? trophyRef->GetComponent<Image>() : nullptr)
            mark->sprite.path = UiSprite(controller.IsDailyMode() ? "objective" : "trophy");
        // Trophy and number stay centred together whatever the number's width.
        Label* label = n->GetComponent<Label>();
        RectTransform* icon = trophyRef.Get();
        RectTransform* text = bestRect.Get();
        if (!label || !icon || !text) return;
        // The cap keeps the group within the 420 of its parent: 84 of icon, a gap of 14 and at
        // most 300 of text make 398. For a width of 100 the total is 198: the icon's centre goes
        // to -57 and the text's to 49, so the icon ends at -15 and the text starts at -1.
        const float w = std::min(label->PreferredSize().x, 300.f);
        const float total = 84 + 14 + w;
        icon->anchoredPosition = {-total / 2 + 42, 0};
        text->sizeDelta = {w + 8, 84};
        text->anchoredPosition = {total / 2 - w / 2, 0};
    };

    Ref<RectTransform> layerRef(layer);
    controller.showFloatingScore = [layerRef](Vector3 worldPos, int points, int gems) {
        RectTransform* parent = layerRef.Get();
        const Prefab* prefab = Prefabs::Find(kPuzzleScoreTextPrefab);
        const Camera* camera = Camera::main;
        Canvas* canvas = parent ? parent->RootCanvas() : nullptr;
        if (!parent || !prefab || !camera || !canvas) return;
        // The board is seen by the camera while the text lives on the canvas, so the point passes
        // through screen coordinates to get from one to the other.
        const Vector3 screen = camera->WorldToScreenPoint(worldPos);
        Vector2 at = canvas->ScreenToCanvasWorld({screen.x, screen.y});
        // Keep the whole text on screen where a clear touches the board's edge.
        const float half = 300 * canvas->ScaleFactor();
        Rect bounds;
        // The width test also keeps the clamp's limits in order, as std::clamp is undefined when
        // the lower exceeds the upper. With a half of 150 and bounds from 0 to 540, an x of 20
        // becomes 150; bounds 300 wide or less leave x alone.
        if (parent->ScreenRect(bounds) && bounds.width > 2 * half) at.x = std::clamp(at.x, bounds.x + half, bounds.x + bounds.width - half);
        GameObject* obj = Pool::Spawn(*prefab, {at.x, at.y, 0}, 0, parent->gameObject);
        if (auto* text = obj->GetComponent<PuzzleScoreText>()) text->SetupScore({points, gems});
    };
    controller.onGemFly = [](int gems, Vector3 from) {
        // Looked up when gems are won, so nothing is captured; without a counter the call does
        // nothing.
        if (GemBoardIngame* board = GemBoardIngame::instance) board->OnGemAcquire(gems, from);
    };
    return parts;
}

}  // namespace bf
