/*
 * Checks that an object given this component stays active only while the static developer flag is
 * on; the flag outlives the test, so it ends as false.
 */
#include "ui/debug_switch_active.h"

#include <gtest/gtest.h>

namespace bf {
namespace {

TEST(DebugSwitchActiveTest, HidesItsObjectUnlessDeveloperControlsAreOn) {
    Runtime runtime;
    for (bool dev : {false, true}) {
        DebugSwitchActive::developerControls = dev;
        GameObject* object = CreateGameObject("DebugOnly");
        object->AddComponent<DebugSwitchActive>();
        EXPECT_EQ(object->ActiveSelf(), dev);
    }
    DebugSwitchActive::developerControls = false;
}

}  // namespace
}  // namespace bf
