// A test of headless games: the rules tables loaded from the packaged content.
#pragma once

#include <gtest/gtest.h>

#include "level/headless_game.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/resources.h"
#include "tests/support/test_support.h"

namespace bf::test {

class HeadlessTest : public ::testing::Test {
protected:
    Runtime runtime;  // the content loads through the game's registries
    const HeadlessRules& rules = Rules();

private:
    static const HeadlessRules& Rules() {
        Resources::SetRoot(ContentDir());
        return HeadlessRules::Get();
    }
};

}  // namespace bf::test
