// Command messages as the page could send them, through the whole command
// table: every row's argument decoder and handler, with the recording library
// in place of a device and a window that does nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <cmath>

#include "lib/app_config.hpp"
#include "lib/device_commands.hpp"
#include "lib/open_url_command.hpp"
#include "lib/window_commands.hpp"
#include "recording_library/recording_library.hpp"
#include "webview/page_protocol.hpp"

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
        registerOpenUrlCommand(made, [](const std::string&) { return Result<void>{}; });
        registerDeviceCommands(made);
        return made;
    }();
    return r;
}

bool onEarth(const Json& lat, const Json& lng) {
    const double a = lat.get<double>(), b = lng.get<double>();
    return std::isfinite(a) && std::isfinite(b) && a >= -90 && a <= 90 && b >= -180 && b <= 180;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    recording::reset();
    const std::string message(reinterpret_cast<const char*>(data), size);
    // Answered as JSON text or an error text, never left without an answer.
    static const std::string page = std::string(app::kOrigin) + "/index.html";
    (void)answerCommandMessage(router(), page, message);
    // Every text the library handed out went back to it, once.
    if (recording::outstandingTexts() != 0 || recording::badFrees() != 0) std::abort();
    // No position off the globe reached the library.
    for (const recording::Call& call : recording::calls()) {
        const auto& a = call.args;
        if (call.function == "SetLocation" && !onEarth(a[0], a[1])) std::abort();
        if ((call.function == "SetLocationAsync" || call.function == "SetLocationForDevice") && !onEarth(a[1], a[2]))
            std::abort();
    }
    return 0;
}
