/*
 * Gives the undecorated main window its frame behaviour on Windows. applyFrameTreatment stretches
 * the composition frame over the whole window, drops WS_BORDER, makes Windows recompute the frame
 * and installs frameProc as a subclass. frameProc unpacks the cursor, size and hit-test messages,
 * lets lib/window_frame.hpp decide each one, and turns the answer into a Win32 result. Whatever
 * the rules pass on goes to DefSubclassProc.
 */
#ifdef _WIN32
#include "platform/windows_frame.hpp"

#include <windows.h>
#include <commctrl.h>
#include <dwmapi.h>

#include "lib/window_frame.hpp"

namespace terravo {

namespace {

// Unpacks the message, asks the frame rules, acts on the answer; the rest of
// the chain gets everything the rules pass on.
LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (msg) {
    case WM_SETCURSOR:
        if (frame::wantsArrowCursor(frame::lowWordSigned(lParam))) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            // TRUE stops the default handling from setting its own cursor afterwards.
            return TRUE;
        }
        break;
    case WM_NCCALCSIZE: {
        HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        // Short-circuits so GetMonitorInfoW is never called with a null monitor; the rules get
        // both facts.
        const bool read = monitor && GetMonitorInfoW(monitor, &info);
        switch (frame::decideNcCalcSize(wParam, IsZoomed(hwnd), monitor != nullptr, read)) {
        case frame::NcCalcSize::PassOn:
            break;
        case frame::NcCalcSize::UseWorkArea:
            // The client rectangle becomes the monitor's work area.
            reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] = info.rcWork;
            return 0;
        case frame::NcCalcSize::ReturnZero:
            // Leaves the proposed rectangle as the client area, so no standard frame is drawn.
            return 0;
        }
        break;
    }
    case WM_NCHITTEST: {
        const frame::Point screen = frame::pointFromLParam(lParam);
        POINT p{screen.x, screen.y};
        ScreenToClient(hwnd, &p);
        RECT client{};
        GetClientRect(hwnd, &client);
        if (auto code = frame::resizeHitTest({p.x, p.y}, client.right, client.bottom, IsZoomed(hwnd))) return *code;
        break;
    }
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void applyFrameTreatment(void* window) {
    HWND hwnd = static_cast<HWND>(window);
    const MARGINS wholeWindow{-1, -1, -1, -1};
    DwmExtendFrameIntoClientArea(hwnd, &wholeWindow);
    SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~static_cast<LONG>(WS_BORDER));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    SetWindowSubclass(hwnd, frameProc, 0, 0);
}

bool applyFrameTreatmentIfNeeded(void* window, WindowsVersion version) {
    if (!needsFrameTreatment(version)) return false;
    applyFrameTreatment(window);
    return true;
}

}  // namespace terravo
#endif
