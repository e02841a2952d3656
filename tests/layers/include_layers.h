// The include check of the layers: every project #include must point to the file's own folder
// or to a layer below it (docs/architecture.md).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bf::test {

// `layers` bottom first, each one folder under `root` or several sibling folders joined by
// "|" (siblings may not include one another). Returns one line per include that runs upward
// or sideways, or reaches a project folder that is in no layer, and per listed folder missing.
std::vector<std::string> IncludesAgainstLayers(const std::filesystem::path& root, const std::vector<std::string>& layers);

}  // namespace bf::test
