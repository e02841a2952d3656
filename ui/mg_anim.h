// Show and hide animations of screen elements. An MgObject groups the animations on its
// element; each animation tweens one property between a hidden and a shown value. Callers ask
// an element to show or hide, at once or animated, and may wait its animation time.
#pragma once

#include <vector>

#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace bf {

class MgAnimBase : public Component {
public:
    Ref<RectTransform> m_LayoutRect;
    static constexpr float ANIM_TIME = 0.5f;
    bool isCustomAnim = false;
    float customAnimTime = 0.5f;
    bool hideOnAwake = false;

    virtual void Show(bool immediately) { (void)immediately; }
    virtual void Hide(bool immediately) { (void)immediately; }
    float AnimTime() const { return isCustomAnim ? customAnimTime : ANIM_TIME; }

protected:
    // The creation step: find the layout rectangle, then hide at once when asked to.
    void Awake() override;
};

// Opacity 0 (hidden) to 1 (shown) through the element's opacity group, on unscaled time.
class MgAnimFade : public MgAnimBase {
public:
    Ease easeType = Ease::OutQuad;
    Ref<CanvasGroup> m_OpacityGroup;

    void Show(bool immediately) override;
    void Hide(bool immediately) override;

protected:
    void Awake() override;

private:
    void FadeTo(float alpha, bool immediately);
};

// Anchored position startPos (hidden) to endPos (shown), on unscaled time.
class MgAnimMove : public MgAnimBase {
public:
    Ease easeType = Ease::OutQuad;
    Vector2 startPos, endPos;

    void Show(bool immediately) override;
    void Hide(bool immediately) override;

private:
    void MoveTo(Vector2 target, bool immediately);
};

// Scale 0 (hidden) to 1 (shown), on game time; always starts hidden.
class MgAnimScale : public MgAnimBase {
public:
    Ease showEaseType = Ease::OutBack;
    Ease hideEaseType = Ease::InBack;

    void Show(bool immediately) override;
    void Hide(bool immediately) override;

protected:
    void Awake() override;
};

// Local position startPos (hidden) to endPos (shown), z 0, on unscaled time; a show first puts
// the element at startPos in world coordinates.
class MgWorldMove : public MgAnimBase {
public:
    Ease easeType = Ease::OutQuad;
    Vector2 startPos, endPos;

    void Show(bool immediately) override;
    void Hide(bool immediately) override;
};

class MgObject;

// Shows and hides other elements with this one.
class MgAnimLink : public MgAnimBase {
public:
    std::vector<Ref<MgObject>> linkedObjects;

    void Show(bool immediately) override;
    void Hide(bool immediately) override;
};

class MgObject : public Component {
public:
    std::vector<Ref<MgAnimBase>> m_AnimList;

    void Show(bool immediately);
    void Hide(bool immediately);
    // The first animation, or null when the element has none.
    MgAnimBase* GetAnimBase() const;

protected:
    void Awake() override;
};

}  // namespace bf
