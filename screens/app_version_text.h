// The version label: "Version: {0} ({1})" with the version name and the version code.
#pragma once

#include "platform/ui/graphic.h"

namespace bf {

class AppVersionText : public Component {
public:
    Ref<Label> versionText;  // the label on the same object when left empty

    // The version name is a per-build setting ("versionName").
    static std::string VersionName();
    static std::string Text();

protected:
    void Start() override;
};

}  // namespace bf
