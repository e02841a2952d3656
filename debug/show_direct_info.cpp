/*
 * Finds a canvas and a label under its object on waking, copying the canvas from a prefab if there
 * is none, and passes on only text that differs from the last.
 */
#include "debug/show_direct_info.h"

namespace bf {

void ShowDirectInfo::Awake() {
    m_Canvas = gameObject->GetComponentInChildren<Canvas>(true);
    if (!m_Canvas && canvasPrefab) {
        if (GameObject* copy = Instantiate(canvasPrefab, gameObject)) m_Canvas = copy->GetComponentInChildren<Canvas>(true);
    }
    // Looked up after the copy is made, so a label inside the copied canvas is found too.
    m_Text = gameObject->GetComponentInChildren<Label>(true);
}

void ShowDirectInfo::SetText(const std::string& text) {
    if (text == currentText) return;
    currentText = text;
    if (m_Text) m_Text->SetText(text);
}

}  // namespace bf
