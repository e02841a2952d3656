// The browser's answers: navigator.onLine, and the Web Share sheet.
#include "platform/services/os.h"

#include <emscripten.h>

#include "platform/runtime/log.h"

namespace bf {
namespace {

// clang-format off
// Under node (the test suite) there is no navigator: the machine's own network counts as there.
EM_JS(int, BrowserOnline, (), {
    return typeof navigator === "undefined" || navigator.onLine === undefined || navigator.onLine ? 1 : 0;
});

// The text alone, or with the picture where the browser shares files; 0 without Web Share.
EM_JS(int, BrowserShare, (const char* text, const char* file), {
    if (typeof navigator === "undefined" || !navigator.share) return 0;
    const data = { title: "Brightfold", text: UTF8ToString(text) };
    const path = UTF8ToString(file);
    if (path && typeof File !== "undefined") {
        try {
            const picture = new File([FS.readFile(path)], path.split("/").pop(), { type: "image/png" });
            if (navigator.canShare && navigator.canShare({ files: [picture] })) data.files = [picture];
        } catch (e) {}
    }
    navigator.share(data).catch(() => {});
    return 1;
});
EM_JS(int, BrowserReducedMotion, (), {
    return typeof matchMedia !== "undefined" && matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
// clang-format on

}  // namespace

bool Os::DeviceOnline() { return BrowserOnline() != 0; }

bool Os::DeviceAsksReducedMotion() { return BrowserReducedMotion() != 0; }

void Os::ShareFile(const std::string& filePath, const std::string& text) {
    Log::Info("Share: {} {}", filePath, text);
    if (!BrowserShare(text.c_str(), filePath.c_str())) Log::Warning("Share: this browser has no share sheet");
}

}  // namespace bf
