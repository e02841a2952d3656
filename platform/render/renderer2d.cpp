#include "platform/render/renderer2d.h"

#include <algorithm>

#include "platform/render/display.h"
#include "platform/render/draw2d.h"
#include "platform/render/imgui_layer.h"
#include "platform/render/texture_cache.h"

namespace bf {

void Renderer2D::OnEnable() {
    auto& sys = RenderSystem::Current();
    m_Submission = sys.NextSubmission();
    sys.Add(*this);
}

void Renderer2D::OnDisable() { RenderSystem::Current().Remove(*this); }

RenderSystem::RenderSystem() {
    Runtime::Current().AddPhaseHook(FramePhase::Draw, this, [this] {
        if (Display::IsOpen() && !Display::Headless() && !Display::Minimised()) Render(true);
    });
}

RenderSystem::~RenderSystem() {
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

// The slot alone proves nothing, since it may come from another list; the pointer stored there
// must be this drawable too.
bool RenderSystem::Holds(const Renderer2D& r) const {
    return r.m_Slot >= 0 && static_cast<std::size_t>(r.m_Slot) < m_Renderers.size() && m_Renderers[static_cast<std::size_t>(r.m_Slot)] == &r;
}

void RenderSystem::Add(Renderer2D& r) {
    if (Holds(r)) return;
    r.m_Slot = static_cast<int>(m_Renderers.size());
    m_Renderers.push_back(&r);
}

// Fills the gap with the last entry: removing A from [A, B, C] leaves [C, B], with C's slot now 0.
// The slot is reset last because `r` may itself be the last entry.
void RenderSystem::Remove(Renderer2D& r) {
    if (!Holds(r)) return;  // a slot of another runtime's list (or none)
    Renderer2D* last = m_Renderers.back();
    m_Renderers[static_cast<std::size_t>(r.m_Slot)] = last;
    last->m_Slot = r.m_Slot;
    m_Renderers.pop_back();
    r.m_Slot = -1;
}

void RenderSystem::AddOverlay(const void* owner, int order, std::function<void()> draw) {
    m_Overlays.push_back({owner, order, std::move(draw)});
    // A stable sort keeps passes of equal order in the order they were added.
    std::stable_sort(m_Overlays.begin(), m_Overlays.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
}

void RenderSystem::RemoveOverlays(const void* owner) {
    std::erase_if(m_Overlays, [owner](const Overlay& o) { return o.owner == owner; });
}

std::vector<Renderer2D*> RenderSystem::SortedRenderers() const {
    std::vector<Renderer2D*> list = m_Renderers;
    std::sort(list.begin(), list.end(), [](const Renderer2D* a, const Renderer2D* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Removal shuffles the list and std::sort is not stable, so this tie-break is what keeps
        // equal drawables from swapping places.
        return a->Submission() < b->Submission();
    });
    return list;
}

bool RenderSystem::Render(bool present) {
    if (!Display::IsOpen()) return false;
    const Camera* cam = Camera::main;
    TextureCache::Get().BeginFrame(present && m_Frames > 0);
    Draw2D::BeginFrame();
    if (cam) {
        for (Renderer2D* r : SortedRenderers())
            if (r->visible) r->Draw(*cam);
    }
    auto overlays = m_Overlays;  // a pass may add or remove passes
    for (auto& o : overlays) o.draw();
    // A window shows the same pixels until told otherwise: an unchanged frame is not drawn again
    // (unless panels are up: they may change any frame).
    const bool panels = ImGuiLayer::Active();
    // A window frame that lacks a picture still to be made is not shown: the one on screen stays.
    const TextureCache& cache = TextureCache::Get();
    const bool whole = !(present && cache.FrameMissesPictures());
    m_PicturesPending = present && cache.PicturesDeferred();
    const bool drawn = whole && Draw2D::FinishFrame(cam ? cam->backgroundColor : Color::Black(), present && !panels);
    if (drawn && panels) {
        ImGuiLayer::Draw();
        // The panels' pixels are not in the recording: the next frame may not be drawn in parts
        // over them.
        Draw2D::ForgetShownFrame();
    }
    Draw2D::EndFrame();
    if (!drawn) return false;
    ++m_Frames;
    if (present) Display::EndFrame();
    return true;
}

}  // namespace bf
