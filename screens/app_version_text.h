// The version label: "Version: {0} ({1})" with the version name and the version code.
#pragma once

#include "services/localisation/localized_components.h"

namespace bf {

class AppVersionText : public LanguageListener {
public:
    Ref<Label> versionText;  // the label on the same object when left empty

    // The version name is the build's (AppInfo::Version), the one every other place shows.
    static std::string VersionName();
    static std::string Text();
    void Show() override;
};

}  // namespace bf
