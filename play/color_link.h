// Keeps a label or a sprite the colour of another, e.g. the parts of a floating score that
// follow its tinted main text. It sits with the floating score because it listens to it.
#pragma once

#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "play/score_feedback.h"

namespace bf {

class ColorLink : public Component {
public:
    enum class Type { Text = 0, SpriteRender = 1 };

    Ref<Label> textSource;
    Ref<Label> text;
    Ref<SpriteRenderer> spriteRenderSource;
    Ref<SpriteRenderer> spriteRender;
    Type type = Type::Text;
    Ref<PuzzleScoreText> scoreText;

    void UpdateColor();
    void LogColor() const;
    void OnSetupScore(int score);

protected:
    void Awake() override;
    void OnEnable() override { UpdateColor(); }
    void Update() override { UpdateColor(); }
    void OnDestroy() override;

private:
    Ref<PuzzleScoreText> m_Subscribed;
};

}  // namespace bf
