// `brightfold --analytics`: prints what the local analytics platform recorded in a user data
// folder, one row per record, then the number of records per event name.
#pragma once

#include <filesystem>
#include <ostream>

namespace bf {

// 0 when the file was read (or there is none yet), 1 when it exists but cannot be read.
int RunAnalyticsViewer(const std::filesystem::path& userDataDir);
int RunAnalyticsViewer(const std::filesystem::path& userDataDir, std::ostream& out, std::ostream& err);

}  // namespace bf
