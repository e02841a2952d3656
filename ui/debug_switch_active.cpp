/*
 * Hides developer objects by one look at a shared flag in Awake, so the flag must be set before
 * they are created.
 */
#include "ui/debug_switch_active.h"

namespace bf {

void DebugSwitchActive::Awake() {
    if (!developerControls) gameObject->SetActive(false);
}

}  // namespace bf
