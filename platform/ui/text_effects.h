// Text helpers on a label: a typewriter that reveals the text letter by letter, and a number
// label that shows an integer, optionally counting up to it.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace bf {

class Typewriter : public Component {
public:
    static constexpr float kDefaultDelay = 0.035f;

    float delayPerCharacter = kDefaultDelay;
    bool useRealTime = true;   // keeps printing while the game is paused
    CallbackList<void()> onComplete;

    // Shows `text` on the label on the same object, one character per delay.
    void Print(std::string text);
    void Print(std::string text, float delay) { delayPerCharacter = delay, Print(std::move(text)); }
    // Reveals everything at once.
    void Skip();
    bool IsPrinting() const { return m_Printing; }
    int Visible() const { return m_Visible; }

protected:
    void Update() override;

private:
    bool m_Printing = false;
    float m_Elapsed = 0;
    int m_Visible = 0;
};

class NumberLabel : public Component {
public:
    // "{0}" is replaced by the number ("+{0}", "{0} pts").
    std::string format = "{0}";
    float countDuration = 0.5f;
    bool useRealTime = false;

    void SetValue(long value, bool animate = false);
    long Value() const { return m_Target; }
    long Shown() const { return m_Shown; }

protected:
    void Start() override { Apply(); }
    void Update() override;

private:
    void Apply();
    long m_Target = 0, m_From = 0, m_Shown = 0;
    float m_Elapsed = 0;
    bool m_Counting = false;
};

}  // namespace bf
