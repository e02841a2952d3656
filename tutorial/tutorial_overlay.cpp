/*
 * Runs a tutorial bubble from the moment its anchor may show it until it is completed or
 * destroyed. The anchor asks the registry for permission, takes the overlay it hands back, moves
 * it to its own place and then calls Setup, which fills in the text. Completion goes through the
 * overlay's OnDoneTutorial, which records it in the registry and then invokes the callback by
 * which the anchor restores its raycasts. An overlay destroyed before completion reports that from
 * OnDestroy instead. The two bubble prefabs share one builder and differ in overlay class and tail
 * side.
 */
#include "tutorial/tutorial_overlay.h"

#include "platform/runtime/prefab.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_effects.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "services/localisation/localizes.h"
#include "tutorial/tutorial_manager.h"
#include "ui/mg_anim.h"
#include "ui/screen_builder.h"

namespace bf {

// ---- Overlay ------------------------------------------------------------------------------

void TutorialBaseScript::Setup(const TutorialData& data, GameObject*) {
    m_Data = &data;
    if (Label* label = textDialog.Get()) label->SetText(Localizes::GetString(data.textDialog));
    if (MgObject* appear = gameObject->GetComponent<MgObject>()) appear->Show(false);
}

void TutorialBaseScript::OnDoneTutorial() {
    // Once the registry counts the tutorial as seen, a further call neither records it again nor
    // runs the callbacks twice.
    if (TutorialManager::HasSeenTutorial(m_Data)) return;
    // Cleared before the destruction below, or OnDestroy would report a completed tutorial as an
    // unexpected end.
    isUnexpectedDestroy = false;
    TutorialManager::DoneTutorial(m_Data);
    if (!callbackDoneTutorial.Empty()) callbackDoneTutorial.Invoke();
    if (destroyOnDone) Runtime::Current().Destroy(gameObject);
}

void TutorialBaseScript::OnDestroy() {
    // Its screen closed, or it went without being completed: another tutorial may start.
    if (isUnexpectedDestroy) TutorialManager::OnTutorialEndUnexpected();
}

void DialogueTypewriter::Setup(const TutorialData& data, GameObject* initObject) {
    TutorialBaseScript::Setup(data, initObject);
    if (Typewriter* t = typewriter.Get()) t->Print(Localizes::GetString(data.textDialog));
}

void TutorialButtonDialog::Setup(const TutorialData& data, GameObject* initObject) {
    DialogueTypewriter::Setup(data, initObject);
    // The anchor sits on the button, or inside it.
    Button* button = initObject ? initObject->GetComponent<Button>() : nullptr;
    // Searches one level up and no further; with no button there either, m_Button stays null and
    // nothing is subscribed.
    if (!button && initObject && initObject->transform.Parent())
        button = initObject->transform.Parent()->gameObject->GetComponent<Button>();
    m_Button = button;
    if (button)
        button->onClick.Subscribe(this, [self = Ref<TutorialButtonDialog>(this)] {
            if (self) self->OnClick();
        });
}

// ---- Anchor -------------------------------------------------------------------------------

void TutorialItem::Start() {
    if (!isDone && TutorialManager::HasSeenTutorial(m_Data)) {
        isDone = true;
        if (deactivateOnDone) gameObject->SetActive(false);
        return;
    }
    if (checkOnStart) Init();
}

void TutorialItem::Init() {
    // A refusal leaves isDone false, so Init may be called again later.
    if (isDone || !m_Data || !TutorialManager::CanShowTutorial(*m_Data)) return;
    TutorialBaseScript* tut = TutorialManager::ShowTutorial(*m_Data, gameObject);
    m_Tut = tut;
    if (!tut) return;
    // The overlay becomes the anchor's sibling at the anchor's place (anchors are points).
    tut->transform().SetParent(transform().Parent(), false);
    RectTransform* own = gameObject->GetComponent<RectTransform>();
    RectTransform* overlay = tut->gameObject->GetComponent<RectTransform>();
    if (own && overlay) {
        overlay->anchorMin = own->anchorMin;
        overlay->anchorMax = own->anchorMax;
        overlay->anchoredPosition = own->anchoredPosition;
    }
    // The anchor's object is passed along because the button bubble looks for its button from
    // there.
    tut->Setup(*m_Data, gameObject);
    // ShowTutorial may return an overlay that is already live; without this, a second Init would
    // subscribe the handler twice.
    tut->callbackDoneTutorial.Unsubscribe(this);
    tut->callbackDoneTutorial.Subscribe(this, [this] { HandleOnDoneTutorial(); });
    ToggleNeighborImagesRaycast(false);
}

void TutorialItem::DoneTutorial() {
    TutorialBaseScript* tut = m_Tut.Get();
    if (isDone || !tut) return;
    // Set before the overlay completes, so a callback that calls DoneTutorial again returns at the
    // check above. A repeating anchor stays open for its next showing.
    if (!isRepeatTutorial) isDone = true;
    tut->OnDoneTutorial();
}

void TutorialItem::HandleOnDoneTutorial() {
    ToggleNeighborImagesRaycast(true);
    if (!onDoneThisTutorial.Empty()) onDoneThisTutorial.Invoke();
    if (deactivateOnDone) gameObject->SetActive(false);
}

void TutorialItem::ToggleNeighborImagesRaycast(bool enable) {
    for (auto& image : imagesToDisable)
        if (Graphic* g = image.Get()) g->raycastTarget = enable;
}

// ---- Prefabs ------------------------------------------------------------------------------

namespace {

// A speech bubble with its tail at the bottom left (or the top left), where the element's pivot
// is: placed on an anchor, the tail points at it.
template <class Overlay>
void BuildBubble(GameObject& root, bool tailUp) {
    root.name = "TutorialBubble";
    auto* rt = root.AddComponent<RectTransform>();
    rt->sizeDelta = kBubbleSize;
    // The pivot is 0.06 * 640 = 38.4 units from the left edge, so positioning the root positions
    // the tail and the body extends to the right.
    rt->pivot = {kBubbleTail, tailUp ? 1.f : 0.f};
    ui::AddImage(rt, ui::UiSprite(tailUp ? "bubble_up" : "bubble"), 64, 0.6f);
    RectTransform* textRect = ui::Fill("TutorialBubbleText", &root);
    // The bubble's text area: inside its rounded edge, beside the tail.
    textRect->sizeDelta = {-70, -100};
    // Shifts the text away from the side the tail is on.
    textRect->anchoredPosition = {0, tailUp ? -22.f : 22.f};
    Label* label = ui::AddLabel(textRect, "", 40, ui::kPanelText);
    label->autoSize = true;
    label->minFontSize = 24;
    auto* typewriter = textRect->gameObject->AddComponent<Typewriter>();
    ui::AddPop(rt, 0.3f);
    auto* overlay = root.AddComponent<Overlay>();
    overlay->textDialog = label;
    overlay->typewriter = typewriter;
}

}  // namespace

// These names are what a record's `tutObject` refers to; a record that gives none gets
// "TutorialBubble".
void RegisterTutorialOverlays() {
    Prefabs::Register({"TutorialBubble", [](GameObject& root) { BuildBubble<DialogueTypewriter>(root, false); }});
    Prefabs::Register({"TutorialButtonBubble", [](GameObject& root) { BuildBubble<TutorialButtonDialog>(root, true); }});
}

}  // namespace bf
