/*
 * Collects host events from any thread under one mutex; the UI thread drains them, and
 * buildDeliveryBatch turns them into one JSON text for the page.
 */
#include "lib/event_queue.hpp"

#include <nlohmann/json.hpp>

namespace terravo {

bool EventQueue::push(std::string name, std::string payloadJson) {
    std::lock_guard lock(mutex_);
    const bool wasEmpty = pending_.empty();
    pending_.push_back({std::move(name), std::move(payloadJson)});
    // Only the first push after a drain returns true, so one scheduled drain carries everything
    // queued until it runs.
    return wasEmpty;
}

std::vector<QueuedEvent> EventQueue::drain() {
    std::lock_guard lock(mutex_);
    std::vector<QueuedEvent> out;
    out.swap(pending_);
    return out;
}

std::string buildDeliveryBatch(const std::vector<QueuedEvent>& batch) {
    size_t size = 2;
    // Six bytes per event are the two brackets, the two quotes, the inner comma and the separating
    // comma; escaped names can still grow past this.
    for (const auto& e : batch) size += e.name.size() + e.payloadJson.size() + 6;
    std::string js;
    js.reserve(size);
    js += '[';
    bool first = true;
    for (const auto& e : batch) {
        if (!first) js += ',';
        first = false;
        js += '[';
        js += nlohmann::json(e.name).dump();  // names are quoted like any text
        js += ',';
        js += e.payloadJson;  // already valid JSON
        js += ']';
    }
    js += ']';
    return js;
}

}  // namespace terravo
