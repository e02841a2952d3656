// World drawables (sprites, particles, trails) and the draw system that orders them. World
// drawables are drawn by (sorting layer, order in layer, submission), where submission is the
// order in which they were enabled; then the overlay passes (world-space and screen canvases).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/sorting_layers.h"

namespace bf {

class Renderer2D : public Component {
public:
    int sortingLayer = SortingLayers::DefaultID();
    int sortingOrder = 0;
    bool visible = true;

    void SetSortingLayer(std::string_view name) { sortingLayer = SortingLayers::NameToID(name); }
    std::string SortingLayerName() const { return SortingLayers::IDToName(sortingLayer); }
    unsigned long Submission() const { return m_Submission; }

    // Draws through the camera; draw does not change state.
    virtual void Draw(const Camera& camera) = 0;
    // World rectangle covered, when known.
    virtual std::optional<Rect> WorldBounds() const { return std::nullopt; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    unsigned long m_Submission = 0;
    int m_Slot = -1;  // index in the render system's list while enabled
};

// Colour and alpha of whatever an animation or effect fades (sprites, UI graphics, groups).
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color c) = 0;
};

class RenderSystem : public RuntimeService {
public:
    RenderSystem();
    ~RenderSystem() override;

    static RenderSystem& Of(Runtime& runtime) { return runtime.Service<RenderSystem>(); }
    static RenderSystem& Current() { return Of(Runtime::Current()); }

    // In constant time: the list's order is free, drawing sorts by layer, order and submission.
    void Add(Renderer2D& r);
    void Remove(Renderer2D& r);
    unsigned long NextSubmission() { return ++m_Submission; }

    // Passes drawn after the world, lowest order first (the UI adds its canvases here).
    void AddOverlay(const void* owner, int order, std::function<void()> draw);
    void RemoveOverlays(const void* owner);

    // Draws one whole frame on the display; `present` shows it (window mode), and then only
    // when it differs from the frame on screen (answers whether it drew). Headless runs draw
    // only on demand (screenshots), so a script's thousands of frames cost nothing here.
    bool Render(bool present);
    // The world drawables in drawing order (for tests and the frame benchmark).
    std::vector<Renderer2D*> SortedRenderers() const;
    long FramesDrawn() const { return m_Frames; }  // frames sent to the screen
    // The last frame left pictures to be made on the next ones (it was not shown, or showed a
    // stand-in): the loop goes on at once instead of waiting for a change.
    bool PicturesPending() const { return m_PicturesPending; }

private:
    struct Overlay {
        const void* owner;
        int order;
        std::function<void()> draw;
    };
    bool Holds(const Renderer2D& r) const;

    std::vector<Renderer2D*> m_Renderers;
    std::vector<Overlay> m_Overlays;
    unsigned long m_Submission = 0;
    long m_Frames = 0;
    bool m_PicturesPending = false;
};

}  // namespace bf
