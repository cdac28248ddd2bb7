/*
 * Pure decisions for a custom window frame. They unpack coordinates from lParam, map a client
 * point to a resize hit-test code, choose the WM_NCCALCSIZE answer and pick the cursor, all over
 * plain integers.
 */
#include "lib/window_frame.hpp"

#include "lib/app_config.hpp"

namespace terravo::frame {

Point pointFromLParam(std::int64_t lParam) {
    const auto bits = static_cast<std::uint64_t>(lParam);
    // Each word is narrowed to int16_t before widening, so a low word of 0xFFFF reads as x = -1,
    // not 65535.
    return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>((bits >> 16) & 0xFFFF)};
}

int lowWordSigned(std::int64_t lParam) { return static_cast<std::int16_t>(static_cast<std::uint64_t>(lParam) & 0xFFFF); }

std::optional<int> resizeHitTest(Point p, int width, int height, bool maximized) {
    if (maximized) return std::nullopt;
    // Device pixels: the band is not scaled with the display's DPI.
    constexpr int b = app::kResizeBand;
    const bool left = p.x < b;
    // right stays false whenever left is true, so a point inside both bands resizes from the left
    // edge.
    const bool right = !left && p.x >= width - b;
    if (p.y < b) return left ? kTopLeft : right ? kTopRight : kTop;
    if (p.y >= height - b) return left ? kBottomLeft : right ? kBottomRight : kBottom;
    if (left) return kLeft;
    if (right) return kRight;
    return std::nullopt;
}

NcCalcSize decideNcCalcSize(std::uint64_t wParam, bool maximized, bool monitorFound, bool monitorInfoRead) {
    // Any wParam other than 1, such as 0 or 2, and any window that is not maximised go to default
    // handling.
    if (wParam != 1 || !maximized) return NcCalcSize::PassOn;
    if (!monitorFound || !monitorInfoRead) return NcCalcSize::ReturnZero;
    return NcCalcSize::UseWorkArea;
}

bool wantsArrowCursor(int hitTestCode) { return hitTestCode == kClient || hitTestCode == kCaption; }

}  // namespace terravo::frame
