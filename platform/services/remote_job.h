// One fetch of the remote values, shared by the main thread and the platform's transfer.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/services/remote_values.h"

namespace bf {

struct RemoteValues::Job {
    std::string url;
    long timeoutSeconds = 10;
    double due = 0;  // on the runtime's clock, when the answer has a fixed time
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    // Written by the transfer before `done`, read by the main thread after it.
    bool ok = false;
    Json values;
    std::string error;

    // Checks what an HTTP transfer brought: the status, then the document.
    void TakeHttpAnswer(long status, std::string_view body) {
        if (status != 0 && (status < 200 || status >= 300)) error = "HTTP status " + std::to_string(status);
        else if (auto document = RemoteValues::ParseDocument(body, &error)) values = std::move(*document), ok = true;
    }
    void Finish() {
        done = true;
        done.notify_all();
    }
};

}  // namespace bf
