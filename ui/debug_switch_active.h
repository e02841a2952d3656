// Hides debug-only objects: deactivates its object when created, unless the developer controls
// are on (--dev). In ui/ so the shell's screens can carry developer controls too (Home's level
// editor button).
#pragma once

#include "platform/runtime/runtime.h"

namespace bf {

class DebugSwitchActive : public Component {
public:
    static inline bool developerControls = false;

protected:
    void Awake() override;
};

}  // namespace bf
