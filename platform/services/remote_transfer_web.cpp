// The browser's transfer: emscripten_fetch on the page's event loop (the answer arrives between
// frames, on the main thread).
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/services/remote_job.h"

namespace bf {
namespace {

std::shared_ptr<RemoteValues::Job>* JobOf(emscripten_fetch_t* fetch) {
    return static_cast<std::shared_ptr<RemoteValues::Job>*>(fetch->userData);
}

void Done(emscripten_fetch_t* fetch) {
    auto* holder = JobOf(fetch);
    RemoteValues::Job& job = **holder;
    if (job.abort) {
        // The service is gone; only the job is left to free.
    } else if (fetch->status == 0) {
        job.error = "the browser could not fetch it (offline, or refused by the page's origin rules)";
    } else if (fetch->numBytes > RemoteValues::kMaxBytes) {
        job.error = "the document is larger than " + std::to_string(RemoteValues::kMaxBytes) + " bytes";
    } else {
        job.TakeHttpAnswer(fetch->status, std::string_view(fetch->data, static_cast<std::size_t>(fetch->numBytes)));
    }
    job.Finish();
    delete holder;
    emscripten_fetch_close(fetch);
}

}  // namespace

void RemoteValues::StartTransfer(std::shared_ptr<Job> job) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(job->timeoutSeconds * 1000);
    attr.onsuccess = Done;
    attr.onerror = Done;
    attr.userData = new std::shared_ptr<Job>(job);
    emscripten_fetch(&attr, job->url.c_str());
}

}  // namespace bf
