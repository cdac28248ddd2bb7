#pragma once
// Decisions that depend on the Windows version, as plain functions so they can
// be tested anywhere; the _WIN32 glue only reads the version and acts on them.

namespace terravo {

struct WindowsVersion {
    unsigned major = 0;
    unsigned build = 0;
};

struct WebviewEnvironmentPlan {
    // Look for a private "webview2" runtime beside the executable.
    bool lookForPrivateRuntime = false;
    // Ask the web view for software rendering.
    bool softwareRendering = false;
};

WebviewEnvironmentPlan planWebviewEnvironment(WindowsVersion v);

// Windows before build 22000 draws no usable frame for an undecorated window.
bool needsFrameTreatment(WindowsVersion v);

inline constexpr const char* kSoftwareRenderingArguments = "--ignore-gpu-blocklist --use-gl=swiftshader";

}  // namespace terravo
