/*
 * Shows and hides elements by writing one property of each, either directly or through a tween
 * from its present value to a target. A call usually enters at MgObject, which hands it to the
 * animations it gathered in Awake; MgAnimLink hands it on to other MgObjects, so one call can
 * spread over several elements. The tween callbacks outlive the call that made them, so they hold
 * a Ref and check it on each use.
 */
#include "ui/mg_anim.h"

#include <memory>

namespace bf {

void MgAnimBase::Awake() {
    m_LayoutRect = GetComponent<RectTransform>();
    // Hide is virtual, so this runs the subclass version. The rectangle has to be found first,
    // because MgAnimMove does nothing without it.
    if (hideOnAwake) Hide(true);
}

// ---- Fade -----------------------------------------------------------------------------------

void MgAnimFade::Awake() {
    // The group must be known before the base step may hide the element.
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    // Stored before the base Awake, since FadeTo returns early while this is null and hideOnAwake
    // would then have no effect.
    m_OpacityGroup = group;
    MgAnimBase::Awake();
}

void MgAnimFade::FadeTo(float alpha, bool immediately) {
    CanvasGroup* group = m_OpacityGroup.Get();
    if (!group) return;
    if (immediately) {
        group->alpha = alpha;
        return;
    }
    Ref<CanvasGroup> ref = group;
    // Shared by both callbacks: the first rereads the current alpha into it, the second blends
    // from it. From 0.4 to 1 at e = 0.5 gives 0.4 + 0.6 * 0.5 = 0.7.
    auto from = std::make_shared<float>(group->alpha);
    Tweens::Service()
        .Add(
            AnimTime(), [ref, from] { if (ref) *from = ref->alpha; },
            [ref, from, alpha](float e) { if (CanvasGroup* g = ref.Get()) g->alpha = *from + (alpha - *from) * e; })
        .SetEase(easeType)
        .SetUpdate(true)
        .SetOwner(gameObject);
}

void MgAnimFade::Show(bool immediately) { FadeTo(1, immediately); }
void MgAnimFade::Hide(bool immediately) { FadeTo(0, immediately); }

// ---- Move -----------------------------------------------------------------------------------

void MgAnimMove::MoveTo(Vector2 target, bool immediately) {
    Ref<RectTransform> ref = m_LayoutRect;
    if (!ref) return;
    auto from = std::make_shared<Vector2>(ref->anchoredPosition);
    // A zero-length tween when immediate: it lands at the next tween update.
    Tweens::Service()
        .Add(
            immediately ? 0.f : AnimTime(), [ref, from] { if (ref) *from = ref->anchoredPosition; },
            [ref, from, target](float e) {
                // Nothing clamps e, so an ease such as OutBack, which passes 1, carries the
                // element beyond the target before it settles.
                if (RectTransform* rt = ref.Get()) rt->anchoredPosition = *from + (target - *from) * e;
            })
        .SetEase(easeType)
        .SetUpdate(true)
        .SetOwner(gameObject);
}

void MgAnimMove::Show(bool immediately) {
    // A show restarts from startPos wherever the element stands, while Hide leaves from its
    // current position.
    if (RectTransform* rt = m_LayoutRect.Get()) rt->anchoredPosition = startPos;
    MoveTo(endPos, immediately);
}

void MgAnimMove::Hide(bool immediately) { MoveTo(startPos, immediately); }

// ---- Scale ----------------------------------------------------------------------------------

void MgAnimScale::Awake() {
    MgAnimBase::Awake();
    // Applies whatever hideOnAwake says, so a scaled element needs a Show before it can be seen.
    transform().localScale = {0, 0, 0};
}

void MgAnimScale::Show(bool immediately) {
    if (immediately) {
        transform().localScale = Vector3::One();
        return;
    }
    Tweens::Scale(transform(), Vector3::One(), AnimTime()).SetEase(showEaseType).SetUpdate(false);
}

void MgAnimScale::Hide(bool immediately) {
    if (immediately) {
        transform().localScale = {0, 0, 0};
        return;
    }
    Tweens::Scale(transform(), {0, 0, 0}, AnimTime()).SetEase(hideEaseType).SetUpdate(false);
}

// ---- World move -----------------------------------------------------------------------------

void MgWorldMove::Show(bool immediately) {
    transform().SetPosition({startPos.x, startPos.y, 0});
    Tweens::LocalMove(transform(), {endPos.x, endPos.y, 0}, immediately ? 0.f : AnimTime()).SetEase(easeType).SetUpdate(true);
}

void MgWorldMove::Hide(bool immediately) {
    Tweens::LocalMove(transform(), {startPos.x, startPos.y, 0}, immediately ? 0.f : AnimTime()).SetEase(easeType).SetUpdate(true);
}

// ---- Link -----------------------------------------------------------------------------------

void MgAnimLink::Show(bool immediately) {
    // Each linked object runs its own animations with their own times; AnimTime of this link
    // doesn't include them. Links must not lead back to this element, or the calls would recurse
    // without end.
    for (auto& link : linkedObjects)
        if (MgObject* o = link.Get()) o->Show(immediately);
}

void MgAnimLink::Hide(bool immediately) {
    for (auto& link : linkedObjects)
        if (MgObject* o = link.Get()) o->Hide(immediately);
}

// ---- MgObject -------------------------------------------------------------------------------

void MgObject::Awake() {
    // The list is a snapshot in component order, so an animation added after this step is not
    // driven by Show or Hide.
    m_AnimList.clear();
    for (auto& c : gameObject->Components())
        if (auto* anim = dynamic_cast<MgAnimBase*>(c.get())) m_AnimList.emplace_back(anim);
}

void MgObject::Show(bool immediately) {
    for (auto& a : m_AnimList)
        if (MgAnimBase* anim = a.Get()) anim->Show(immediately);
}

void MgObject::Hide(bool immediately) {
    for (auto& a : m_AnimList)
        if (MgAnimBase* anim = a.Get()) anim->Hide(immediately);
}

// Also null when the first animation has been destroyed, even if later ones remain.
MgAnimBase* MgObject::GetAnimBase() const { return m_AnimList.empty() ? nullptr : m_AnimList.front().Get(); }

}  // namespace bf
