/*
 * Copies a colour from a source label or sprite to a target of the same kind. The score's setup
 * callback runs the same copy as enabling and each update do, so a tint set before that callback
 * shows at once. Awake and OnDestroy pair the subscription.
 */
#include "play/color_link.h"

#include "platform/runtime/log.h"

namespace bf {

void ColorLink::Awake() {
    if (PuzzleScoreText* score = scoreText.Get()) {
        score->onSetupScore.Subscribe(this, &ColorLink::OnSetupScore);
        // Kept apart from scoreText so that OnDestroy unsubscribes from the object actually
        // subscribed to, even if scoreText has been pointed elsewhere since.
        m_Subscribed = score;
    }
}

void ColorLink::OnDestroy() {
    if (PuzzleScoreText* score = m_Subscribed.Get()) score->onSetupScore.Unsubscribe(this, &ColorLink::OnSetupScore);
}

void ColorLink::OnSetupScore(int) { UpdateColor(); }

void ColorLink::UpdateColor() {
    if (type == Type::Text) {
        Label* from = textSource.Get();
        Label* to = text.Get();
        if (from && to) to->color = from->color;
    } else {
        SpriteRenderer* from = spriteRenderSource.Get();
        SpriteRenderer* to = spriteRender.Get();
        if (from && to) to->color = from->color;
    }
}

void ColorLink::LogColor() const {
    auto text4 = [](Color c) { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); };
    Color target, source;
    if (type == Type::Text) {
        if (text) target = text->color;
        if (textSource) source = textSource->color;
    } else {
        if (spriteRender) target = spriteRender->color;
        if (spriteRenderSource) source = spriteRenderSource->color;
    }
    Log::Info("{0} Color {1} {2}", gameObject->name, text4(target), text4(source));
}

}  // namespace bf
