// Tutorial overlays and their anchors. An anchor (TutorialItem) sits where a hint belongs; when
// its tutorial may show, the registry makes the overlay, which becomes the anchor's sibling at
// the anchor's place. The overlay "TutorialBubble" is a speech bubble whose text
// ("TutorialBubbleText") a typewriter prints letter by letter.
#pragma once

#include <vector>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/runtime.h"

namespace bf {

class Button;
class Graphic;
class Label;
class Typewriter;
struct TutorialData;

// The speech bubble's size (canvas units) and where along its width its tail is (its pivot).
inline constexpr Vector2 kBubbleSize{640, 250};
inline constexpr float kBubbleTail = 0.06f;

class TutorialBaseScript : public Component {
public:
    Ref<Label> textDialog;
    bool destroyOnDone = true;
    const TutorialData* m_Data = nullptr;
    CallbackList<void()> callbackDoneTutorial;
    bool isUnexpectedDestroy = true;

    virtual void Setup(const TutorialData& data, GameObject* initObject);
    virtual void OnDoneTutorial();

protected:
    void OnDestroy() override;
};

// Prints the tutorial's text with its typewriter.
class DialogueTypewriter : public TutorialBaseScript {
public:
    Ref<Typewriter> typewriter;

    void Setup(const TutorialData& data, GameObject* initObject) override;
};

// Completed by a click on the button of the element it explains.
class TutorialButtonDialog : public DialogueTypewriter {
public:
    Ref<Button> m_Button;

    void Setup(const TutorialData& data, GameObject* initObject) override;
    void OnClick() { OnDoneTutorial(); }
};

class TutorialItem : public Component {
public:
    const TutorialData* m_Data = nullptr;
    bool checkOnStart = true;
    std::vector<Ref<Graphic>> imagesToDisable;
    CallbackList<void()> onDoneThisTutorial;
    bool deactivateOnDone = false;
    bool isRepeatTutorial = false;
    Ref<TutorialBaseScript> m_Tut;
    bool isDone = false;

    TutorialBaseScript* TutObject() const { return m_Tut.Get(); }
    void Init();
    void DoneTutorial();
    void HandleOnDoneTutorial();
    void ToggleNeighborImagesRaycast(bool enable);

protected:
    void Start() override;
};

// Registers the overlay prefabs: "TutorialBubble", and "TutorialButtonBubble" (its tail at the
// top, under the button whose click completes it).
void RegisterTutorialOverlays();

}  // namespace bf
