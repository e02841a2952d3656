// An HTML form post (application/x-www-form-urlencoded) made on a worker thread with libcurl (in
// the browser with emscripten_fetch, on the page's event loop); the answer comes back on the main
// thread, so a slow or dead endpoint never stalls a frame.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bf {

struct FormPostResult {
    bool ok = false;    // the endpoint answered with a 2xx status, in a whole answer
    long status = 0;    // the HTTP status, 0 when no answer came
    std::string error;  // why it failed, for a person to read
};

class FormPost {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // "id=value&id=value": every byte but the unreserved ones percent-encoded, blanks as "+".
    static std::string Encode(const Fields& fields);
    // Posts the fields to an http:// or https:// URL; `done` runs on the main thread of the
    // current runtime once the request has finished (or failed, or timed out).
    static void Send(const std::string& url, const Fields& fields, long timeoutSeconds,
                     std::function<void(const FormPostResult&)> done);

private:
    // The platform's request (form_post_native.cpp, _web.cpp); `answer` may run on any thread.
    static void Transfer(const std::string& url, std::string body, long timeoutSeconds,
                         std::function<void(FormPostResult)> answer);
};

}  // namespace bf
