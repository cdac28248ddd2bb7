#pragma once
// The application's build-time configuration: compiled in, never read from disk.
#include <string_view>

namespace terravo::app {

inline constexpr std::string_view kProductName = "Terravo";
inline constexpr std::string_view kVersion = "1.0.0";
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

}  // namespace terravo::app
