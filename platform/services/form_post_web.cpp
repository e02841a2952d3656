// The browser's form post: emscripten_fetch, answered between frames on the main thread.
#include "platform/services/form_post.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace bf {
namespace {

// Lives on the heap from Transfer until Done, because the fetch outlasts the call that starts it
// and reads the body from here.
struct Request {
    std::string body;
    std::function<void(FormPostResult)> answer;
};

// Handles both success and failure, and frees the request and the fetch. A status of 0 means no
// HTTP answer came.
void Done(emscripten_fetch_t* fetch) {
    auto* request = static_cast<Request*>(fetch->userData);
    FormPostResult result;
    result.status = fetch->status;
    result.ok = fetch->status >= 200 && fetch->status < 300;
    if (fetch->status == 0) result.error = "the browser could not send it (offline, or refused by the page's origin rules)";
    else if (!result.ok) result.error = "HTTP status " + std::to_string(fetch->status);
    request->answer(std::move(result));
    // Freed only after the answer has been called, since the callback lives inside the request.
    delete request;
    emscripten_fetch_close(fetch);
}

}  // namespace

void FormPost::Transfer(const std::string& url, std::string body, long timeoutSeconds,
                        std::function<void(FormPostResult)> answer) {
    static const char* headers[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    auto* request = new Request{std::move(body), std::move(answer)};
    emscripten_fetch_attr_t attr;
    // Resets the whole structure, so it has to come before the settings below.
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = headers;
    // The fetch is given a pointer, not a copy, so it must point into the heap request.
    attr.requestData = request->body.data();
    attr.requestDataSize = request->body.size();
    // Seconds to milliseconds: 10 becomes 10000.
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds * 1000);
    attr.onsuccess = Done;
    attr.onerror = Done;
    attr.userData = request;
    emscripten_fetch(&attr, url.c_str());
}

}  // namespace bf
