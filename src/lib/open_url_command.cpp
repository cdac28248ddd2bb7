/*
 * Registers the "open_external_url" command, which checks that its one text argument is an http(s)
 * address and passes it to the injected browser hand-off.
 */
#include "lib/open_url_command.hpp"

#include <array>

#include "lib/command_args.hpp"

namespace terravo {

void registerOpenUrlCommand(CommandRouter& router, OpenExternalUrl openUrl) {
    static constexpr std::string_view kName = "open_external_url";
    static constexpr std::array<ArgSpec, 1> kArgs = {{{"url", ArgType::Text}}};
    router.add(std::string(kName), [openUrl = std::move(openUrl)](const Json& args) -> CommandResult {
        auto decoded = decodeArguments(kName, kArgs, args);
        if (!decoded) return fail(decoded.error());
        const std::string& url = decoded.value().text(0);
        // Compared on bytes: "HTTPS://" and every other scheme are refused.
        if (!url.starts_with("https://") && !url.starts_with("http://")) return fail(std::string(kOnlyHttpUrls));
        // A missing hand-off is an error the page sees, not a crash.
        if (!openUrl) return fail("No browser hand-off is available");
        if (Result<void> handedOff = openUrl(url); !handedOff) return fail(handedOff.error());
        // Success answers with JSON null; a failed hand-off passes on its own error text.
        return Json(nullptr);
    });
}

}  // namespace terravo
