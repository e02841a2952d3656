// The site keeps late content beside the page, under "content/" (scripts/web); the page's
// pre-script fetches a folder's files into the content folder and reports each as it lands.
#include <emscripten.h>

#include <string>
#include <string_view>

namespace bf {

// clang-format off
EM_JS(void, FetchLateFolder, (const char* folder), {
    if (typeof Module.bfFetchLate === "function") Module.bfFetchLate(UTF8ToString(folder));
});
// clang-format on

void FetchLateContent(std::string_view folder) { FetchLateFolder(std::string(folder).c_str()); }

}  // namespace bf
