#pragma once
// Resize bands, maximised size and cursor for the undecorated main window on
// Windows before build 22000, as plain decisions over the values a window
// message carries. The _WIN32 subclass procedure (platform/windows_frame.cpp)
// only unpacks the message, asks these and acts on the answer.
#include <cstdint>
#include <optional>

namespace terravo::frame {

// Hit-test codes, with the values Windows gives them.
enum HitTest : int {
    kClient = 1,
    kCaption = 2,
    kLeft = 10,
    kRight = 11,
    kTop = 12,
    kTopLeft = 13,
    kTopRight = 14,
    kBottom = 15,
    kBottomLeft = 16,
    kBottomRight = 17,
};

struct Point {
    int x = 0;
    int y = 0;
};

// A position in a message's lParam: x in the low word, y in the high word,
// each signed, since screens left of or above the primary one are negative.
Point pointFromLParam(std::int64_t lParam);

// The low word of lParam read as a signed 16-bit number (WM_SETCURSOR's hit-test code).
int lowWordSigned(std::int64_t lParam);

// WM_NCHITTEST: the resize code for a point in client coordinates of a client
// area width × height, or nullopt to pass the message on. The top band wins
// over the bottom one and the left over the right, so a window narrower than
// two bands still resizes from its top or left edge. A maximised window has no bands.
std::optional<int> resizeHitTest(Point client, int width, int height, bool maximized);

enum class NcCalcSize {
    PassOn,
    ReturnZero,   // the proposed client rectangle stays as the system computed it
    UseWorkArea,  // write the monitor's work area into it, then return 0
};

// WM_NCCALCSIZE. Only a maximised window with wParam exactly 1 is handled:
// its client area becomes the monitor's work area, so the taskbar stays visible.
NcCalcSize decideNcCalcSize(std::uint64_t wParam, bool maximized, bool monitorFound, bool monitorInfoRead);

// WM_SETCURSOR: true to set the arrow and answer TRUE, false to pass on (so
// the system shows the resize cursors over the bands).
bool wantsArrowCursor(int hitTestCode);

}  // namespace terravo::frame
