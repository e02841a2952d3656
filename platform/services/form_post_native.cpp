// The desktop's form post: libcurl on a worker thread.
#include "platform/services/form_post.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace bf {
namespace {

// libcurl takes a return value other than the byte count as a write error and ends the transfer.
// Without a callback it would print the body to standard output.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// Whether the headers of the last answer came to their end: a connection that breaks off after
// "200 OK" is no answer, though libcurl reports the status it read. Each status line (a redirect,
// a "100 Continue") starts a new answer.
size_t WatchHeaders(char* line, size_t size, size_t count, void* ended) {
    // libcurl does not end the header line with a zero byte, so the length has to come from size *
    // count.
    const std::string_view text(line, size * count);
    if (text.starts_with("HTTP/")) *static_cast<bool*>(ended) = false;
    else if (text == "\r\n" || text == "\n") *static_cast<bool*>(ended) = true;
    return size * count;
}

// Blocks its thread until the request ends or times out. A failed result can still carry the HTTP
// status that was read.
FormPostResult Post(const std::string& url, const std::string& body, long timeoutSeconds) {
    FormPostResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not start";
        return result;
    }
    char curlError[CURL_ERROR_SIZE] = {0};
    // The whole form goes at once, without waiting for a "100 Continue" first.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Without this, libcurl would repeat the request as a GET after a 301, 302 or 303 and the form
    // would be lost.
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, CURL_REDIR_POST_ALL);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Keeps libcurl from using signals for its timeouts, which does not work with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    // libcurl keeps this pointer and does not copy the bytes, so body must stay alive until the
    // transfer is over.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    bool headersEnded = false;
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WatchHeaders);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headersEnded);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brightfold/1.0");
    const CURLcode code = curl_easy_perform(curl);
    // The status has to be read before cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    // The first failure found gives the message: transport, then cut-off headers, then status. The
    // buffer starts zeroed, so an empty one means libcurl wrote no detail and the general text is
    // used.
    if (code != CURLE_OK) result.error = curlError[0] ? curlError : curl_easy_strerror(code);
    else if (!headersEnded)
        result.error = "the answer broke off before its headers ended (HTTP " + std::to_string(result.status) + ")";
    else if (result.status < 200 || result.status >= 300) result.error = "the server answered HTTP " + std::to_string(result.status);
    else result.ok = true;
    return result;
}

}  // namespace

void FormPost::Transfer(const std::string& url, std::string body, long timeoutSeconds,
                        std::function<void(FormPostResult)> answer) {
    static std::once_flag curlReady;
    // Runs on the caller's thread before the first worker starts, so no request can begin ahead of
    // the global setup.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    try {
        // The detached thread outlives this call, so it owns copies of everything. answer is
        // copied, not moved, because the catch below still needs it; there it runs on the caller's
        // thread.
        std::thread([url, body = std::move(body), timeoutSeconds, answer] { answer(Post(url, body, timeoutSeconds)); }).detach();
    } catch (const std::system_error& e) {
        answer(FormPostResult{false, 0, std::string("cannot start the request: ") + e.what()});
    }
}

}  // namespace bf
