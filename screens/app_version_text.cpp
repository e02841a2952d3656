/*
 * Fills the label with the version name, 1.0.0 when the setting is absent, and the version code;
 * Show keeps the label once found and rewrites its text on every call.
 */
#include "screens/app_version_text.h"

#include <fmt/format.h>

#include "base/const.h"
#include "platform/storage/settings.h"
#include "services/localisation/localizes.h"

namespace bf {

std::string AppVersionText::VersionName() { return Settings::GetString("versionName", "1.0.0"); }

std::string AppVersionText::Text() { return Localizes::Format("Version: {0} ({1})", VersionName(), Const::VERSION_CODE); }

void AppVersionText::Show() {
    if (!versionText) versionText = GetComponent<Label>();
    if (Label* l = versionText.Get()) l->SetText(Text());
}

}  // namespace bf
