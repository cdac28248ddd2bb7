/*
 * Turns a table of window operations into router commands named "plugin:window|<name>", and adds
 * one read-only command per window query. Each handler first resolves the optional label against
 * the backend and the permission table. It then decodes the operation's own arguments, possibly
 * from a nested "value" object, and calls WindowControl. A change that succeeds answers JSON null;
 * a query answers whatever the backend returns. The operation table is a function-local static, so
 * handlers may keep references into its rows.
 */
#include "lib/window_commands.hpp"

#include <array>
#include <functional>
#include <type_traits>
#include <vector>

#include "lib/app_config.hpp"
#include "lib/command_args.hpp"
#include "lib/permissions.hpp"

namespace terravo {
namespace {

// One row of the table: the command suffix, the arguments decoded by position, and the action to
// run with them.
struct WindowOperation {
    std::string_view name;
    std::vector<ArgSpec> args;
    // Size and position may come flat ({width, height}) or nested ({value: {width, height}}).
    bool nestedValue = false;
    // Only startDragging can report a backend failure here; every other row is wrapped by simple
    // and always succeeds.
    std::function<Result<void>(WindowControl&, const CommandArgs&)> run;
};

using A = const CommandArgs&;

// For operations that cannot fail once the arguments are read.
template <class F>
auto simple(F f) {
    // The compile-time branch accepts actions that take the window alone or the window and the
    // decoded arguments.
    return [f](WindowControl& w, A a) -> Result<void> {
        if constexpr (std::is_invocable_v<F, WindowControl&, A>)
            f(w, a);
        else
            f(w);
        return {};
    };
}

// The label is optional, so a call without one targets the main window. Flags and texts are both
// read from the member "value".
constexpr ArgSpec kLabel{"label", ArgType::Text, /*optional=*/true};
constexpr ArgSpec kFlag{"value", ArgType::Bool};
constexpr ArgSpec kText{"value", ArgType::Text};

// Built once on first use and never changed afterwards, so the handlers' captured &op references
// stay valid.
const std::vector<WindowOperation>& operations() {
    static const std::vector<WindowOperation> ops = {
        {"show", {}, false, simple([](WindowControl& w) { w.show(); })},
        {"hide", {}, false, simple([](WindowControl& w) { w.hide(); })},
        {"close", {}, false, simple([](WindowControl& w) { w.close(); })},
        {"center", {}, false, simple([](WindowControl& w) { w.center(); })},
        {"maximize", {}, false, simple([](WindowControl& w) { w.maximize(); })},
        {"unmaximize", {}, false, simple([](WindowControl& w) { w.unmaximize(); })},
        {"minimize", {}, false, simple([](WindowControl& w) { w.minimize(); })},
        {"internal_toggle_maximize", {}, false, simple([](WindowControl& w) { w.toggleMaximize(); })},
        {"set_focus", {}, false, simple([](WindowControl& w) { w.setFocus(); })},
        {"start_dragging", {}, false, [](WindowControl& w, A) { return w.startDragging(); }},
        {"set_fullscreen", {kFlag}, false, simple([](WindowControl& w, A a) { w.setFullscreen(a.flag(0)); })},
        {"set_decorations", {kFlag}, false, simple([](WindowControl& w, A a) { w.setDecorations(a.flag(0)); })},
        {"set_title", {kText}, false, simple([](WindowControl& w, A a) { w.setTitle(a.text(0)); })},
        {"set_position", {{"x", ArgType::Int32}, {"y", ArgType::Int32}}, true,
         simple([](WindowControl& w, A a) { w.setPosition(a.int32(0), a.int32(1)); })},
        {"set_size", {{"width", ArgType::Int32}, {"height", ArgType::Int32}}, true,
         simple([](WindowControl& w, A a) { w.setSize(a.int32(0), a.int32(1)); })},
    };
    return ops;
}

// With nested set, {value: {x: 1, y: 2}} yields the inner object. A flat {x: 1, y: 2}, or a
// "value" that is not an object, leaves args as given.
const Json& payloadOf(const Json& args, bool nested) {
    if (nested && args.is_object() && args.contains("value") && args["value"].is_object()) return args["value"];
    return args;
}

// The label names the window; the page of "main" has no business with others.
Result<std::string> permittedWindow(const std::string& cmd, std::string_view op, const Json& args,
                                    const WindowControl& window) {
    // Only the label is decoded here; the operation's own members are decoded later from the
    // payload.
    auto decoded = decodeArguments(cmd, std::array{kLabel}, args);
    if (!decoded) return fail(decoded.error());
    std::string label = decoded.value().has(0) ? decoded.value().text(0) : std::string(app::kMainWindowLabel);
    // Existence is checked before permission, so an unknown label reports "window not found"
    // rather than a refusal.
    if (!window.hasWindow(label)) return fail("window not found: " + label);
    if (!windowOperationAllowed(label, op)) return fail(windowOperationRefused(cmd, label));
    return label;
}

}  // namespace

std::string windowOperationRefused(std::string_view command, std::string_view label) {
    return std::string(command) + " not allowed on window \"" + std::string(label) +
           "\": this operation is not permitted";
}

void registerWindowCommands(CommandRouter& router, WindowControl& window) {
    for (const WindowOperation& op : operations()) {
        const std::string cmd = "plugin:window|" + std::string(op.name);
        // cmd is captured by value because the loop variable ends with each pass. window is held
        // by reference and must outlive the router's handlers.
        router.add(cmd, [&window, cmd, &op](const Json& args) -> CommandResult {
            if (auto permitted = permittedWindow(cmd, op.name, args, window); !permitted) return fail(permitted.error());
            // The permission check reads label from the top level of args, even when the
            // operation's payload is nested under "value".
            auto decoded = decodeArguments(cmd, op.args, payloadOf(args, op.nestedValue));
            if (!decoded) return fail(decoded.error());
            if (auto done = op.run(window, decoded.value()); !done) return fail(done.error());
            return Json(nullptr);
        });
    }
    // Queries decode nothing beyond the label and pass the backend's JSON back unchanged.
    for (std::string_view query : windowQueries()) {
        const std::string cmd = "plugin:window|" + std::string(query);
        // The query name is copied into an owned string, so the handler does not depend on the
        // storage behind the view.
        router.add(cmd, [&window, cmd, op = std::string(query)](const Json& args) -> CommandResult {
            if (auto permitted = permittedWindow(cmd, op, args, window); !permitted) return fail(permitted.error());
            return window.query(op);
        });
    }
}

}  // namespace terravo
