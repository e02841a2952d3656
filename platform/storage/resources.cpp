/*
 * Finds the content folder and turns resource paths into files under it, then into text, parsed
 * JSON or lists of names. A path is checked by IsSafePath and joined to Root() in Under; Resolve
 * then looks for the file, and Exists, LoadText, LoadJson and FileOf build on Resolve. The root is
 * searched for on first use and kept in one RootState behind a mutex until SetRoot or
 * SetFallbackRoot clears it.
 */
#include "platform/storage/resources.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/storage/files.h"

namespace bf {
namespace fs = std::filesystem;

namespace {

// The order decides between files of one name: with Bomb.json and Bomb.png present,
// "ShopData/Bomb" gives the .json.
constexpr const char* kExtensions[] = {".json", ".svg", ".png", ".ogg", ".wav", ".txt"};

struct RootState {
    std::mutex mutex;
    fs::path explicitRoot;
    fs::path fallbackRoot;
    // Unset means not searched yet. A search that found nothing is kept too, as an empty path, so
    // it is neither repeated nor logged again.
    std::optional<fs::path> resolved;
};

RootState& State() {
    static RootState state;
    return state;
}

// The error_code overload makes a missing or unreadable folder give false instead of throwing.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Follows the link Linux keeps to the running binary. Where it cannot be read, the empty result
// makes SearchRoot skip the folders relative to the executable.
fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// The search, with the line to log about its outcome.
fs::path SearchRoot(const RootState& state, std::string& note) {
    // Returned even when it is no folder, so a mistyped path makes lookups fail rather than
    // quietly using other content.
    if (!state.explicitRoot.empty()) {
        if (!IsFolder(state.explicitRoot)) note = "Content folder " + state.explicitRoot.string() + " does not exist";
        return state.explicitRoot;
    }
    if (const char* env = std::getenv("BF_CONTENT"); env && *env) {
        if (IsFolder(env)) return fs::path(env);
        // The search goes on with the note set, so Root() still logs it as a warning when a later
        // candidate is found.
        note = std::string("BF_CONTENT=") + env + " is not a folder; searching elsewhere";
    }
    if (fs::path exe = ExecutableFolder(); !exe.empty()) {
        // A build tree first, then the installed layout (BF_INSTALLED_CONTENT: the content folder
        // relative to the installed binary, "../share/brightfold"), so an installed tree may move.
        for (const fs::path& candidate :
             {exe / "content", exe.parent_path() / "content", exe.parent_path().parent_path() / "content",
              (exe / BF_INSTALLED_CONTENT).lexically_normal()})
            if (IsFolder(candidate)) return candidate;
    }
    if (IsFolder(state.fallbackRoot)) return state.fallbackRoot;
    note = "No content folder found: set BF_CONTENT or pass the content folder";
    return {};
}

// The caller holds state.mutex.
void ResetResolved(RootState& state) { state.resolved.reset(); }

}  // namespace

void Resources::SetRoot(fs::path root) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.explicitRoot = std::move(root);
    ResetResolved(state);
}

void Resources::SetFallbackRoot(fs::path root) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.fallbackRoot = std::move(root);
    ResetResolved(state);
}

fs::path Resources::Root() {
    auto& state = State();
    std::string note;
    fs::path root;
    {
        std::lock_guard lock(state.mutex);
        if (state.resolved) return *state.resolved;
        root = SearchRoot(state, note);
        // Stored under the same lock as the search, so threads arriving together search once.
        state.resolved = root;
    }
    // Logged outside the lock: a log listener may load resources itself.
    if (!note.empty()) {
        if (root.empty()) Log::Error("{}", note);
        else Log::Warning("{}", note);
    }
    if (!root.empty()) Log::Info("Content folder: {}", root.string());
    return root;
}

// Works on the text alone. Only a whole segment equal to ".." is refused: "Data/../x" fails at its
// second segment, while "a..b" passes.
bool Resources::IsSafePath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return false;
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    // With "<=" an empty last segment is still a valid substr start. For "ab", end is 2 and start
    // becomes 3, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// The checked path under the root, or empty (the refusal logged).
fs::path Under(std::string_view path, const char* what) {
    if (!Resources::IsSafePath(path)) {
        Log::Error("{} \"{}\" refused: resource paths are relative and stay inside the content folder", what, path);
        return {};
    }
    fs::path root = Resources::Root();
    if (root.empty()) return {};
    return root / fs::path(std::string(path));
}

}  // namespace

fs::path Resources::Resolve(std::string_view path) {
    if (path.empty()) return {};
    fs::path base = Under(path, "Resource path");
    if (base.empty()) return {};
    if (IsFile(base)) return base;
    for (const char* ext : kExtensions) {
        fs::path candidate = base;
        // Appends to the file name, where "/=" would add a path segment; "a.b" becomes "a.b.json".
        candidate += ext;
        if (IsFile(candidate)) return candidate;
    }
    return {};
}

bool Resources::Exists(std::string_view path) { return !Resolve(path).empty(); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
    fs::path file = Resolve(path);
    if (file.empty()) {
        // Under has already logged an unsafe path, so only the others are reported here.
        if (IsSafePath(path)) ReportFault(path, "", "not found in the content folder " + Root().string());
        return std::nullopt;
    }
    FileRead read = ReadRegularFile(file, kMaxFileBytes);
    if (!read.Ok()) {
        ReportFault(FileOf(path), "", "could not be read: " + read.why);
        return std::nullopt;
    }
    if (read.bytes.starts_with("\xEF\xBB\xBF")) read.bytes.erase(0, 3);
    // The move is needed because bytes is a member of a local, which a plain return would copy.
    return std::move(read.bytes);
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    std::string error;
    auto json = ParseJson(*text, &error);
    if (!json) ReportFault(FileOf(path), "", "is not valid JSON: " + error);
    return json;
}

std::string Resources::FileOf(std::string_view path) {
    const fs::path file = Resolve(path), root = Root();
    if (file.empty() || root.empty()) return std::string(path);
    return file.lexically_relative(root).generic_string();
}

void Resources::ReportFault(std::string_view file, std::string_view path, std::string_view message) {
    Log::Error(FaultText(file, path, message));
}

std::string Resources::FaultText(std::string_view file, std::string_view path, std::string_view message) {
    if (path.empty()) return fmt::format("{}: {}", file, message);
    return fmt::format("{}: {}: {}", file, path, message);
}

std::vector<std::string> Resources::List(std::string_view folder) {
    fs::path dir = folder.empty() ? Root() : Under(folder, "Resource folder");
    if (dir.empty()) return {};
    std::set<std::string> names;
    std::error_code ec;
    // An error while opening or stepping ends the loop without throwing, and the names gathered so
    // far are returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        if (!IsFile(it->path())) continue;
        // Drops the last extension only, so "a.b.json" is listed as "a.b", which Resolve can find
        // again.
        names.insert(it->path().stem().string());
    }
    return {names.begin(), names.end()};
}

}  // namespace bf
