// The browser's progress files: a download, and the file picker (the page's own <input>).
#include "platform/services/progress_file.h"

#include <emscripten.h>

#include "platform/storage/preference_store.h"

namespace bf {
namespace {

ProgressFile::Done g_Waiting;

// clang-format off
// 0 where there is no page to download from (node, the test suite).
EM_JS(int, BrowserDownload, (const char* name, const char* text), {
    if (typeof document === "undefined" || typeof Blob === "undefined" || !document.body) return 0;
    const url = URL.createObjectURL(new Blob([UTF8ToString(text)], { type: "text/plain" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return 1;
});
// Opens the picker; the text comes back through BfProgressFileChosen (status 0: read, 1: too
// large, 2: unreadable). 0 where there is no page.
EM_JS(int, BrowserPickFile, (int maxBytes), {
    if (typeof document === "undefined" || !document.body) return 0;
    const input = document.createElement("input");
    input.type = "file";
    input.accept = ".txt,text/plain";
    input.style.display = "none";
    input.addEventListener("change", () => {
        const file = input.files && input.files[0];
        input.remove();
        if (!file) return;
        if (file.size > maxBytes) { Module.ccall("BfProgressFileChosen", null, ["string", "number"], ["", 1]); return; }
        file.text().then(
            (text) => Module.ccall("BfProgressFileChosen", null, ["string", "number"], [text, 0]),
            () => Module.ccall("BfProgressFileChosen", null, ["string", "number"], ["", 2]));
    });
    document.body.appendChild(input);
    input.click();
    return 1;
});
// clang-format on

}  // namespace

std::filesystem::path ProgressFile::Folder() { return {}; }

ProgressFile::Saved ProgressFile::Save(const std::string& text) {
    Saved saved;
    const std::string name = std::string(kStem) + "-" + SetAsideStamp() + ".txt";
    if (BrowserDownload(name.c_str(), (text + "\n").c_str())) {
        saved.ok = true;
        saved.where = name;
    } else {
        saved.why = "this page cannot download files";
    }
    return saved;
}

void ProgressFile::Open(Done done) {
    if (!BrowserPickFile(static_cast<int>(kMaxBytes))) {
        done(std::nullopt, "this page cannot open files");
        return;
    }
    g_Waiting = std::move(done);
}

void ProgressFile::Chosen(std::optional<std::string> text, const std::string& why) {
    Done done = std::move(g_Waiting);
    g_Waiting = nullptr;
    if (done) done(std::move(text), why);
}

}  // namespace bf
