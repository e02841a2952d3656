// The base of every dialog on the screen stack: its panel fades and rises in and sinks out on
// real time, it closes once (a second tap or back key while it hides changes nothing), the back
// key closes it unless the dialog overrides OnKeyBack, and its title has the one dialog style.
#pragma once

#include <string>

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "ui/mg_anim.h"
#include "ui/screen_builder.h"

namespace bf {

class DialogController : public ScreenController {
public:
    Ref<MgObject> panel;
    Ref<Label> title;

    // Builds the dialog's panel under `root` (which holds this controller) and keeps its
    // animation and title.
    ui::DialogPanel BuildPanel(GameObject& root, const std::string& name, Vector2 size, const std::string& titleText,
                               Vector2 position = {0, 0}, const std::string& sprite = "panel");

    void OnKeyBack() override { Close(); }
    // Closes the dialog; false (and nothing happens) when it is already on its way out.
    bool Close();
    bool Closing() const { return m_Closing; }
    void SetTitle(const std::string& text);

    Routine AnimateIn() override;
    Routine AnimateOut() override;

protected:
    // Marks the dialog as leaving without closing it (a dialog that loads a screen instead);
    // false when it already was.
    bool BeginLeaving();

private:
    bool m_Closing = false;
};

}  // namespace bf
