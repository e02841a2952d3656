/*
 * Wraps two build macros in string views, copying no text.
 */
#include "platform/runtime/app_info.h"

namespace bf {

std::string_view AppInfo::Version() { return BF_APP_VERSION; }

std::string_view AppInfo::Id() { return BF_APP_ID; }

}  // namespace bf
