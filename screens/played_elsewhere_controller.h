// "PlayedElsewhere": the game is open in another tab of the browser, which holds the player's
// lock (platform/storage/folder_lock.h). Nothing here writes the profile. PLAY HERE asks the other
// tab to save and hand the game over, and this tab then starts again with it.
#pragma once

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"

namespace bf {

class PlayedElsewhereController : public ScreenController {
public:
    static inline const std::string MESSAGE = "Brightfold is open in another tab.";
    static inline const std::string HINT = "Play here, and that tab stops with all its progress kept.";
    static inline const std::string WAITING = "Taking the game over from the other tab...";

    Ref<Label> hint;
    Ref<GameObject> playHereButton;

    std::string SceneName() const override { return "PlayedElsewhere"; }
    Routine AnimateIn() override;
    void OnKeyBack() override {}  // nothing to go back to: the other tab has the game
    void OnPlayHere();
    bool TakingOver() const { return m_TakingOver; }

private:
    bool m_TakingOver = false;
};

void RegisterPlayedElsewhereScene();

}  // namespace bf
