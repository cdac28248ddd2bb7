// The frame treatment on a real window: what the subclass procedure answers
// for messages sent to it, against what the plain window answers.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows_frame.hpp"

using namespace terravo;

namespace {

// Creates a real popup window that uses the default window procedure, applies the frame treatment,
// and sends it messages as the system would. It then compares the answers with what the plain
// window gives. A fresh window is made in SetUp and destroyed in TearDown, while the window class
// is registered once per process. The tests check hit-test codes for the resize bands, the cursor
// set on WM_SETCURSOR, and the rectangle left by WM_NCCALCSIZE.
constexpr int W = 400, H = 300;

class FrameGlue : public ::testing::Test {
protected:
    void SetUp() override {
        // The static lambda runs only on the first SetUp. Registering the same class name again
        // would fail, so later tests reuse the first atom.
        static const ATOM cls = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TerravoFrameTest";
            return RegisterClassW(&wc);
        }();
        ASSERT_NE(cls, 0);
        // WS_BORDER gives the plain window a non-client border, so the treatment's removal of it
        // shows up in the client size.
        hwnd = CreateWindowExW(0, L"TerravoFrameTest", L"Terravo", WS_POPUP | WS_BORDER, 100, 80, W, H, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr) << "no window: " << GetLastError();
    }
    void TearDown() override { DestroyWindow(hwnd); }

    // WM_NCHITTEST for a point given in client coordinates, sent as the system sends it.
    LRESULT hitTest(int x, int y) {
        POINT p{x, y};
        // WM_NCHITTEST carries screen coordinates; MAKELPARAM packs x and y into the low and high
        // words that pointFromLParam unpacks.
        ClientToScreen(hwnd, &p);
        return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    }
    RECT clientSize() {
        RECT r{};
        GetClientRect(hwnd, &r);
        return r;
    }

    HWND hwnd = nullptr;
};

TEST_F(FrameGlue, Windows11KeepsTheWindowAsItIs) {
    // On 10.22000 the call returns false and changes nothing: the border stays, and a point 2
    // pixels in answers HTCLIENT, not a band.
    EXPECT_FALSE(applyFrameTreatmentIfNeeded(hwnd, {10, 22000}));
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(hitTest(2, 100), HTCLIENT);
}

TEST_F(FrameGlue, OlderWindowsGetsResizeBandsAroundTheBorderlessWindow) {
    // On 10.21999 the treatment is applied and the border style is removed.
    ASSERT_TRUE(applyFrameTreatmentIfNeeded(hwnd, {10, 21999}));
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER);
    // Without the border the client area is the whole window.
    EXPECT_EQ(clientSize().right, W);
    EXPECT_EQ(clientSize().bottom, H);

    struct Case {
        int x, y;
        LRESULT code;
    } cases[] = {
        {5, 100, HTLEFT},        {6, 100, HTCLIENT},      {W - 6, 100, HTRIGHT},  {W - 7, 100, HTCLIENT},
        {200, 5, HTTOP},         {200, H - 6, HTBOTTOM},  {0, 0, HTTOPLEFT},      {W - 1, 0, HTTOPRIGHT},
        {0, H - 1, HTBOTTOMLEFT}, {W - 1, H - 1, HTBOTTOMRIGHT}, {200, 150, HTCLIENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ")");
        EXPECT_EQ(hitTest(c.x, c.y), c.code);
    }
}

TEST_F(FrameGlue, BandsOnAMonitorLeftOfAndAboveThePrimaryOne) {
    // Negative screen coordinates arrive as signed words in lParam.
    SetWindowPos(hwnd, nullptr, -1000, -700, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // applyFrameTreatment applies unconditionally, with no version check.
    applyFrameTreatment(hwnd);
    EXPECT_EQ(hitTest(0, 0), HTTOPLEFT);
    EXPECT_EQ(hitTest(W - 1, H - 1), HTBOTTOMRIGHT);
    EXPECT_EQ(hitTest(200, 150), HTCLIENT);
}

TEST_F(FrameGlue, ArrowOverTheClientAreaAndTheSystemsCursorElsewhere) {
    applyFrameTreatment(hwnd);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // The cursor is cleared before each message so that GetCursor shows what the handler set; TRUE
    // tells the system the cursor is already handled.
    SetCursor(nullptr);
    EXPECT_EQ(SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), arrow);
    SetCursor(nullptr);
    EXPECT_EQ(SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), arrow);
    // A resize band gets the system's sizing cursor, not the arrow.
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTLEFT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), arrow);
}

TEST_F(FrameGlue, MaximisedHasNoBandsAndTheWorkAreaAsClientArea) {
    applyFrameTreatment(hwnd);
    ShowWindow(hwnd, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(hwnd));
    // Once maximised, even the corner pixel and a point 3 pixels in are HTCLIENT.
    EXPECT_EQ(hitTest(0, 0), HTCLIENT);
    EXPECT_EQ(hitTest(3, 100), HTCLIENT);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor));
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = {-8, -8, 2000, 1500};  // what the system proposes for a maximised window
    // The handler answers 0 and replaces the proposed rectangle, which extends past the screen,
    // with the work area of the window's monitor.
    EXPECT_EQ(SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params)), 0);
    EXPECT_TRUE(EqualRect(&params.rgrc[0], &monitor.rcWork));
}

TEST_F(FrameGlue, NotMaximisedKeepsTheProposedClientArea) {
    applyFrameTreatment(hwnd);
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = {100, 80, 100 + W, 80 + H};
    SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    const RECT expected{100, 80, 100 + W, 80 + H};
    // When not maximised, the proposed rectangle comes back unchanged, so no border is taken off
    // the client area.
    EXPECT_TRUE(EqualRect(&params.rgrc[0], &expected));
}

}  // namespace
