/*
 * Turns each analytics call into one line of JSON and gets those lines into a file that is
 * replaced once it grows too large. Each logging method builds its parameters as object text and
 * hands them to Record, which queues the line in m_Unwritten, keeps a copy in m_Recent and leaves
 * the writing to Flush. Flush opens the file on first need, appends the whole batch and rotates
 * afterwards. Failures are logged, and since a logged error can come back as a new record, state
 * is changed before the log call. The dependency check, installation id and push token answer
 * later through the main thread dispatcher.
 */
#include "platform/services/analytics_platform.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <system_error>

#include "platform/render/display.h"
#include "platform/runtime/app_info.h"
#include "platform/runtime/log.h"
#include "platform/services/main_thread.h"
#include "platform/storage/files.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"

namespace bf {
namespace {

// The parameters as an object's text, written straight (a turn logs several events): a name given
// twice keeps its first place and takes its last value, as the object would.
std::string ParametersText(const std::vector<AnalyticsParameter>& parameters) {
    std::string out = "{";
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& name = parameters[i].name;
        // Skips a name already written at an earlier position. With a=1, b=2, a=3 the third entry
        // is dropped here, and the first one has already picked up the value 3, giving
        // {"a":3,"b":2}.
        if (std::any_of(parameters.begin(), parameters.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const AnalyticsParameter& p) { return p.name == name; }))
            continue;
        const AnalyticsParameter* last = &parameters[i];
        for (size_t j = i + 1; j < parameters.size(); ++j)
            if (parameters[j].name == name) last = &parameters[j];
        // Anything beyond the opening brace means a pair has been written, so a comma is due.
        if (out.size() > 1) out += ',';
        AppendJsonString(out, name);
        out += ':';
        std::visit(
            [&](const auto& v) {
                // The variant's whole numbers are long long, which can be a different type from
                // std::int64_t (on 64-bit Linux that one is long), hence the explicit conversion.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) AppendJsonString(out, v);
                else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, long long>) AppendJsonNumber(out, std::int64_t{v});
                else AppendJsonNumber(out, v);
            },
            last->value);
    }
    out += '}';
    return out;
}

// Anything but an object becomes "{}", because RecordLine pastes this text in as the value of
// "parameters".
std::string ParametersText(const Json& parameters) { return parameters.is_object() ? DumpJson(parameters) : "{}"; }

// Accepts just the form NewToken makes: 32 lowercase hex digits. Uppercase digits or a trailing
// carriage return fail, and the id is then made anew.
bool IsHexToken(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Each digit carries 4 random bits, 128 in all. The remainder by 16 does not favour any digit,
// since 16 divides the 32-bit range evenly.
std::string NewToken() {
    std::random_device device;
    std::string token;
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) token += digits[device() % 16];
    return token;
}

// Returns the stored id, or stores a new one and returns that. A file that reads well but holds no
// proper token falls through both error checks and is replaced without a message.
std::optional<std::string> LoadOrMakeInstallationId() {
    const auto path = UserDataDir() / AnalyticsPlatform::kInstallationIdFile;
    const FileRead read = ReadRegularFile(path, AnalyticsPlatform::kMaxInstallationIdBytes);
    if (read.Ok()) {
        // Without a line break, find gives npos and substr takes the whole text.
        const std::string token = read.bytes.substr(0, read.bytes.find('\n'));
        if (IsHexToken(token)) return token;
    }
    if (read.error == FileError::PermissionDenied) {
        // Someone else's file, not ours to replace.
        Log::Error("Analytics: the installation id {} {}; none is used", path.string(), read.why);
        return std::nullopt;
    }
    if (!read.Ok() && !read.Missing())
        Log::Warning("Analytics: the installation id {} {}; a new one replaces it", path.string(), read.why);
    const std::string token = NewToken();
    static std::uint64_t generation = 0;
    if (const std::string failure = WriteAtomically(path, token + "\n", ++generation); !failure.empty()) {
        Log::Error("Analytics: cannot store the installation id: {}", failure);
        // An id that could not be stored is not handed out, because the next call would make a
        // different one.
        return std::nullopt;
    }
    return token;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new status is not handled.
    return "UnavailableOther";
}

// The runtime stores a service only after its constructor returns. Nothing called from here may
// reach Instance(), which would not find this object and would begin building another.
AnalyticsPlatform::AnalyticsPlatform() : m_Path(UserDataDir() / kFileName) {
    // One write a frame, however many records the frame made.
    Runtime::Current().AddPhaseHook(FramePhase::Draw, this, [this] { Flush(); });
    Display::OnFocus().Subscribe(this, [this](bool focus) {
        if (!focus) Flush();
    });
}

