#pragma once
// The frame treatment of the undecorated main window on Windows before build
// 22000: the composition frame over the whole window, no thin border, and a
// subclass procedure for resize bands, the maximised size and the cursor
// (decisions in lib/window_frame.hpp). Compiled on Windows only.
#ifdef _WIN32
#include "lib/windows_version.hpp"

namespace terravo {

// `window` is the main window's HWND. Applied once and never undone.
void applyFrameTreatment(void* window);

// The last step of set-up: the treatment only where `version` needs it.
// Returns whether it was applied.
bool applyFrameTreatmentIfNeeded(void* window, WindowsVersion version);

}  // namespace terravo
#endif
