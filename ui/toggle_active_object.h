// Shows one of two objects according to the toggle on the same element.
#pragma once

#include "platform/ui/widgets.h"

namespace bf {

class ToggleActiveObject : public Component {
public:
    Ref<GameObject> onObject;
    Ref<GameObject> offObject;

    void OnToggle(bool value);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Ref<Toggle> m_Toggle;
};

}  // namespace bf
