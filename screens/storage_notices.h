// Tells the player on screen when progress cannot be saved, each time once, in the generic popup:
// when the preference store saves nothing for the whole run (its file may not be read: left as it
// was, nothing saved over it), and each time saves start failing (a full disk; every save still
// tries; not told when they work again before it can show). A notice waits for the first screen
// past the start screen, and for the screen stack to be still. One per process, made by the start screen; it also takes the
// store's finished writes once a frame, so a failure is told at once, not at the next save.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/singleton.h"

namespace bf {

class StorageNotices : public Singleton<StorageNotices> {
public:
    static inline const std::string kUnreadableText =
        "Your saved progress could not be opened. It is left as it was, and this game saves nothing over it.";
    static inline const std::string kSaveFailingText =
        "Your progress cannot be saved right now; the storage may be full. The game keeps trying: free some space to keep your "
        "progress.";

    static StorageNotices* Create();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Queue(const std::string& text);
    std::vector<std::string> m_Pending;  // texts still to show, in order
};

}  // namespace bf
