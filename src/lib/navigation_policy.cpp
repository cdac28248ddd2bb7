#include "lib/navigation_policy.hpp"

#include "lib/app_config.hpp"

namespace terravo {

bool isAppAddress(std::string_view uri) {
    // "terravo://localhost" followed by the end, a path, a query or a fragment;
    // "terravo://localhost.evil" must not pass.
    if (!uri.starts_with(app::kOrigin)) return false;
    auto rest = uri.substr(app::kOrigin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool isWebAddress(std::string_view uri) { return uri.starts_with("https://") || uri.starts_with("http://"); }

NavigationDecision decideNavigation(std::string_view uri) {
    if (isAppAddress(uri)) return NavigationDecision::Allow;
    // Blank and srcdoc frames inherit the creator's origin: only the app's own script can make them.
    if (uri == "about:blank" || uri == "about:srcdoc") return NavigationDecision::Allow;
    // Downloads of data the page made itself (GPX export) are blob: addresses of the app's origin.
    if (uri.starts_with("blob:") && isAppAddress(uri.substr(5))) return NavigationDecision::Allow;
    return NavigationDecision::Refuse;
}

NavigationDecision decideNewWindow(std::string_view uri) {
    return isWebAddress(uri) ? NavigationDecision::OpenInBrowser : NavigationDecision::Refuse;
}

}  // namespace terravo
