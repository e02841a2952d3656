#include <string_view>

namespace bf {

// Every file is on disk from the start: nothing to fetch.
void FetchLateContent(std::string_view) {}

}  // namespace bf
