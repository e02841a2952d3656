// The booster bar by keys and pads: B / X aims the bomb and T / the right trigger the thunder
// with the key play's board cursor (play/key_play.h), F / the left trigger refreshes, and R / Y
// takes the rotate booster up (while it is on, the key turns pieces instead). Each slot and the
// rotate cancel control are focus stops, pressed as a tap presses them.
#pragma once

#include "platform/input/actions.h"
#include "platform/runtime/runtime.h"

namespace bf {

class BoosterControl;

class BoosterKeys : public Component {
public:
    // Makes the slots of the bar being built focus stops (`bezel`: a slot's icon size in world
    // units). A press reaches the live bar through BoosterControl::instance.
    void MakeStops(const BoosterControl& bar, float bezel);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Handle(const ActionEvent& e);
};

}  // namespace bf
