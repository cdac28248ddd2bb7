#pragma once
// Windows start-up steps before the web view exists: read the real version and
// set the web view's environment from it. Thin glue over the tested rules in
// lib/windows_version.hpp and lib/folders.hpp; compiled on Windows only.
#ifdef _WIN32
#include "lib/windows_version.hpp"

namespace terravo {

WindowsVersion readWindowsVersion();
void prepareWebviewEnvironment();

}  // namespace terravo
#endif
