#pragma once
// A plain HTTP GET that runs on a thread of its own, so the game thread never waits for the network: the
// game starts it and looks at `isDone` once a frame. Built on libcurl; the body of the answer is dropped.
#include <memory>
#include <string>

namespace ik {

/// One request in flight, shared between the game thread and the request's thread.
class WebRequest {
public:
    /// Starts a GET of `url` that gives up after `timeoutMilliseconds`; returns at once.
    static std::shared_ptr<const WebRequest> Get(const std::string& url, long timeoutMilliseconds = 5000);

    /// Whether the request has finished (an answer came, or it failed).
    bool isDone() const;
    /// The answer's HTTP status; 0 while running or when no answer came.
    long status() const;
    /// The transport error ("" when an answer came).
    std::string error() const;

    struct State;
    explicit WebRequest(std::shared_ptr<State> state) : _state(std::move(state)) {}

private:
    std::shared_ptr<State> _state;
};

}  // namespace ik
