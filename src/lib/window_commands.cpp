#include "lib/window_commands.hpp"

#include <functional>

#include "lib/permissions.hpp"

namespace terravo {
namespace {

using Op = std::function<CommandResult(WindowControl&, const std::string& cmd, const Json& args)>;

CommandResult done() { return Json(nullptr); }

Result<int> intArg(const std::string& cmd, const Json& args, const char* key) {
    if (!args.is_object() || !args.contains(key)) return fail(argumentError(cmd, key, "missing required key"));
    const Json& v = args[key];
    if (!v.is_number_integer()) return fail(argumentError(cmd, key, "expected an integer"));
    return static_cast<int>(v.get<long long>());
}

Result<bool> boolArg(const std::string& cmd, const Json& args, const char* key) {
    if (!args.is_object() || !args.contains(key)) return fail(argumentError(cmd, key, "missing required key"));
    if (!args[key].is_boolean()) return fail(argumentError(cmd, key, "expected a boolean"));
    return args[key].get<bool>();
}

Result<std::string> textArg(const std::string& cmd, const Json& args, const char* key) {
    if (!args.is_object() || !args.contains(key)) return fail(argumentError(cmd, key, "missing required key"));
    if (!args[key].is_string()) return fail(argumentError(cmd, key, "expected a string"));
    return args[key].get<std::string>();
}

// Size and position may come flat ({width, height}) or nested ({value: {width, height}}).
const Json& payloadOf(const Json& args) {
    if (args.is_object() && args.contains("value") && args["value"].is_object()) return args["value"];
    return args;
}

template <class F>
Op simple(F f) {
    return [f](WindowControl& w, const std::string&, const Json&) -> CommandResult {
        f(w);
        return done();
    };
}

const std::map<std::string, Op, std::less<>>& operations() {
    static const std::map<std::string, Op, std::less<>> ops = {
        {"show", simple([](WindowControl& w) { w.show(); })},
        {"hide", simple([](WindowControl& w) { w.hide(); })},
        {"close", simple([](WindowControl& w) { w.close(); })},
        {"center", simple([](WindowControl& w) { w.center(); })},
        {"maximize", simple([](WindowControl& w) { w.maximize(); })},
        {"unmaximize", simple([](WindowControl& w) { w.unmaximize(); })},
        {"minimize", simple([](WindowControl& w) { w.minimize(); })},
        {"internal_toggle_maximize", simple([](WindowControl& w) { w.toggleMaximize(); })},
        {"set_focus", simple([](WindowControl& w) { w.setFocus(); })},
        {"start_dragging",
         [](WindowControl& w, const std::string&, const Json&) -> CommandResult {
             auto r = w.startDragging();
             if (!r) return fail(r.error());
             return done();
         }},
        {"set_fullscreen",
         [](WindowControl& w, const std::string& cmd, const Json& args) -> CommandResult {
             auto v = boolArg(cmd, args, "value");
             if (!v) return fail(v.error());
             w.setFullscreen(v.value());
             return done();
         }},
        {"set_decorations",
         [](WindowControl& w, const std::string& cmd, const Json& args) -> CommandResult {
             auto v = boolArg(cmd, args, "value");
             if (!v) return fail(v.error());
             w.setDecorations(v.value());
             return done();
         }},
        {"set_title",
         [](WindowControl& w, const std::string& cmd, const Json& args) -> CommandResult {
             auto v = textArg(cmd, args, "value");
             if (!v) return fail(v.error());
             w.setTitle(v.value());
             return done();
         }},
        {"set_position",
         [](WindowControl& w, const std::string& cmd, const Json& args) -> CommandResult {
             const Json& p = payloadOf(args);
             auto x = intArg(cmd, p, "x");
             if (!x) return fail(x.error());
             auto y = intArg(cmd, p, "y");
             if (!y) return fail(y.error());
             w.setPosition(x.value(), y.value());
             return done();
         }},
        {"set_size",
         [](WindowControl& w, const std::string& cmd, const Json& args) -> CommandResult {
             const Json& p = payloadOf(args);
             auto width = intArg(cmd, p, "width");
             if (!width) return fail(width.error());
             auto height = intArg(cmd, p, "height");
             if (!height) return fail(height.error());
             w.setSize(width.value(), height.value());
             return done();
         }},
    };
    return ops;
}

}  // namespace

void registerWindowCommands(CommandRouter& router, WindowControl& window) {
    auto add = [&](const std::string& op, Op handler, bool isQuery) {
        const std::string cmd = "plugin:window|" + op;
        router.add(cmd, [&window, cmd, op, handler, isQuery](const Json& args) -> CommandResult {
            // The label names the window; the page of "main" has no business with others.
            std::string label = "main";
            if (args.is_object() && args.contains("label")) {
                if (!args["label"].is_string()) return fail(argumentError(cmd, "label", "expected a string"));
                label = args["label"].get<std::string>();
            }
            if (!window.hasWindow(label)) return fail("window not found: " + label);
            if (!windowOperationAllowed(label, op))
                return fail(cmd + " not allowed on window \"" + label + "\": this operation is not permitted");
            if (isQuery) return window.query(op);
            return handler(window, cmd, args);
        });
    };
    for (const auto& [op, handler] : operations()) add(op, handler, false);
    for (std::string_view q : windowQueries()) add(std::string(q), nullptr, true);
}

}  // namespace terravo
