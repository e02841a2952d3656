// Packaged resources by path under the content folder ("Data/LevelStages.json", "ShopData/Bomb").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/storage/json_mapper.h"

namespace bf {

class Resources {
public:
    // The most of one file read whole (a data file, a picture); the largest packaged one is
    // under 0.5 MB. Sounds have a bound of their own (AudioClip::kMaxFileBytes).
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    // An explicit content folder (the --content option). An empty path returns to the search below.
    static void SetRoot(std::filesystem::path root);

    // Last place searched: the app passes the source tree's content folder (a compile definition
    // of its own), so a build run from its build folder still finds the content.
    static void SetFallbackRoot(std::filesystem::path root);

    // The content folder: SetRoot, else $BF_CONTENT, else "content" next to the executable or one
    // or two folders up (a build tree), else the installed content relative to the executable
    // ("../share/brightfold"), else the fallback root. Empty when none of them is a folder.
    static std::filesystem::path Root();

    // The file of a resource path, or empty. The extension may be left out; then .json, .svg,
    // .png, .ogg, .wav and .txt are tried in that order. Absolute paths and ".." segments are
    // refused with an error line: resources never leave the content folder.
    static std::filesystem::path Resolve(std::string_view path);

    static bool Exists(std::string_view path);

    // Whole file as bytes (a leading UTF-8 byte-order mark removed); reports (ReportFault) a file
    // that is missing, no regular file or over kMaxFileBytes.
    static std::optional<std::string> LoadText(std::string_view path);

    // Parsed JSON; a parse error is reported with the line and column.
    static std::optional<Json> LoadJson(std::string_view path);

    // Reads a resource into a record with the mapper; reports what does not fit, at its JSON
    // path, and leaves `out` untouched on any failure.
    template <class T>
    static bool LoadRecord(std::string_view path, T& out) {
        auto json = LoadJson(path);
        if (!json) return false;
        JsonFault fault;
        if (FromJsonValue(*json, out, &fault)) return true;
        ReportFault(FileOf(path), fault.path, fault.message);
        return false;
    }

    // A fault in packaged content, logged as an error line "FILE: PATH: what is wrong" (PATH is the
    // JSON path inside the file, "pieceList[3].pivot"; without one, "FILE: what is wrong"). Every
    // loader and check of content reports this way, so the game and `brightfold --check-content`
    // see the same lines.
    static void ReportFault(std::string_view file, std::string_view path, std::string_view message);
    // The text of that line.
    static std::string FaultText(std::string_view file, std::string_view path, std::string_view message);
    // The file a fault names for a resource path: as found under the content folder, with its
    // extension ("ShopData/31" is "ShopData/31.json"); the path itself when there is none.
    static std::string FileOf(std::string_view path);

    // Sorted names, extension removed, of the files directly in a folder ("" is the root).
    // Hidden files (".gitkeep") are skipped; a name present with two extensions is listed once.
    static std::vector<std::string> List(std::string_view folder);

    // True for a relative path without ".." segments (separators '/' or '\').
    static bool IsSafePath(std::string_view path);
};

}  // namespace bf
