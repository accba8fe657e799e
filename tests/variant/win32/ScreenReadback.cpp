// What the screen shows, read back through the system for the window tests;
// under Wine the same calls read the X server the windows are drawn on.
#include "../ScreenReadback.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace hvac::app {

namespace {
constexpr const wchar_t* kProgressTitle = L"ORVO HVAC - Reporting";

BOOL CALLBACK collect_progress_window(HWND window, LPARAM found) {
    wchar_t title[64] = {};
    if (::IsWindowVisible(window) && ::GetWindowTextW(window, title, 64) > 0 &&
        std::wstring_view(title) == kProgressTitle) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    }
    return TRUE;
}

std::vector<HWND> progress_windows() {
    std::vector<HWND> found;
    ::EnumWindows(&collect_progress_window, reinterpret_cast<LPARAM>(&found));
    return found;
}
}  // namespace

int painted_fill(const ScreenRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return -1;
    HDC screen = ::GetDC(nullptr);
    if (!screen) return -1;
    HDC copy = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = rect.width;
    info.bmiHeader.biHeight = -rect.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int last = -1;
    bool read = false;
    if (copy && bitmap && bits) {
        HGDIOBJ old = ::SelectObject(copy, bitmap);
        read = ::BitBlt(copy, 0, 0, rect.width, rect.height, screen, rect.x, rect.y, SRCCOPY);
        ::GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        // The rightmost strongly coloured pixel of any row: the filled part;
        // frame and empty part are grey.
        for (int y = 0; read && y < rect.height; ++y) {
            for (int x = rect.width - 1; x > last; --x) {
                const std::uint32_t p = pixels[y * rect.width + x];
                const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                if (std::max({r, g, b}) - std::min({r, g, b}) > 60) {
                    last = x;
                    break;
                }
            }
        }
        ::SelectObject(copy, old);
    }
    if (bitmap) ::DeleteObject(bitmap);
    if (copy) ::DeleteDC(copy);
    ::ReleaseDC(nullptr, screen);
    return read ? (last + 1) * 100 / rect.width : -1;
}

int progress_windows_on_screen() { return static_cast<int>(progress_windows().size()); }

int close_progress_windows() {
    const std::vector<HWND> windows = progress_windows();
    // As the close button of the title bar does.
    for (HWND window : windows) ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return static_cast<int>(windows.size());
}

}  // namespace hvac::app
