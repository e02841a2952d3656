/*
 * Turns the recorded analytics file, which holds one JSON object per line, into a plain-text
 * report. The file is read whole, and each non-empty line either becomes a row or is counted as
 * skipped. The tables are printed only after the last line is read, because the record total and
 * the column widths depend on all the rows. The same pass tallies each kind and name pair, and
 * those tallies become a second table ordered by frequency.
 */
#include "platform/services/analytics_viewer.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/services/analytics_platform.h"
#include "platform/storage/json_mapper.h"

namespace bf {
namespace {

struct Row {
    std::string timestamp, kind, name, details;
};

// The separator goes in only when text already holds a field, so the first one has no leading
// comma. Strings are written bare and other values as JSON.
void AppendField(std::string& text, const std::string& key, const Json& value) {
    if (!text.empty()) text += ", ";
    text += key + "=" + (value.is_string() ? value.get<std::string>() : DumpJson(value));
}

// Everything a record holds besides its time, kind and name, whole: a crash report's message
// carries the profile and the stack trace, which are what it is read for.
std::string DetailText(const Json& record) {
    std::string text;
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it.key() == "timestamp" || it.key() == "app_version" || it.key() == "kind" || it.key() == "name") continue;
        // An object of parameters is flattened one level, so {"parameters":{"level":3}} prints
        // level=3 beside the record's own fields. Parameters of another type print whole under
        // their own key.
        if (it.key() == "parameters" && it->is_object()) {
            for (auto p = it->begin(); p != it->end(); ++p) AppendField(text, p.key(), *p);
        } else {
            AppendField(text, it.key(), *it);
        }
    }
    return text;
}

// The text's later lines start under the column it begins in.
std::string Indented(const std::string& text, size_t column) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += std::string(column, ' ');
    }
    return out;
}

// Widths count bytes. Text at or over the width comes back unchanged, which also keeps the
// unsigned subtraction from wrapping around.
std::string Pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

int RunAnalyticsViewer(const std::filesystem::path& userDataDir) {
    return RunAnalyticsViewer(userDataDir, std::cout, std::cerr);
}

int RunAnalyticsViewer(const std::filesystem::path& userDataDir, std::ostream& out, std::ostream& err) {
    const auto path = userDataDir / AnalyticsPlatform::kFileName;
    const FileRead read = ReadRegularFile(path, AnalyticsPlatform::kMaxFileBytes);
    // Handled ahead of other read failures, so a folder with no recording yet ends with 0 and a
    // message on out, not on err.
    if (read.Missing()) {
        out << "No analytics recorded yet: " << path.string() << " does not exist.\n";
        return 0;
    }
    if (!read.Ok()) {
        err << "brightfold: " << path.string() << " " << read.why << "\n";
        return 1;
    }
    std::istringstream in(read.bytes);

    std::vector<Row> rows;
    std::map<std::pair<std::string, std::string>, int> counts;
    int skipped = 0, firstSkipped = 0, lineNo = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline removes only the "\n", so a file with Windows line ends leaves a "\r" here.
        // Blank lines are passed over without counting as skipped, but they still advance lineNo.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto json = ParseJson(line);
        // The tests run left to right: the line must have parsed to an object before its keys are
        // looked up, and contains guards each lookup by [].
        const bool ok = json && json->is_object() && json->contains("kind") && (*json)["kind"].is_string() &&
                        json->contains("name") && (*json)["name"].is_string();
        if (!ok) {
            // The old value is compared, so only the first bad line stores its number.
            if (skipped++ == 0) firstSkipped = lineNo;
            continue;
        }
        Row row;
        row.kind = (*json)["kind"].get<std::string>();
        row.name = (*json)["name"].get<std::string>();
        // The timestamp is optional: without a string there, the row stays and its time column is
        // blank.
        if (auto t = json->find("timestamp"); t != json->end() && t->is_string()) row.timestamp = t->get<std::string>();
        row.details = DetailText(*json);
        ++counts[{row.kind, row.name}];
        rows.push_back(std::move(row));
    }

    out << "Analytics recorded in " << path.string() << ": " << rows.size() << (rows.size() == 1 ? " record" : " records")
        << "\n";
    if (skipped > 0)
        out << "Skipped " << skipped << (skipped == 1 ? " line that is" : " lines that are")
            << " not an analytics record (first at line " << firstSkipped << ").\n";
    if (rows.empty()) return 0;

    // The starting widths are the lengths of the headings, so a column is never narrower than its
    // title.
    size_t wTime = 9, wKind = 4, wName = 4;
    for (const auto& r : rows) {
        wTime = std::max(wTime, r.timestamp.size());
        wKind = std::max(wKind, r.kind.size());
        wName = std::max(wName, r.name.size());
    }
    out << "\n" << Pad("TIMESTAMP", wTime) << "  " << Pad("KIND", wKind) << "  " << Pad("NAME", wName) << "  DETAILS\n";
    // The 6 is the three two-space gaps between columns: with the smallest widths, details start
    // at 9 + 4 + 4 + 6 = 23.
    const size_t detailColumn = wTime + wKind + wName + 6;
    for (const auto& r : rows)
        out << Pad(r.timestamp, wTime) << "  " << Pad(r.kind, wKind) << "  " << Pad(r.name, wName) << "  "
            << Indented(r.details, detailColumn) << "\n";

    std::vector<std::tuple<int, std::string, std::string>> sorted;
    for (const auto& [key, count] : counts) sorted.emplace_back(count, key.first, key.second);
    // Highest count first; equal counts fall back to kind and then name, which makes the order the
    // same on every run.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
        return std::tie(std::get<1>(a), std::get<2>(a)) < std::tie(std::get<1>(b), std::get<2>(b));
    });
    out << "\nCOUNT  " << Pad("KIND", wKind) << "  NAME\n";
    for (const auto& [count, kind, name] : sorted) {
        std::string c = std::to_string(count);
        // Counts are right-aligned under the five letters of COUNT: 12 gets three spaces. The size
        // test keeps 5 - c.size() from wrapping for six digits or more.
        out << std::string(c.size() < 5 ? 5 - c.size() : 0, ' ') << c << "  " << Pad(kind, wKind) << "  " << name << "\n";
    }
    return 0;
}

}  // namespace bf
