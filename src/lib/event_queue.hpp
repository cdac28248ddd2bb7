#pragma once
// Host events on their way to the page. `push` is safe from any thread: the
// payload is serialised by the caller at once, and the UI thread drains
// everything queued so far into one page call, in push order.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace terravo {

struct QueuedEvent {
    std::string name;
    std::string payloadJson;
};

class EventQueue {
public:
    // True when the queue was empty: the caller must schedule one drain.
    bool push(std::string name, std::string payloadJson);
    std::vector<QueuedEvent> drain();

private:
    std::mutex mutex_;
    std::vector<QueuedEvent> pending_;
};

// The page-side call that delivers a batch: window.__TERRAVO__.deliver([[name, payload], ...]).
std::string buildDeliveryScript(const std::vector<QueuedEvent>& batch);

}  // namespace terravo
