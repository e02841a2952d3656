/*
 * Builds the localised version line and writes it to a label, which Show looks up on its own
 * object when none was set; without a label it does nothing.
 */
#include "screens/app_version_text.h"

#include <fmt/format.h>

#include "base/const.h"
#include "platform/runtime/app_info.h"
#include "services/localisation/localizes.h"

namespace bf {

std::string AppVersionText::VersionName() { return std::string(AppInfo::Version()); }

std::string AppVersionText::Text() { return Localizes::Format("Version: {0} ({1})", VersionName(), Const::VERSION_CODE); }

void AppVersionText::Show() {
    if (!versionText) versionText = GetComponent<Label>();
    if (Label* l = versionText.Get()) l->SetText(Text());
}

}  // namespace bf
