#pragma once
// What the web view may load. The message handler cannot tell who sent a
// command, so the only page that may ever run in the window is the app's own.
#include <string_view>

namespace terravo {

enum class NavigationDecision {
    Allow,
    Refuse,
    // Refused inside the app, but the address goes to the system browser.
    OpenInBrowser,
};

bool isAppAddress(std::string_view uri);
bool isWebAddress(std::string_view uri);  // exactly "http://" or "https://" at the start

// A navigation of the main frame or of any subframe.
NavigationDecision decideNavigation(std::string_view uri);
// A request for a new window (window.open, target=_blank).
NavigationDecision decideNewWindow(std::string_view uri);

}  // namespace terravo
