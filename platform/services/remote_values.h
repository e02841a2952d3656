// Remote values: fetched from a configured URL (http and https with libcurl on the desktop,
// emscripten_fetch in the browser; a file read directly), activated on request, read with
// defaults. On the desktop the fetch runs on a worker thread that never holds up the exit; in the
// browser it runs on the page's own event loop. Its result is picked up on the main thread by a
// frame hook. A failed
// or malformed fetch changes nothing and is logged. The document is one JSON object of keys to
// text, numbers or true/false. The last activated values are kept in the preferences, so a new
// run reads them (as fetched) until its own fetch has arrived.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/storage/json_mapper.h"

namespace bf {

class RemoteValue {
public:
    enum class Source { Static, Default, Remote };

    RemoteValue() = default;
    RemoteValue(Json value, Source source) : m_Value(std::move(value)), m_Source(source) {}

    // Text that is a number reads as it; true is 1. Anything else is 0.
    double DoubleValue() const;
    // true, or text "1", "true", "t", "yes", "y", "on" (any case), or a number other than 0.
    bool BooleanValue() const;
    std::string StringValue() const;
    Source GetSource() const { return m_Source; }

private:
    Json m_Value;
    Source m_Source = Source::Static;
};

class RemoteValues : public RuntimeService {
public:
    static constexpr const char* kBundledFile = "RemoteConfig.json";
    static constexpr std::size_t kMaxBytes = 1u << 20;
    // Far more than the game reads; a document with more is refused whole.
    static constexpr std::size_t kMaxKeys = 1024;
    static constexpr const char* kStoredKey = "REMOTE_CONFIG_VALUES";

    RemoteValues();
    ~RemoteValues() override;  // aborts a running fetch and lets its thread end on its own

    static RemoteValues& Instance();

    // The process-wide URL (the --remote-config option). Accepts http://, https:// and file://
    // URLs and the path of an existing file; false with *error otherwise. An empty text returns
    // to the default.
    static bool SetUrl(const std::string& url, std::string* error = nullptr);
    // SetUrl's, else the "remoteConfigUrl" setting, else the bundled file as a file:// URL
    // (empty when the content folder has none).
    static std::string Url();
    static std::string FileUrl(const std::filesystem::path& path);

    // Values read when a key has no activated value. Non-scalar entries are skipped.
    void SetDefaults(const Json& object);

    // Starts a fetch of Url() (the cache lifetime is always zero: every fetch goes to the
    // source). `done(ok)` runs on the main thread when it ends; a fetch already running is not
    // started again, its end answers every caller.
    void Fetch(std::function<void(bool ok)> done);
    bool FetchInFlight() const { return m_Job != nullptr; }
    // Runs on the virtual clock (headless runs): every fetch answers exactly `seconds` after it
    // starts, the main thread waiting for the worker then if it must, so a run is the same
    // every time. Without it (the window) a fetch answers as soon as it has arrived.
    void SetFixedAnswerDelay(std::optional<double> seconds) { m_FixedDelay = seconds; }
    std::optional<double> FixedAnswerDelay() const { return m_FixedDelay; }
    // Makes the last fetched values the active ones and keeps them for the next run; false when
    // nothing new was fetched.
    bool Activate();

    RemoteValue GetValue(std::string_view key) const;

    // Values made active at once over the current ones (the runner's "remoteConfig").
    // False with *error when the object holds something other than text, numbers or true/false.
    bool SetActiveValues(const Json& object, std::string* error = nullptr);

    // Checks a fetched document; the values object, or nothing with *error.
    static std::optional<Json> ParseDocument(std::string_view text, std::string* error);

    const Json& ActiveValues() const { return m_Active; }
    Json DumpState() const;

    // Runs the main-thread end of a finished fetch (each frame does this itself).
    void Poll();

    // One fetch (remote_job.h), filled by the platform's transfer.
    struct Job;

private:
    // Reads a file:// URL into the job.
    static void ReadFileJob(Job& job);
    // Starts an http(s) job's transfer the platform's way (remote_transfer_native.cpp, _web.cpp);
    // it ends with Job::Finish, on any thread.
    static void StartTransfer(std::shared_ptr<Job> job);

    Json m_Defaults = Json::object();
    Json m_Active = Json::object();
    std::optional<Json> m_Fetched;
    std::shared_ptr<Job> m_Job;
    std::optional<double> m_FixedDelay;
    std::vector<std::function<void(bool)>> m_Waiting;
    int m_Fetches = 0, m_Failures = 0;
    std::string m_LastUrl, m_LastError;
};

}  // namespace bf
