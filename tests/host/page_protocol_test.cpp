/*
 * Tests the host's side of the page protocol. answerCommandMessage checks the sender, parses the
 * page's JSON message and dispatches it through a CommandRouter. It gives back either the result
 * as JSON text or an error text, and can trace the command name to a stream. The other tests cover
 * the Content-Type chosen per file name, the headers added to every resource, the config script
 * handed to the page, and the diagnostic switches read from the environment.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "webview/host.hpp"
#include "webview/page_protocol.hpp"

using namespace terravo;

namespace {

// The page address that counts as the app's own sender; any other sender, including an empty one,
// gets kForeignSender.
constexpr const char* kPage = "terravo://localhost/index.html";

TEST(PageProtocol, CommandMessagesGetOneAnswerEach) {
    CommandRouter router;
    router.add("echo", [](const Json& args) -> CommandResult { return args; });
    router.add("refuse", [](const Json&) -> CommandResult { return fail("no"); });
    // Each message gets exactly one answer: the command's result on success, or one error text on
    // failure.
    struct Case {
        std::string sender;
        std::optional<std::string> message;
        std::string answer;  // JSON text of the result, or the error text
        bool ok;
    } cases[] = {
        {kPage, R"({"cmd":"echo","args":{"a":[1,"é"]}})", R"({"a":[1,"é"]})", true},
        {kPage, R"({"cmd":"echo"})", "{}", true},
        {kPage, R"({"cmd":"refuse","args":{}})", "no", false},
        {kPage, R"({"cmd":"missing"})", missingCommandError("missing"), false},
        {kPage, std::nullopt, std::string(kMalformedMessage), false},
        {kPage, "not json", std::string(kMalformedMessage), false},
        {kPage, R"({"cmd":7})", std::string(kMalformedMessage), false},
        {kPage, R"(["echo"])", std::string(kMalformedMessage), false},
        {"https://example.org/", R"({"cmd":"echo"})", std::string(kForeignSender), false},
        {"", R"({"cmd":"echo"})", std::string(kForeignSender), false},
    };
    for (const Case& c : cases) {
        // A std::nullopt message stands for a message that was not a string, so the trace prints a
        // placeholder for it.
        SCOPED_TRACE(c.sender + " " + c.message.value_or("(not a string)"));
        auto answer = answerCommandMessage(router, c.sender, c.message);
        ASSERT_EQ(answer.ok(), c.ok);
        // The success flag is asserted first, so the comparison reads the value or the error,
        // whichever the answer actually holds.
        EXPECT_EQ(c.ok ? answer.value() : answer.error(), c.answer);
    }
}

TEST(PageProtocol, TraceNamesTheCommandButNeverItsArguments) {
    CommandRouter router;
    router.add("echo", [](const Json& args) -> CommandResult { return args; });
    std::ostringstream trace;
    // The arguments carry a token; the trace must show only the command name, so the token never
    // reaches the log.
    ASSERT_TRUE(answerCommandMessage(router, kPage, R"({"cmd":"echo","args":{"token":"pk.secret"}})", &trace).ok());
    EXPECT_EQ(trace.str(), "[Host] command echo\n");
}

TEST(PageProtocol, ResourcesCarryTheirTypeThePolicyAndNoSniffing) {
    // ".mjs" is also JavaScript. "app.js.map" takes its type from the last extension only, and
    // gets the octet-stream fallback like a name without any extension.
    const std::map<std::string, std::string> types = {
        {"index.html", "text/html; charset=utf-8"},
        {"assets/app-1a2b.js", "text/javascript; charset=utf-8"},
        {"worker.mjs", "text/javascript; charset=utf-8"},
        {"map/tiles/0.pbf", "application/x-protobuf"},
        {"photo.jpeg", "image/jpeg"},
        {"app.js.map", "application/octet-stream"},
        {"README", "application/octet-stream"},
    };
    for (const auto& [file, type] : types) EXPECT_EQ(contentTypeFor(file), type) << file;

    using Headers = std::vector<std::pair<std::string, std::string>>;
    // Headers come in a fixed order: type, policy, then nosniff.
    EXPECT_EQ(resourceHeaders("a.css", "default-src 'self'"),
              (Headers{{"Content-Type", "text/css; charset=utf-8"},
                       {"Content-Security-Policy", "default-src 'self'"},
                       {"X-Content-Type-Options", "nosniff"}}));
    // An empty policy string leaves the Content-Security-Policy header out, while nosniff is
    // always added.
    EXPECT_EQ(resourceHeaders("a.png", ""),
              (Headers{{"Content-Type", "image/png"}, {"X-Content-Type-Options", "nosniff"}}));
}

TEST(PageProtocol, BootstrapScriptHandsOverTheConfigEvenWithIllFormedText) {
    // The byte 0xFF is not valid UTF-8. The script still carries the config, with that byte
    // replaced by the UTF-8 replacement character EF BF BD instead of failing. The expected text
    // also lists "n" before "settingsFile", the reverse of the order given here.
    const std::string script = pageBootstrapScript({{"settingsFile", "/home/\xFF/settings.json"}, {"n", 1}});
    EXPECT_NE(script.find("g.config={\"n\":1,\"settingsFile\":\"/home/\xEF\xBF\xBD/settings.json\"};"), std::string::npos)
        << script;
}

// The cases show how the switches are read. Without automation, devtools turns on when its
// variable is merely present, even empty, and the console turns on with "1". Command tracing needs
// automation and a non-empty value; with automation and no variables, everything stays off.
TEST(HostDiagnostics, ReadFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        bool automation;
        bool devtools, console, trace;
    } cases[] = {
        {{}, true, false, false, false},
        {{{"TERRAVO_DEVTOOLS", ""}, {"TERRAVO_CONSOLE", "1"}}, false, true, true, false},
        {{{"TERRAVO_TRACE_COMMANDS", "1"}}, false, false, false, false},
        {{{"TERRAVO_TRACE_COMMANDS", "1"}}, true, false, false, true},
        {{{"TERRAVO_TRACE_COMMANDS", ""}}, true, false, false, false},
    };
    for (const Case& c : cases) {
        // The fake lookup gives std::nullopt for names absent from the case's map, so an unset
        // variable differs from one set to "".
        const EnvLookup env = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional(it->second);
        };
        const HostDiagnostics d = diagnosticsFromEnvironment(env, c.automation);
        EXPECT_EQ(d.devtools, c.devtools);
        EXPECT_EQ(d.pageConsole, c.console);
        EXPECT_EQ(d.traceCommands, c.trace);
    }
}

}  // namespace
