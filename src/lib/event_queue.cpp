#include "lib/event_queue.hpp"

#include <nlohmann/json.hpp>

namespace terravo {

bool EventQueue::push(std::string name, std::string payloadJson) {
    std::lock_guard lock(mutex_);
    const bool wasEmpty = pending_.empty();
    pending_.push_back({std::move(name), std::move(payloadJson)});
    return wasEmpty;
}

std::vector<QueuedEvent> EventQueue::drain() {
    std::lock_guard lock(mutex_);
    std::vector<QueuedEvent> out;
    out.swap(pending_);
    return out;
}

std::string buildDeliveryScript(const std::vector<QueuedEvent>& batch) {
    std::string js = "window.__TERRAVO__&&window.__TERRAVO__.deliver([";
    bool first = true;
    for (const auto& e : batch) {
        if (!first) js += ',';
        first = false;
        js += '[';
        js += nlohmann::json(e.name).dump();  // names are quoted like any text
        js += ',';
        js += e.payloadJson;  // already valid JSON, and JSON is valid script
        js += ']';
    }
    js += "]);";
    return js;
}

}  // namespace terravo
