/*
 * Builds the parts every web-view backend shares with the page: the bootstrap script, the answer
 * to one command message, and the headers of bundled resources. answerCommandMessage checks the
 * sender, parses and checks the message, traces the name, dispatches through the router and
 * serialises the result. contentTypeFor feeds resourceHeaders. No state is kept between calls.
 */
#include "webview/page_protocol.hpp"

#include <array>

#include "lib/navigation_policy.hpp"

namespace terravo {

// An inbox the page already has is reused, so events queued before this runs are kept. deliver
// hands a batch to sink once one is attached and otherwise appends it to queue. Dumping with the
// replace handler turns invalid UTF-8 in config into replacement characters instead of throwing.
std::string pageBootstrapScript(const Json& config) {
    return "(function(){var g=window.__TERRAVO__||{queue:[],sink:null,deliver:function(b){"
           "if(g.sink)g.sink(b);else g.queue=g.queue.concat(b);}};"
           "g.config=" +
           config.dump(-1, ' ', false, Json::error_handler_t::replace) + ";window.__TERRAVO__=g;})();";
}

Result<std::string> answerCommandMessage(const CommandRouter& router, std::string_view sender,
                                         const std::optional<std::string>& message, std::ostream* trace) {
    // The channel says nothing about the sender beyond the page it came from.
    if (!isAppAddress(sender)) return fail(std::string(kForeignSender));
    // Parsing with exceptions off gives a discarded value on bad JSON, and nullopt gives null.
    // Both fail the object check below, so the page only ever sees the malformed-message text,
    // never a parse error.
    const Json request = message ? Json::parse(*message, nullptr, false) : Json();
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string())
        return fail(std::string(kMalformedMessage));
    const std::string cmd = request["cmd"].get<std::string>();
    // Absent args become an empty object; args that are present are passed on whatever their JSON
    // type, and the command checks them.
    const Json args = request.contains("args") ? request["args"] : Json::object();
    // Only the name is written, and before dispatch, so a command that fails or never returns
    // still shows in the trace.
    if (trace) *trace << "[Host] command " << cmd << std::endl;
    CommandResult result = router.dispatch(cmd, args);
    if (!result) return fail(result.error());
    // Answered as JSON text, parsed by the page's adapter: a string crosses the
    // process boundary far cheaper than the object it describes.
    return result.value().dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string_view contentTypeFor(std::string_view file) {
    struct Type {
        std::string_view ending, type;
    };
    // Checked in order and the first ending that matches wins. For example, "tiles/0.pbf" gives
    // protobuf, while "APP.JS" matches nothing because ends_with is case-sensitive and so falls
    // through to octet-stream.
    static constexpr std::array<Type, 13> kTypes = {{
        {".html", "text/html; charset=utf-8"},
        // Module scripts and module workers are refused under any other type.
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".woff2", "font/woff2"},
        {".wasm", "application/wasm"},
        {".pbf", "application/x-protobuf"},
    }};
    for (const Type& t : kTypes)
        if (file.ends_with(t.ending)) return t.type;
    return "application/octet-stream";
}

std::vector<std::pair<std::string, std::string>> resourceHeaders(std::string_view file,
                                                                 std::string_view contentSecurityPolicy) {
    std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", std::string(contentTypeFor(file))}};
    // An empty policy adds no header at all rather than an empty one.
    if (!contentSecurityPolicy.empty()) headers.emplace_back("Content-Security-Policy", contentSecurityPolicy);
    headers.emplace_back("X-Content-Type-Options", "nosniff");
    return headers;
}

}  // namespace terravo
