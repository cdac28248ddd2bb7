#pragma once
// The application's build-time configuration: compiled in, never read from disk.
// The version is the CMake project's; the settings' defaults come from
// default_settings.json, which the UI reads too.
#include <string_view>

#if !defined(TERRAVO_VERSION) || !defined(TERRAVO_DEFAULT_UPDATE_API_URL)
#error "the build defines the version and the default settings (see CMakeLists.txt)"
#endif

namespace terravo::app {

inline constexpr std::string_view kProductName = "Terravo";
inline constexpr std::string_view kVersion = TERRAVO_VERSION;
inline constexpr int kVersionMajor = TERRAVO_VERSION_MAJOR;
inline constexpr int kVersionMinor = TERRAVO_VERSION_MINOR;
inline constexpr int kVersionPatch = TERRAVO_VERSION_PATCH;
inline constexpr std::string_view kIdentifier = "com.pinshift.app";
inline constexpr std::string_view kEntryPage = "index.html";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr int kWindowWidth = 1200;
inline constexpr int kWindowHeight = 700;
// Undecorated windows get resize bands of this width on every edge.
inline constexpr int kResizeBand = 6;

// The page is served from this origin only; everything else is foreign.
inline constexpr std::string_view kScheme = "terravo";
inline constexpr std::string_view kOrigin = "terravo://localhost";

inline constexpr std::string_view kDefaultMapboxApiUrl = TERRAVO_DEFAULT_MAPBOX_API_URL;
inline constexpr std::string_view kDefaultUpdateApiUrl = TERRAVO_DEFAULT_UPDATE_API_URL;
inline constexpr std::string_view kDefaultProductPageUrl = TERRAVO_DEFAULT_PRODUCT_PAGE_URL;
inline constexpr std::string_view kDefaultOpenMapStyleUrl = TERRAVO_DEFAULT_OPEN_MAP_STYLE_URL;

}  // namespace terravo::app
