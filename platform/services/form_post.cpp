#include "platform/services/form_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/services/main_thread.h"

namespace bf {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

void AppendEncoded(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

bool HttpUrl(const std::string& url) {
    auto starts = [&](const char* scheme) { return curl_strnequal(url.c_str(), scheme, std::char_traits<char>::length(scheme)); };
    return starts("http://") || starts("https://");
}

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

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
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, CURL_REDIR_POST_ALL);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brightfold/1.0");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) result.error = curlError[0] ? curlError : curl_easy_strerror(code);
    else if (result.status < 200 || result.status >= 300) result.error = "the server answered HTTP " + std::to_string(result.status);
    else result.ok = true;
    return result;
}

}  // namespace

std::string FormPost::Encode(const Fields& fields) {
    std::string out;
    for (const auto& [id, value] : fields) {
        if (!out.empty()) out += '&';
        AppendEncoded(out, id);
        out += '=';
        AppendEncoded(out, value);
    }
    return out;
}

void FormPost::Send(const std::string& url, const Fields& fields, long timeoutSeconds,
                    std::function<void(const FormPostResult&)> done) {
    auto queue = MainThreadDispatcher::Instance().SharedQueue();
    auto answer = [queue, done = std::move(done)](FormPostResult result) {
        queue->Post([done, result = std::move(result)] { done(result); });
    };
    if (!HttpUrl(url)) {
        answer(FormPostResult{false, 0, url.empty() ? "no form address is set" : "'" + url + "' is not an http:// or https:// address"});
        return;
    }
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    try {
        std::thread([url, body = Encode(fields), timeoutSeconds, answer] { answer(Post(url, body, timeoutSeconds)); }).detach();
    } catch (const std::system_error& e) {
        answer(FormPostResult{false, 0, std::string("cannot start the request: ") + e.what()});
    }
}

}  // namespace bf
