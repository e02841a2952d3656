/*
 * Animates the text of a Label on the same object, one step per Update. The typewriter gives the
 * label its whole text at once and then raises the limit on visible characters, while the number
 * label rewrites the string through Apply at each step.
 */
#include "platform/ui/text_effects.h"

#include <cmath>

#include "platform/runtime/log.h"

namespace bf {

void Typewriter::Print(std::string text) {
    Label* label = GetComponent<Label>();
    if (!label) {
        Log::Error("Typewriter on '{}' has no label", gameObject->name);
        return;
    }
    label->text = std::move(text);
    m_Elapsed = 0;
    m_Visible = 0;
    m_Printing = true;
    label->maxVisibleCharacters = 0;
    // Text with no characters completes here, so onComplete can fire before Print returns.
    if (label->CharacterCount() == 0) Skip();
}

void Typewriter::Skip() {
    if (Label* label = GetComponent<Label>()) {
        label->maxVisibleCharacters = -1;
        m_Visible = label->CharacterCount();
    }
    // Clearing the flag before the callback keeps a repeated Skip from firing onComplete twice and
    // lets a listener start a new Print.
    if (!m_Printing) return;
    m_Printing = false;
    onComplete.Invoke();
}

void Typewriter::Update() {
    if (!m_Printing) return;
    Label* label = GetComponent<Label>();
    if (!label) return;
    m_Elapsed += useRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const int total = label->CharacterCount();
    const float delay = delayPerCharacter > 0 ? delayPerCharacter : 0;
    // At a delay of 0.035, 0.1 s elapsed gives 2 characters; a delay of zero or less shows all.
    m_Visible = delay > 0 ? std::min(total, static_cast<int>(m_Elapsed / delay)) : total;
    label->maxVisibleCharacters = m_Visible;
    if (m_Visible >= total) Skip();
}

void NumberLabel::SetValue(long value, bool animate) {
    // Starting from the shown number lets a new target take over mid-count without a jump.
    m_From = m_Shown;
    m_Target = value;
    m_Elapsed = 0;
    m_Counting = animate && countDuration > 0 && value != m_Shown;
    if (!m_Counting) m_Shown = value;
    Apply();
}

void NumberLabel::Update() {
    if (!m_Counting) return;
    m_Elapsed += useRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const float t = Clamp01(m_Elapsed / countDuration);
    // From 100 to 200, t = 0.25 shows 125.
    m_Shown = m_From + std::lround(static_cast<double>(m_Target - m_From) * t);
    if (t >= 1) m_Counting = false, m_Shown = m_Target;
    Apply();
}

void NumberLabel::Apply() {
    Label* label = GetComponent<Label>();
    if (!label) return;
    std::string s = format;
    const size_t at = s.find("{0}");
    if (at == std::string::npos) s = std::to_string(m_Shown);
    else s.replace(at, 3, std::to_string(m_Shown));
    label->text = s;
}

}  // namespace bf
