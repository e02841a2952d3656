// A small debug helper for authored objects: a text label that is only rewritten when its text
// changes. (The switch that hides debug-only objects is ui/debug_switch_active.h.)
#pragma once

#include <fmt/format.h>

#include <string>

#include "platform/runtime/prefab.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace bf {

class ShowDirectInfo : public Component {
public:
    Canvas* m_Canvas = nullptr;
    Label* m_Text = nullptr;
    Prefab canvasPrefab;  // copied under the object when it has no canvas of its own
    std::string currentText;

    void SetText(const std::string& text);
    // Any value, through its text form.
    template <class T>
    void SetText(const T& value) { SetText(fmt::format("{}", value)); }

protected:
    void Awake() override;
};

}  // namespace bf
