/*
 * Encodes the form fields and hands the request to the platform's Transfer. Each outcome, a
 * refused address included, goes through the same wrapper, which posts `done` to the main thread's
 * queue instead of calling it directly.
 */
#include "platform/services/form_post.h"

#include <cctype>
#include <memory>
#include <string_view>

#include "platform/services/main_thread.h"

namespace bf {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// Works on bytes, so "A&B é" in UTF-8 becomes "A%26B+%C3%A9". The bytes must be unsigned, or c >>
// 4 could be a negative index into kHex.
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
    // Only the URL's letters are lowered, so the scheme passed in must be lower case already.
    auto starts = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

std::string FormPost::Encode(const Fields& fields) {
    std::string out;
    for (const auto& [id, value] : fields) {
        // Every field adds at least "=", so an empty string here means the first field.
        if (!out.empty()) out += '&';
        AppendEncoded(out, id);
        out += '=';
        AppendEncoded(out, value);
    }
    return out;
}

void FormPost::Send(const std::string& url, const Fields& fields, long timeoutSeconds,
                    std::function<void(const FormPostResult&)> done) {
    // The queue is fetched on the calling thread and carried in the closure, so a worker that
    // answers need not look up the dispatcher.
    auto queue = MainThreadDispatcher::Instance().SharedQueue();
    auto answer = [queue, done = std::move(done)](FormPostResult result) {
        queue->Post([done, result = std::move(result)] { done(result); });
    };
    if (!HttpUrl(url)) {
        answer(FormPostResult{false, 0, url.empty() ? "no form address is set" : "'" + url + "' is not an http:// or https:// address"});
        return;
    }
    Transfer(url, Encode(fields), timeoutSeconds, answer);
}

}  // namespace bf
