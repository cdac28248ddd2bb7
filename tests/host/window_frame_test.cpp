/*
 * Pure logic for a borderless window frame, tested without a window. resizeHitTest maps a client
 * point to a resize code within a 6-pixel band along each edge, or gives nothing. pointFromLParam
 * unpacks a message's position as two signed 16-bit words. decideNcCalcSize picks how to answer
 * WM_NCCALCSIZE, and wantsArrowCursor decides from a hit code whether to show the arrow.
 */
#include <gtest/gtest.h>

#include "lib/window_frame.hpp"

using namespace terravo::frame;

namespace {
constexpr int W = 1200, H = 700;
// resizeHitTest gives nothing for "no band", and value_or turns that into 0 so each case can
// expect a plain int.
constexpr int kPassOn = 0;
}  // namespace

// The bands are 6 pixels wide: with W = 1200, x 0 to 5 is left and x 1194 (W − 6) to 1199 is
// right, while 6 and 1193 pass on. Where bands overlap, top and left win. In a 10-wide window, x =
// 5 is inside both the left and right bands and gives left, while x = 8 is only inside the right
// band.
TEST(WindowFrame, ResizeBandsAtEveryEdge) {
    struct Case {
        int x, y, w, h;
        bool maximized;
        int expected;
    } cases[] = {
        {5, 300, W, H, false, kLeft},  // last pixel of the band
        {6, 300, W, H, false, kPassOn},
        {W - 6, 300, W, H, false, kRight},
        {W - 7, 300, W, H, false, kPassOn},
        {600, 5, W, H, false, kTop},
        {600, 6, W, H, false, kPassOn},
        {600, H - 6, W, H, false, kBottom},
        {600, H - 7, W, H, false, kPassOn},
        {600, 350, W, H, false, kPassOn},
        {0, 0, W, H, false, kTopLeft},
        {W - 1, 0, W, H, false, kTopRight},
        {0, H - 1, W, H, false, kBottomLeft},
        {W - 1, H - 1, W, H, false, kBottomRight},
        {5, 5, W, H, false, kTopLeft},
        {W - 6, H - 6, W, H, false, kBottomRight},
        // Narrower than two bands, so they overlap: top and left win over bottom and right.
        {5, 5, 10, 10, false, kTopLeft},
        {8, 5, 10, 10, false, kTopRight},
        {5, 8, 10, 10, false, kBottomLeft},
        {5, 300, 10, H, false, kLeft},
        {8, 300, 10, H, false, kRight},
        {600, 5, W, 10, false, kTop},
        // Outside the client area (captured pointer) still counts as its nearest band.
        {-3, 300, W, H, false, kLeft},
        {W + 4, H + 4, W, H, false, kBottomRight},
        // Maximised: no bands at all.
        {0, 0, W, H, true, kPassOn},
        {5, 300, W, H, true, kPassOn},
        {W - 1, H - 1, W, H, true, kPassOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ") in " << c.w << "x" << c.h
                                        << (c.maximized ? " maximised" : ""));
        EXPECT_EQ(resizeHitTest({c.x, c.y}, c.w, c.h, c.maximized).value_or(kPassOn), c.expected);
    }
}

// The low word is x and the high word is y, each sign-extended. For example, 0x0190'0064 gives x =
// 0x64 = 100 and y = 0x190 = 400, and 0x7FFF'8000 gives x = 0x8000 = −32768 and y = 0x7FFF =
// 32767.
TEST(WindowFrame, PositionsInLParamAreSignedWords) {
    struct Case {
        std::int64_t lParam;
        int x, y;
    } cases[] = {
        {0x0190'0064, 100, 400},
        {0xFFFF'FFFB, -5, -1},  // a monitor left of and above the primary one
        {0x7FFF'8000, -32768, 32767},
        {static_cast<std::int64_t>(0xFFFF'FFFF'0002'0001), 1, 2},  // upper half of a 64-bit lParam ignored
        {-1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lParam);
        const Point p = pointFromLParam(c.lParam);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

// UseWorkArea needs all four conditions: wParam exactly 1, maximised, a monitor found and its info
// read. Maximised with a missing monitor or missing info gives ReturnZero. Anything else passes on
// to the system.
TEST(WindowFrame, MaximisedClientAreaIsTheWorkArea) {
    struct Case {
        std::uint64_t wParam;
        bool maximized, monitor, info;
        NcCalcSize expected;
    } cases[] = {
        {1, true, true, true, NcCalcSize::UseWorkArea},
        {1, true, true, false, NcCalcSize::ReturnZero},
        {1, true, false, false, NcCalcSize::ReturnZero},
        {1, false, true, true, NcCalcSize::PassOn},
        {0, true, true, true, NcCalcSize::PassOn},
        {0, false, true, true, NcCalcSize::PassOn},
        {2, true, true, true, NcCalcSize::PassOn},  // "exactly 1", not "non-zero"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wParam " << c.wParam << " maximised " << c.maximized << " monitor "
                                        << c.monitor << " info " << c.info);
        EXPECT_EQ(decideNcCalcSize(c.wParam, c.maximized, c.monitor, c.info), c.expected);
    }
}

// Only the signed low word is tested, so a mouse message in the high word does not change the
// answer. The arrow is shown over the client area and the caption only; the resize bands and other
// codes do not get it.
TEST(WindowFrame, ArrowOnlyOverClientAndCaption) {
    struct Case {
        std::int64_t lParam;
        bool arrow;
    } cases[] = {
        {kClient, true},
        {kCaption, true},
        {0x0200'0001, true},  // mouse message in the high word
        {0x0201'0002, true},
        {0, false},
        {kLeft, false},
        {kBottomRight, false},
        {0xFFFE, false},       // HTERROR (-2)
        {0x0001'0000, false},  // code 0 with a message above it
        {0x0001'FFFF, false},  // HTTRANSPARENT (-1)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lParam);
        EXPECT_EQ(wantsArrowCursor(lowWordSigned(c.lParam)), c.arrow);
    }
    EXPECT_EQ(lowWordSigned(0xFFFE), -2);
}
