/*
 * Serves named values that a JSON document at a URL can change, with defaults beneath them. Fetch
 * starts one job, read at once for a file and otherwise handed to StartTransfer; Poll, hooked into
 * the input phase, collects the result and tells the waiting callbacks. A fetched document stays
 * apart until Activate makes it the active set and stores it for the next run, so a fetch alone
 * changes no value in use. GetValue looks in the active set first, then in the defaults.
 */
#include "platform/services/remote_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/runtime/log.h"
#include "platform/services/remote_job.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings.h"

namespace bf {

namespace {

// The override lives outside the service object, so it outlasts any one runtime's RemoteValues.
// Empty means none is set.
std::string& UrlOverride() {
    static std::string url;
    return url;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool HasScheme(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("file://");
}

bool IsScalar(const Json& v) { return v.is_string() || v.is_number() || v.is_boolean(); }

// The path of a file:// URL ("file:///a%20b.json", "file://localhost/a.json"), or nothing.
std::optional<std::string> FilePathOf(std::string_view url) {
    std::string_view rest = url.substr(7);
    // Ten characters are matched but nine removed: the slash has to stay as the start of the path.
    if (Lower(rest.substr(0, 10)) == "localhost/") rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // "%20" becomes the single byte 0x20 and `i` skips its two digits. A percent sign without
        // two hex digits after it is kept as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

}  // namespace

double RemoteValue::DoubleValue() const {
    if (m_Value.is_number()) return m_Value.get<double>();
    if (m_Value.is_boolean()) return m_Value.get<bool>() ? 1 : 0;
    if (m_Value.is_string()) {
        const auto& s = m_Value.get_ref<const std::string&>();
        double d = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // The whole text must be a number: "1.5" gives 1.5, while "1.5x" and an empty text fall
        // through to 0.
        if (ec == std::errc() && end == s.data() + s.size()) return d;
    }
    return 0;
}

// Text counts as true only when it is one of the listed words, in any case; a number is true when
// it is not zero. So the number 2 is true and the text "2" is false.
bool RemoteValue::BooleanValue() const {
    if (m_Value.is_boolean()) return m_Value.get<bool>();
    if (m_Value.is_number()) return m_Value.get<double>() != 0;
    if (m_Value.is_string()) {
        const std::string s = Lower(m_Value.get_ref<const std::string&>());
        return s == "1" || s == "true" || s == "t" || s == "yes" || s == "y" || s == "on";
    }
    return false;
}

std::string RemoteValue::StringValue() const {
    if (m_Value.is_string()) return m_Value.get<std::string>();
    if (m_Value.is_boolean()) return m_Value.get<bool>() ? "true" : "false";
    // Integers do not go through double, which would lose digits above 2^53, as in
    // 9007199254740993.
    if (m_Value.is_number_integer()) return DumpJson(m_Value);
    if (m_Value.is_number()) return FormatDouble(m_Value.get<double>());
    return "";
}

RemoteValues::RemoteValues() {
    Runtime::Current().AddPhaseHook(FramePhase::Input, this, [this] { Poll(); });
    // The values the last run activated stay in force until this run's fetch is activated.
    const std::string stored = PlayerPrefs::GetString(kStoredKey, "");
    if (stored.empty()) return;
    std::string error;
    if (auto values = ParseDocument(stored, &error)) m_Active = std::move(*values);
    else Log::Warning("Remote config: the values kept from the last run are not used: {}", error);
}

RemoteValues::~RemoteValues() {
    // The hook captured `this`, so it has to go before the object does, or a later frame would
    // poll a destroyed service.
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
    // The worker owns its job and ends on its own; the exit never waits for a slow network.
    if (m_Job) m_Job->abort = true;
}

RemoteValues& RemoteValues::Instance() { return Runtime::Current().Service<RemoteValues>(); }

// The path is made absolute because FilePathOf accepts only one that starts with a slash. Escaping
// works byte by byte, the high half first: a space, 0x20, becomes "%20", which FilePathOf turns
// back.
std::string RemoteValues::FileUrl(const std::filesystem::path& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    const std::string text = (ec ? path : absolute).generic_string();
    std::string url = "file://";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// An empty URL clears the override, so Url() falls back to the setting and then to the bundled
// file. A refused one leaves the earlier override in place.
bool RemoteValues::SetUrl(const std::string& url, std::string* error) {
    if (url.empty() || HasScheme(url)) {
        UrlOverride() = url;
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(url, ec)) {
        UrlOverride() = FileUrl(url);
        return true;
    }
    if (error) *error = "the remote config must be an http://, https:// or file:// URL or an existing file: " + url;
    return false;
}

std::string RemoteValues::Url() {
    if (!UrlOverride().empty()) return UrlOverride();
    std::string configured = Settings::GetString("remoteConfigUrl", "");
    if (!configured.empty()) return configured;
    const auto bundled = Resources::Resolve(kBundledFile);
    return bundled.empty() ? std::string() : FileUrl(bundled);
}

// Replaces all earlier defaults, even when `object` is not an object, which leaves none. A nested
// value or null is skipped here, whereas ParseDocument refuses the whole document for one.
void RemoteValues::SetDefaults(const Json& object) {
    m_Defaults = Json::object();
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (IsScalar(*it)) m_Defaults[it.key()] = *it;
}

std::optional<Json> RemoteValues::ParseDocument(std::string_view text, std::string* error) {
    std::string parseError;
    auto json = ParseJson(text, &parseError);
    if (!json) {
        if (error) *error = "not JSON (" + parseError + ")";
        return std::nullopt;
    }
    if (!json->is_object()) {
        if (error) *error = "not a JSON object of values";
        return std::nullopt;
    }
    if (json->size() > kMaxKeys) {
        if (error) *error = std::to_string(json->size()) + " values, more than the " + std::to_string(kMaxKeys) + " allowed";
        return std::nullopt;
    }
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (!IsScalar(*it)) {
            if (error) *error = "the value of \"" + it.key() + "\" is not text, a number or true/false";
            return std::nullopt;
        }
    }
    return json;
}

void RemoteValues::ReadFileJob(Job& job) {
    // Read here rather than by the transfer, which would wait forever on a pipe nobody writes.
    const auto path = FilePathOf(job.url);
    if (!path) {
        job.error = "a file URL must name an absolute path";
        return;
    }
    FileRead read = ReadRegularFile(*path, kMaxBytes);
    if (read.Missing()) job.error = *path + " does not exist";
    else if (!read.Ok()) job.error = *path + " " + read.why;
    else if (auto values = ParseDocument(read.bytes, &job.error)) job.values = std::move(*values), job.ok = true;
}

void RemoteValues::Fetch(std::function<void(bool)> done) {
    // Queued before the check for a running job, so a call made during a fetch joins it and gets
    // the same result instead of starting another.
    if (done) m_Waiting.push_back(std::move(done));
    if (m_Job) return;
    ++m_Fetches;
    auto job = std::make_shared<Job>();
    job->url = Url();
    job->timeoutSeconds = std::clamp<long>(static_cast<long>(Settings::GetNumber("remoteConfigTimeout", 10)), 1, 120);
    m_LastUrl = job->url;
    m_Job = job;
    if (m_FixedDelay) job->due = Time::RealTime() + *m_FixedDelay;
    if (job->url.empty()) {
        job->error = std::string("no URL: the content folder has no ") + kBundledFile;
        // Finishing the job here only marks it done. Poll reports it like any other, so early
        // failures and file reads also reach the callbacks through the one path.
        job->Finish();
        return;
    }
    if (!HasScheme(job->url)) {
        job->error = "not an http://, https:// or file:// URL";
        job->Finish();
        return;
    }
    if (Lower(job->url.substr(0, 7)) == "file://") {
        // A regular file only, so reading it here never blocks the frame.
        ReadFileJob(*job);
        job->Finish();
        return;
    }
    StartTransfer(job);
}

void RemoteValues::Poll() {
    if (!m_Job) return;
    if (m_FixedDelay) {
        // With a fixed delay the answer is held back until `due` even when it came sooner, and
        // waited for when it is late, so it lands in the first poll at or after that time.
        if (Time::RealTime() < m_Job->due) return;
        // Bounded by the fetch's own timeout; a file is read at once.
        m_Job->done.wait(false);
    } else if (!m_Job->done.load()) {
        return;
    }
    // The job and the callback list are both taken out of the members before any callback runs. A
    // callback can then call Fetch again: it starts a new job and adds to a fresh list, not to the
    // one being walked.
    auto job = std::move(m_Job);
    m_Job.reset();
    if (job->ok) {
        m_Fetched = std::move(job->values);
        m_LastError.clear();
        Log::Info("Remote config: fetched {} values from {}", m_Fetched->size(), job->url);
    } else {
        ++m_Failures;
        // Cleaned to valid UTF-8 because DumpState puts this text into JSON unchanged.
        m_LastError = ValidUtf8(job->error);
        Log::Warning("Remote config: fetch from {} failed: {}; the previous values stay", job->url.empty() ? "(none)" : job->url,
                     m_LastError);
    }
    auto waiting = std::move(m_Waiting);
    m_Waiting.clear();
    for (auto& w : waiting) w(job->ok);
}

// The new document replaces the active set as a whole, so a key it no longer has falls back to its
// default. False when nothing was fetched since the last activation.
bool RemoteValues::Activate() {
    if (!m_Fetched) return false;
    m_Active = std::move(*m_Fetched);
    m_Fetched.reset();
    PlayerPrefs::SetString(kStoredKey, DumpJson(m_Active));
    PlayerPrefs::Save();
    return true;
}

RemoteValue RemoteValues::GetValue(std::string_view key) const {
    if (auto it = m_Active.find(key); it != m_Active.end()) return {*it, RemoteValue::Source::Remote};
    if (auto it = m_Defaults.find(key); it != m_Defaults.end()) return {*it, RemoteValue::Source::Default};
    return {};
}

bool RemoteValues::SetActiveValues(const Json& object, std::string* error) {
    if (!object.is_object()) {
        if (error) *error = "remote values must be a JSON object";
        return false;
    }
    // Every value is checked before the first is written, so a refused object changes nothing. The
    // accepted ones are merged over the active set and, unlike those from Activate, are not stored
    // for the next run.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!IsScalar(*it)) {
            if (error) *error = "the value of \"" + it.key() + "\" is not text, a number or true/false";
            return false;
        }
    }
    for (auto it = object.begin(); it != object.end(); ++it) m_Active[it.key()] = *it;
    return true;
}

Json RemoteValues::DumpState() const {
    Json out = Json::object();
    // Before the first fetch this shows the URL that a fetch would use now.
    out["url"] = ValidUtf8(m_LastUrl.empty() ? Url() : m_LastUrl);
    out["fetches"] = m_Fetches;
    out["failures"] = m_Failures;
    out["inFlight"] = FetchInFlight();
    out["lastError"] = m_LastError;
    out["active"] = m_Active;
    out["defaults"] = m_Defaults;
    return out;
}

}  // namespace bf
