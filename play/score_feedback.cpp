/*
 * Shows what a clear earns: a floating score, diamonds that fly to the in-game counter, and the
 * menu balance. A score text starts its tweens when enabled, is filled by SetupScore and goes back
 * to the pool once faded. OnGemAcquire spawns the diamonds, and each one that lands calls
 * OnGemFlyArrived, which raises the displayed number by one towards the amount in User::data().
 * The menu balance listens to User's add-gem callback while it is enabled.
 */
#include "play/score_feedback.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "platform/pool/object_pool.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/runtime/random.h"
#include "play/game_block_controller.h"
#include "ui/screen_builder.h"
#include "profile/user.h"
#include "services/audio/audio_manager.h"
#include "services/localisation/localizes.h"

namespace bf {

// ---- Floating score ---------------------------------------------------------------------------

void DamageFloatText::OnEnable() {
    // A pooled text can be enabled again while tweens of its last use remain. They would move or
    // fade the new number, so they end first, and alpha and scale are reset below.
    Tweens::KillOwner(gameObject);
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    group->alpha = 1;
    group->blocksRaycasts = false;
    transform().localScale = {0.5f, 0.5f, 1};
    Tweens::Scale(transform(), {1, 1, 1}, 0.25f).SetEase(Ease::OutBack).SetUpdate(true).SetOwner(gameObject);
    // The rise starts where the spawn put the text; a tween reads its start when it begins.
    Ref<DamageFloatText> self(this);
    // Both callbacks copy the pointer, not the vector, so the position stored when the tween
    // begins is the base for its later steps.
    auto start = std::make_shared<Vector3>();
    Tweens::Service()
        .Add(
            lifetime, [self, start] { if (self) *start = self->transform().localPosition; },
            [self, start](float e) {
                if (DamageFloatText* t = self.Get()) t->transform().localPosition = *start + Vector3(0, t->riseDistance * e, 0);
            })
        .SetEase(Ease::OutCubic)
        .SetUpdate(true)
        .SetOwner(gameObject);
    Ref<CanvasGroup> fade(group);
    // The fade takes the last 35% of the lifetime, so it ends together with the rise: for 1.1
    // seconds it waits 0.715 and fades for 0.385. Its completion sends the text back to the pool.
    Tweens::Float(1, 0, lifetime * 0.35f, [fade](float a) { if (fade) fade->alpha = a; })
        .SetDelay(lifetime * 0.65f)
        .SetUpdate(true)
        .SetOwner(gameObject)
        .OnComplete([self] { if (self) self->Destroy(); });
}

void DamageFloatText::Destroy() { Pool::Despawn(gameObject); }

// Derives the number of lines from the points. The three-line score is tested first because it
// would also pass the two-line test; anything below the two-line score gets picture 0.
int PuzzleScoreText::ComplimentIndex(int number) {
    if (number >= GameBlockController::GetRowClearScore(3)) return 2;
    if (number >= GameBlockController::GetRowClearScore(2)) return 1;
    return 0;
}

// The empty text for zero or less also clears the diamonds a reused label may still show from an
// earlier clear.
std::string PuzzleScoreText::GemText(int gem) { return gem > 0 ? fmt::format("+{0}{1}", gem, Const::DIAMOND_EMOJI) : ""; }

void PuzzleScoreText::SetupScore(const ScoreData& data) {
    if (NumberLabel* n = numberDisplay.Get()) n->SetValue(data.number);
    if (Image* picture = complimentSpriteRender.Get()) {
        const int i = ComplimentIndex(data.number);
        const bool vietnamese = Localizes::CurrentLanguage() == SupportedLanguage::Vietnamese;
        picture->sprite = vietnamese && vietnameseComplimentSprites[i].Valid() ? vietnameseComplimentSprites[i] : complimentSprites[i];
    }
    if (Label* gems = gemText.Get()) gems->text = GemText(data.gem);
    if (!onSetupScore.Empty()) onSetupScore.Invoke(data.number);
}

// ---- Flying diamonds ---------------------------------------------------------------------------

void GemFlyToBoard::FromWorldToUI(Vector3 worldPos, Vector3 destinationUIPos, Canvas* canvas) {
    const Camera* camera = Camera::main;
    float pixelsPerWorldUnit = 100;
    // Without a camera or canvas the diamond starts at its destination, with 100 pixels per unit,
    // and still runs the whole flight and reports its arrival.
    Vector2 start{destinationUIPos.x, destinationUIPos.y};
    if (camera && canvas) {
        const Vector3 screen = camera->WorldToScreenPoint(worldPos);
        start = canvas->ScreenToCanvasWorld({screen.x, screen.y});
        pixelsPerWorldUnit = camera->PixelsPerUnit();
    }
    transform().SetPosition({start.x, start.y, 0});
    StartRoutine(CoFly(destinationUIPos, pixelsPerWorldUnit));
}

Routine GemFlyToBoard::CoFly(Vector3 destination, float pixelsPerWorldUnit) {
    const float v = Random::Effects().Value();
    const float angle = Random::Effects().Value() * 6.2831853f;
    // Multiplying by a second random factor gathers the spots near the centre. Draws of 0.25 and
    // 0.5 at 100 pixels per unit give 0.5 × 0.5 × 1 × 100 = 25 pixels.
    const float radius = std::sqrt(Random::Effects().Value()) * Random::Effects().Value() * kSpreadRadius * pixelsPerWorldUnit;
    const Vector3 spread = transform().Position() + Vector3(std::cos(angle) * radius, std::sin(angle) * radius, 0);
    Tweens::Move(transform(), spread, kSpreadTime).SetUpdate(true);
    // The wait covers the full spread time, so the jump does not compete with the move for the
    // position; the random extra of up to 0.2 seconds makes the diamonds leave one by one.
    co_await WaitForSecondsRealtime(kSpreadTime + 0.2f * v);
    Tweens::Jump(transform(), destination, 1.0f * pixelsPerWorldUnit, 1, kFlyTime).SetEase(Ease::Linear).SetUpdate(true);
    co_await WaitForSecondsRealtime(kFlyTime);
    // The counter may have gone during the flight, so it is looked up on landing and not kept from
    // the start.
    if (GemBoardIngame* board = GemBoardIngame::instance) board->OnGemFlyArrived();
    Pool::Despawn(gameObject);
}

// ---- In-game counter ---------------------------------------------------------------------------

void GemBoardIngame::Awake() {
    if (!ClaimInstance()) return;
    SetValue();
    if (m_ShownOnlyWhenGetDiamond) SetShown(false, true);
}

void GemBoardIngame::SetValue() {
    displayValue = User::data().gems_owned;
    if (NumberLabel* label = gemAcquiredText.Get()) label->SetValue(displayValue);
}

void GemBoardIngame::OnGemAcquire(int gemValue, Vector3 worldPos) {
    if (gemValue > 0) StartRoutine(CoReleaseGems(gemValue, worldPos));
    // Restarting the timer keeps the counter visible for a full showDuration after the latest
    // call, even for a clear that won no diamonds.
    timerShow = 0;
    if (m_ShownOnlyWhenGetDiamond) SetShown(true, false);
}

Routine GemBoardIngame::CoReleaseGems(int gemValue, Vector3 worldPos) {
    for (int i = 0; i < gemValue; ++i) {
        // With 0.02 seconds between diamonds, five of them leave within 0.08 seconds. The layer
        // and target are read again after the wait because the screen may have closed meanwhile.
        if (i > 0) co_await WaitForSecondsRealtime(0.02f);
        RectTransform* layer = flyLayer.Get();
        if (!flyingGemPrefab || !layer) co_return;
        GameObject* gem = Pool::Spawn(*flyingGemPrefab, {}, 0, layer->gameObject);
        const RectTransform* target = flyTarget.Get();
        const Vector3 destination = target ? target->transform().Position() : transform().Position();
        if (auto* fly = gem->GetComponent<GemFlyToBoard>()) fly->FromWorldToUI(worldPos, destination, layer->RootCanvas());
    }
}

void GemBoardIngame::OnGemFlyArrived() {
    const int owned = User::data().gems_owned;
    // The owned amount is the upper limit. With 7 shown and 10 owned, three arrivals bring the
    // label to 10 and a fourth changes nothing but still plays the sound.
    if (displayValue < owned) {
        ++displayValue;
        if (NumberLabel* label = gemAcquiredText.Get()) label->SetValue(displayValue);
    }
    AudioManager::Instance()->PlaySfx("earn diamond");
}

void GemBoardIngame::Update() {
    if (!m_ShownOnlyWhenGetDiamond) return;
    if (timerShow < showDuration) timerShow += Time::DeltaTime();
    else if (m_Shown) SetShown(false, false);
}

void GemBoardIngame::SetShownOnlyWhenGetDiamond(bool value) {
    m_ShownOnlyWhenGetDiamond = value;
    // Counting starts over only with the next diamond.
    timerShow = showDuration;
    SetShown(!value, true);
}

void GemBoardIngame::SetShown(bool shown, bool immediately) {
    // An immediate request goes through even when the state already matches, so setup code can
    // force the element into place.
    if (shown == m_Shown && !immediately) return;
    m_Shown = shown;
    MgObject* mg = mgObject.Get();
    if (!mg) return;
    if (shown) mg->Show(immediately);
    else mg->Hide(immediately);
}

// ---- Menu balance --------------------------------------------------------------------------------

void GemBoard::Awake() {
    if (!ClaimInstance()) return;
    SetGemText(User::data().gems_owned);
}

void GemBoard::OnEnable() {
    User::callbackOnAddGem.Subscribe(this, &GemBoard::SetGemText);
    // The balance may have changed while the board was disabled and not subscribed, so it is read
    // afresh here.
    SetGemText(User::data().gems_owned);
}

void GemBoard::OnDisable() { User::callbackOnAddGem.Unsubscribe(this, &GemBoard::SetGemText); }

void GemBoard::SetGemText(int gem) {
    if (NumberLabel* label = gemText.Get()) label->SetValue(gem);
}

// ---- Prefabs and builders --------------------------------------------------------------------------

void RegisterScoreFeedbackPrefabs() {
    using namespace ui;
    Prefabs::Register(Prefab{kPuzzleScoreTextPrefab, [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->sizeDelta = {560, 300};
        root.AddComponent<CanvasGroup>()->blocksRaycasts = false;
        auto* text = root.AddComponent<PuzzleScoreText>();
        for (int i = 0; i < 3; ++i) {
            text->complimentSprites[i] = Sprite(UiSprite("compliment_" + std::to_string(i + 1)));
            text->vietnameseComplimentSprites[i] = Sprite(UiSprite("compliment_" + std::to_string(i + 1) + "_vi"));
        }

        RectTransform* picture = Centered("Compliment", &root, {480, 160}, {0, 90});
        Image* image = AddImage(picture, UiSprite("compliment_1"));
        image->preserveAspect = true;
        text->complimentSpriteRender = image;

        RectTransform* number = Centered("ScoreNumber", &root, {400, 110}, {0, -20});
        Label* label = AddLabel(number, "0", 96, kCream);
        label->shadowColor = Color::Hex(0x7a4300);
        label->shadowOffset = {0, -6};
        text->numberDisplay = number->gameObject->AddComponent<NumberLabel>();
        text->numberDisplay->format = "+{0}";

        RectTransform* gems = Centered("GemText", &root, {400, 80}, {0, -105});
        Label* gemLabel = AddLabel(gems, "", 64, Color::Hex(0x8ff3ff), true);
        Shadow(gemLabel, 0.5f);
        text->gemText = gemLabel;
    }});
    Prefabs::Register(Prefab{kGemFlyPrefab, [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->sizeDelta = {64, 64};
        AddImage(rt, UiSprite("diamond"));
        auto* fly = root.AddComponent<GemFlyToBoard>();
        fly->rectTransform = rt;
    }});
}

GemBoard* BuildGemBoard(GameObject* parent, Vector2 anchor, Vector2 position) {
    using namespace ui;
    RectTransform* pill = Element("GemBoard", parent, anchor, anchor, {0.5f, 0.5f}, {300, 110}, position);
    AddImage(pill, UiSprite("panel_dark"), 64, 1.2f)->color = Color(1, 1, 1, 0.92f);
    RectTransform* icon = Element("GemBoardIcon", pill->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {96, 96}, {48, 2});
    AddImage(icon, UiSprite("diamond"));
    // The number stretches with the pill: 300 − 116 = 184 wide, centred 44 right of the middle, so
    // it spans 102 to 286 and stays clear of the icon, which ends at 96.
    RectTransform* number = Element("GemBoardText", pill->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-116, -20}, {44, 0});
    Shadow(AddLabel(number, "0", 58, Color::White()));
    auto* numberLabel = number->gameObject->AddComponent<NumberLabel>();
    numberLabel->countDuration = 0.4f;
    GemBoard* board = nullptr;
    // The balance is set up once its number label exists.
    GameObject* holder = CreateGameObject("GemBoardBalance", pill->gameObject);
    holder->SetActive(false);
    board = holder->AddComponent<GemBoard>();
    board->gemText = numberLabel;
    holder->SetActive(true);
    return board;
}

}  // namespace bf
