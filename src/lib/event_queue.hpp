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

// A batch as JSON text, [[name, payload], ...]: the page parses it with JSON.parse,
// which is many times faster than compiling the same data as a script literal.
std::string buildDeliveryBatch(const std::vector<QueuedEvent>& batch);

// The page-side function body that hands a parsed batch (argument `batch`) to the inbox.
inline constexpr const char* kDeliveryFunction =
    "const g = window.__TERRAVO__; if (g) g.deliver(JSON.parse(batch));";

}  // namespace terravo
