#pragma once
// Where host events go. `emit` may be called from any thread: implementations
// serialise the payload at once and deliver events to the page on the UI
// thread in the order they were emitted.
#include <string_view>

#include <nlohmann/json.hpp>

namespace terravo {

class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(std::string_view name, const nlohmann::json& payload) = 0;
};

}  // namespace terravo
