// The loading overlay "Loading" that ScreenManager::LoadingAnimation(true) puts above every
// screen: a dimmed screen with a spinning diamond. It takes every tap while it is up.
#pragma once

#include "platform/screens/screen_manager.h"
#include "ui/mg_anim.h"

namespace bf {

class LoadingController : public ScreenController {
public:
    static constexpr float kSpinDegreesPerSecond = 240;

    Ref<GameObject> spinner;
    Ref<MgObject> content;

    std::string SceneName() const override { return "Loading"; }
    void OnActive(const std::any& data) override;

protected:
    void Update() override;
};

void RegisterLoadingScene();

}  // namespace bf
