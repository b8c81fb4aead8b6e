/*
 * Runs each GET on a detached thread and brings the outcome back through a State shared by that
 * thread and the WebRequest. The worker fills in the status and error under the mutex, then sets
 * `done`. The getters test `done` first and report 0 or an empty string until it is set, so
 * polling never waits for the transfer.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace ik {

struct WebRequest::State {
    std::atomic<bool> done{false};
    std::mutex mutex;  // guards the two fields below until `done` is set
    long status = 0;
    std::string error;
};

namespace {

// Returning the full byte count tells libcurl the data was taken; a different count would abort
// the transfer with a write error.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl's global set-up is not thread-safe: it runs once, on the thread of the first request.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Run(const std::shared_ptr<WebRequest::State>& state, const std::string& url, long timeoutMilliseconds) {
    long status = 0;
    std::string error;
    if (CURL* curl = curl_easy_init()) {
        char buffer[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Keeps libcurl from using signals for its timeouts, which would not suit a process with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMilliseconds);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        const CURLcode code = curl_easy_perform(curl);
        // An HTTP error page still counts as a completed transfer: a 404 gives status 404 and an
        // empty error.
        if (code == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        } else {
            error = buffer[0] ? buffer : curl_easy_strerror(code);
        }
        curl_easy_cleanup(curl);
    } else {
        error = "the transfer library could not start";
    }
    std::lock_guard lock(state->mutex);
    state->status = status;
    state->error = std::move(error);
    // Set last, with release order: a reader whose acquire load sees true also sees both fields
    // written.
    state->done.store(true, std::memory_order_release);
}

}  // namespace

std::shared_ptr<const WebRequest> WebRequest::Get(const std::string& url, long timeoutMilliseconds) {
    InitialiseCurl();
    auto state = std::make_shared<State>();
    // The thread owns a share of the state, so a request whose asker is gone still ends cleanly.
    std::thread([state, url, timeoutMilliseconds] { Run(state, url, timeoutMilliseconds); }).detach();
    return std::make_shared<const WebRequest>(state);
}

bool WebRequest::isDone() const { return _state->done.load(std::memory_order_acquire); }

long WebRequest::status() const {
    if (!isDone()) return 0;
    std::lock_guard lock(_state->mutex);
    return _state->status;
}

std::string WebRequest::error() const {
    if (!isDone()) return {};
    std::lock_guard lock(_state->mutex);
    return _state->error;
}

}  // namespace ik
