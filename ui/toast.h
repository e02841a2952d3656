// A short message near the bottom of the screen, over everything (ads included), that fades away
// by itself on real time and lets every tap through: what the game says when it hands the player
// to another app ("Opening the store...").
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace bf {

class Toast : public Component {
public:
    static constexpr float kFadeIn = 0.15f, kShown = 2.2f, kFadeOut = 0.35f;  // real seconds
    static constexpr int kSortingOrder = 1100;                                // above the house ads' overlay

    // Shows the table text of `id` in the player's language; a toast still up takes the new text
    // and starts again.
    static void Show(const std::string& id);
    // The toast on screen, or null.
    static Toast* Current();

    Ref<Label> label;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    float m_Elapsed = 0;
};

}  // namespace bf
