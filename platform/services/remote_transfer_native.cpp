// The desktop's transfer: libcurl on a worker thread that never holds up the exit.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/services/remote_job.h"

namespace bf {
namespace {

struct Body {
    std::string text;
    bool tooLarge = false;
};

// The limit is tested before the copy, so the text never grows past kMaxBytes; a body of exactly
// that size still passes.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    if (body->text.size() + n > RemoteValues::kMaxBytes) {
        body->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    body->text.append(data, n);
    return n;
}

// A non-zero return makes libcurl end the transfer, which is how `abort`, set by ~RemoteValues,
// reaches the worker.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Called before the first worker exists, so libcurl's global setup does not race with a transfer.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void RunCurl(RemoteValues::Job& job) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        job.error = "libcurl could not start";
        return;
    }
    Body body;
    char curlError[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Keeps libcurl from using signals for its timeouts; they act on the whole process, not just
    // on this thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.timeoutSeconds);
    // Covers the whole transfer, connecting included, so a Poll waiting on `done` gets its answer.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job.abort);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brightfold/1.0");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // Size comes first: refusing a chunk also yields a write error, whose general text would hide
    // the cause. A 404 still ends as CURLE_OK and is turned down by TakeHttpAnswer.
    if (body.tooLarge) job.error = "the document is larger than " + std::to_string(RemoteValues::kMaxBytes) + " bytes";
    else if (code != CURLE_OK) job.error = curlError[0] ? curlError : curl_easy_strerror(code);
    else job.TakeHttpAnswer(status, body.text);
}

}  // namespace

// The thread holds its own shared_ptr, so the job outlives a RemoteValues destroyed in the
// meantime.
void RemoteValues::StartTransfer(std::shared_ptr<Job> job) {
    InitCurlOnce();
    try {
        std::thread([job] {
            RunCurl(*job);
            job->Finish();
        }).detach();
    } catch (const std::system_error& e) {
        // Without Finish here the fetch would stay in flight for good and later calls would only
        // queue behind it.
        job->error = std::string("cannot start the fetch thread: ") + e.what();
        job->Finish();
    }
}

}  // namespace bf