AnalyticsPlatform::~AnalyticsPlatform() {
    // Writes the last records while the members are still alive. The hook and the subscription
    // both capture this, so they have to go before the object does.
    Flush();
    Display::OnFocus().UnsubscribeAll(this);
    if (Runtime::HasCurrent()) Runtime::Current().RemovePhaseHooks(this);
}

AnalyticsPlatform& AnalyticsPlatform::Instance() { return Runtime::Current().Service<AnalyticsPlatform>(); }

void AnalyticsPlatform::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Both settings are read at the call, so changing them during the delay does not alter the
    // answer.
    const bool available = Settings::GetBool("analyticsAvailable", true);
    const double delay = Settings::GetNumber("analyticsReadyDelay", 0.25);
    const auto status = available ? DependencyStatus::Available : DependencyStatus::UnavailableDisabled;
    MainThreadDispatcher::Instance().PostAfter(delay, [done = std::move(done), status] {
        if (done) done(status);
    });
}

void AnalyticsPlatform::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    Record("event", name, ParametersText(parameters));
}

void AnalyticsPlatform::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
    // The braced name and value pair makes a JSON object with one key, so the Json overload of
    // ParametersText applies.
    Record("screen_view", screenName, ParametersText(Json{{"screen_class", screenClass}}));
}

void AnalyticsPlatform::SetUserProperty(std::string_view name, std::string_view value) {
    Record("user_property", name, ParametersText(Json{{"value", value}}));
}

void AnalyticsPlatform::SetCustomKey(std::string_view key, std::string_view value) {
    Record("custom_key", key, ParametersText(Json{{"value", value}}));
}

void AnalyticsPlatform::LogBreadcrumb(std::string_view message) {
    // Breadcrumbs share the fixed name "log"; the text itself goes into the parameters. The kind
    // makes Record flush at once.
    Record("breadcrumb", "log", ParametersText(Json{{"message", message}}));
}

void AnalyticsPlatform::RecordException(std::string_view type, std::string_view message) {
    Record("exception", type, ParametersText(Json{{"message", message}}));
}

void AnalyticsPlatform::TrackAttribution(std::string_view name,
                                         const std::vector<std::pair<std::string, std::string>>& parameters) {
    Json params = Json::object();
    // A repeated key overwrites the earlier value but keeps its place, the same rule LogEvent's
    // parameters follow.
    for (const auto& [key, value] : parameters) params[key] = value;
    Record("attribution", name, ParametersText(params));
}

void AnalyticsPlatform::GetInstallationIdAsync(std::function<void(std::optional<std::string>)> done) {
    // The file is read or written inside the posted call, not in the caller's. An empty callback
    // still gets the id created.
    MainThreadDispatcher::Instance().Post([done = std::move(done)] {
        auto id = LoadOrMakeInstallationId();
        if (done) done(std::move(id));
    });
}

void AnalyticsPlatform::RegisterForPush() {
    MainThreadDispatcher::Instance().Post([this] {
        // The token is derived from the installation id, so it stays the same for as long as that
        // file does. Without a stored id, no subscriber is called.
        if (auto id = LoadOrMakeInstallationId()) {
            if (!tokenReceived.Empty()) tokenReceived.Invoke("local-push-" + *id);
        }
    });
}

void AnalyticsPlatform::DeliverPushMessage(PushMessage message) {
    if (!messageReceived.Empty()) messageReceived.Invoke(message);
}

std::string AnalyticsPlatform::Timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds. Two readings could straddle a second and
    // pair the old second with the new milliseconds. 1714555800250 ms since the epoch gives 250
    // here and 2024-05-01T09:30:00 above, so the line carries 2024-05-01T09:30:00.250Z.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The date and time of day change once a second; a frame may record several lines.
    thread_local std::time_t cachedSecond = -1;
    // Per thread like cachedSecond, so the two stay in step without a lock.
    thread_local char cached[48];
    if (seconds != cachedSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        std::snprintf(cached, sizeof cached, "%04d-%02d-%02dT%02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        cachedSecond = seconds;
    }
    char text[64];
    // Padding to three digits keeps the length fixed: 7 ms is written as .007.
    std::snprintf(text, sizeof text, "%s.%03dZ", cached, static_cast<int>(millis));
    return text;
}

std::string AnalyticsPlatform::RecordLine(std::string_view timestamp, std::string_view kind, std::string_view name,
                                          std::string_view parametersText) {
    std::string line;
    // Only a starting size; escaping can lengthen the texts, and the string then grows.
    line.reserve(96 + kind.size() + name.size() + parametersText.size());
    line += "{\"timestamp\":";
    AppendJsonString(line, timestamp);
    // As a vendor's SDK stamps every event: the file outlives an update, and a fault is read
    // against the version that met it.
    line += ",\"app_version\":";
    AppendJsonString(line, AppInfo::Version());
    line += ",\"kind\":";
    AppendJsonString(line, kind);
    line += ",\"name\":";
    AppendJsonString(line, name);
    line += ",\"parameters\":";
    // Appended as it is, without escaping, so the caller must pass the text of a complete JSON
    // object. Other text would break the line, and Recent() parses these lines again.
    line += parametersText;
    line += '}';
    return line;
}

