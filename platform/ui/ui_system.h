// The UI of one runtime: keeps layouts in step, draws the canvases (world canvases after the
// world's sprites, then the screen canvases in screen-stack order, each dialog over a fill of
// its dim colour, free canvases above the stack and the loading overlay on top), and answers
// the pointer's UI ray cast. A dialog is modal: what lies below it takes no pointer.
#pragma once

#include <vector>

#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace bf {

class UiSystem : public RuntimeService {
public:
    UiSystem();
    ~UiSystem() override;

    static UiSystem& Current() { return Runtime::Current().Service<UiSystem>(); }

    void Add(Canvas& c);
    void Remove(Canvas& c);
    unsigned long NextSubmission() { return ++m_Submission; }

    // Brings every enabled canvas's layout up to date.
    void SyncLayout();
    // The layout of the tree holding `obj`, top-down from its root canvas.
    void SyncTreeOf(const GameObject& obj);

    UiHit Raycast(Vector2 screen) const;
    // Whether a world object may take the pointer (nothing below a dialog may).
    bool WorldAllowed(const GameObject& obj) const;

    void DrawWorldCanvases();
    void DrawScreenCanvases();

    // Where the object's screen sits in the stack: its index, kFree for objects of no screen
    // (drawn above the stack), kLoading for the loading overlay.
    static constexpr int kFree = 1 << 20, kLoading = (1 << 20) + 1;
    int SlotOf(const GameObject& obj) const;
    // Index of the topmost dialog in the stack, or -1.
    int TopDialogSlot() const;

private:
    struct Hit {
        GameObject* target = nullptr;
    };
    void DrawTree(GameObject& obj, Affine2D m, UiDrawContext ctx);
    void RaycastTree(GameObject& obj, Affine2D m, Vector2 p, bool blocked, GameObject*& hit) const;
    GameObject* RaycastCanvas(const Canvas& c, Vector2 p) const;
    std::vector<Canvas*> Ordered(bool world) const;

    std::vector<Canvas*> m_Canvases;
    unsigned long m_Submission = 0;
};

// The local map of a transform (scale, then rotation, then translation).
Affine2D LocalAffine(const Transform& t);

}  // namespace bf
