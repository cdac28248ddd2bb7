// Command messages as the page could send them, through the whole command
// table: every row's argument decoder and handler, with the recording library
// in place of a device and a window that does nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lib/device_commands.hpp"
#include "lib/window_commands.hpp"
#include "recording_library/recording_library.hpp"

using namespace terravo;

namespace {

struct NullWindow : WindowControl {
    bool hasWindow(const std::string& label) const override { return label == "main"; }
    void show() override {}
    void hide() override {}
    void close() override {}
    void center() override {}
    void maximize() override {}
    void unmaximize() override {}
    void minimize() override {}
    void toggleMaximize() override {}
    void setFocus() override {}
    void setFullscreen(bool) override {}
    void setPosition(int, int) override {}
    void setSize(int, int) override {}
    void setTitle(const std::string&) override {}
    void setDecorations(bool) override {}
    Result<void> startDragging() override { return {}; }
    Json query(const std::string&) const override { return nullptr; }
};

CommandRouter& router() {
    static NullWindow window;
    static CommandRouter r = [] {
        CommandRouter made;
        registerWindowCommands(made, window);
        registerDeviceCommands(made, [](const std::string&) { return Result<void>{}; });
        return made;
    }();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    recording::reset();
    Json request = Json::parse(data, data + size, nullptr, false);
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) return 0;
    const Json args = request.contains("args") ? request["args"] : Json::object();
    CommandResult result = router().dispatch(request["cmd"].get<std::string>(), args);
    // Every answer must reach the page as JSON text.
    if (result) (void)result.value().dump(-1, ' ', false, Json::error_handler_t::replace);
    // Every text the library handed out went back to it, once.
    if (recording::outstandingTexts() != 0 || recording::badFrees() != 0) std::abort();
    return 0;
}