const std::deque<Json>& AnalyticsPlatform::Recent() const {
    // Parsed when asked (the runner's dump, tests): recording keeps only the lines.
    if (m_RecentParsedAt != m_Count) {
        m_RecentParsed.clear();
        for (const std::string& line : m_Recent) m_RecentParsed.push_back(Json::parse(line));
        m_RecentParsedAt = m_Count;
    }
    return m_RecentParsed;
}

bool AnalyticsPlatform::OpenFile() {
    if (m_OpenTried) return m_File.IsOpen();
    // Set before anything can fail: an error logged below may lead back here through Flush, and
    // that call must just report the file as closed.
    m_OpenTried = true;
    std::error_code ec;
    // On failure file_size returns the largest possible value, which would pass the size test, so
    // ec has to be checked after it. RotateFile leaves the new file open, and the block below then
    // has nothing to do.
    if (std::filesystem::is_regular_file(m_Path, ec) && std::filesystem::file_size(m_Path, ec) > kRotateBytes && !ec) RotateFile();
    if (!m_File.IsOpen()) {
        if (const std::string why = m_File.Open(m_Path); !why.empty()) {
            Log::Error("Analytics: {} {}; events are kept in memory only", m_Path.string(), why);
            return false;
        }
    }
    // Earlier runs may have left lines in the file, so counting starts from its real size.
    m_FileBytes = std::filesystem::file_size(m_Path, ec);
    if (ec) m_FileBytes = 0;
    return true;
}

void AnalyticsPlatform::RotateFile() {
    // Closed before the rename, so that later lines go to a newly opened file and not on into the
    // one moved away.
    m_File.Close();
    auto old = m_Path;
    old.replace_filename(kOldFileName);
    std::error_code ec;
    std::filesystem::rename(m_Path, old, ec);
    if (ec) Log::Warning("Analytics: cannot rotate {}: {}", m_Path.string(), ec.message());
    if (const std::string why = m_File.Open(m_Path); !why.empty())
        Log::Error("Analytics: {} {}; events are kept in memory only", m_Path.string(), why);
    m_FileBytes = 0;
}

void AnalyticsPlatform::Flush() {
    if (m_Unwritten.empty()) return;
    // Taken first: an error logged below comes back here as an exception record.
    std::string lines;
    lines.swap(m_Unwritten);
    // The batch is already out of m_Unwritten, so when the file cannot be opened these lines are
    // dropped and the buffer does not grow frame after frame.
    if (m_WriteFailed || !OpenFile() || !m_File.IsOpen()) return;
    if (const std::string why = m_File.Append(lines); !why.empty()) {
        // Set before logging, so the record that the error may produce is kept in m_Recent but no
        // longer queued for the file.
        m_WriteFailed = true;
        Log::Error("Analytics: {} {}; events are kept in memory only", m_Path.string(), why);
        return;
    }
    m_FileBytes += lines.size();
    // Checked after the append, so a batch is not split between files and the old one may pass the
    // limit by up to one batch. From 4194300 bytes, a batch of 100 gives 4194400, above 4194304,
    // and the file rotates.
    if (m_FileBytes > kRotateBytes) RotateFile();
}

void AnalyticsPlatform::Record(std::string_view kind, std::string_view name, std::string parametersText) {
    std::string line = RecordLine(Timestamp(), kind, name, parametersText);
    if (!m_WriteFailed) {
        m_Unwritten += line;
        m_Unwritten += '\n';
    }
    // Moved only after the line was copied into m_Unwritten. This copy is kept even when writing
    // has failed.
    m_Recent.push_back(std::move(line));
    if (m_Recent.size() > kRecentCount) m_Recent.pop_front();
    ++m_Count;
    // A crash must not lose the breadcrumbs and errors before it.
    if (kind == "breadcrumb" || kind == "exception") Flush();
}

void Attribution::SendEvent(std::string_view name) { AnalyticsPlatform::Instance().TrackAttribution(name, {}); }

void Attribution::SendEvent(std::string_view name, std::string paramName, std::string value) {
    // The inner braces form one key and value pair, the outer ones the list holding it.
    AnalyticsPlatform::Instance().TrackAttribution(name, {{std::move(paramName), std::move(value)}});
}

void Attribution::SendEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters) {
    AnalyticsPlatform::Instance().TrackAttribution(name, parameters);
}

}  // namespace bf
