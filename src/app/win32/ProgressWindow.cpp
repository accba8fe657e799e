// The progress window on Windows, drawn with the system's own controls: a
// common-controls progress bar and a static label, so that the program needs
// no toolkit beside it and no module to load. Boxes are the system's message
// boxes, moved beside the progress window before they show.
#include "app/WindowModule.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
// The wide names of the system's resources (IDC_ARROW).
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string_view>

#include "app/BoxPlacement.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace hvac::app {

namespace {

constexpr const wchar_t* kWindowClass = L"HvacPrintProgress";
// How long when_painted waits after painting before it goes on.
constexpr UINT kPaintSettleMs = 1;
constexpr UINT_PTR kFirstTimerId = 100;
constexpr int kBarHeight = 18;
constexpr int kMargin = 4;

// Callers hold UTF-8, while the W functions take UTF-16; the path conversion does the change.
std::wstring wide(std::string_view utf8) { return platform::fs_path(utf8).wstring(); }

// A RECT holds edges, a ScreenRect a corner and a size: left 100 and right 420 give a width of
// 320.
ScreenRect screen_rect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The work area of the screen that holds `window` (the primary one without it).
ScreenRect work_area(HWND window) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in first.
    info.cbSize = sizeof(info);
    HMONITOR monitor = window ? ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                              : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // If the monitor cannot be queried, the work area of the primary screen serves instead.
    if (monitor && ::GetMonitorInfoW(monitor, &info)) return screen_rect(info.rcWork);
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return screen_rect(area);
}

UINT icon_of(BoxKind kind) {
    switch (kind) {
        case BoxKind::error:
            return MB_ICONERROR;
        case BoxKind::warning:
            return MB_ICONWARNING;
        case BoxKind::info:
            break;
    }
    return MB_ICONINFORMATION;
}

// A hidden window counts as none, so callers need one test for both cases.
std::optional<ScreenRect> shown_rect(HWND window) {
    if (!window || !::IsWindowVisible(window)) return std::nullopt;
    RECT r{};
    ::GetWindowRect(window, &r);
    return screen_rect(r);
}

// The box being opened on this thread: the hook that places it and the timer
// that may close it find it here. Boxes are modal, so there is one at a time.
struct OpeningBox {
    HWND parent = nullptr;  // the progress window while shown
    // Null until the first activation. place_on_activate also reads it as the mark that the box
    // has been placed already.
    HWND box = nullptr;
    HHOOK hook = nullptr;
    BoxShown shown;
};
// Neither the hook nor the timer callback is given a pointer of ours, so show_box leaves the
// current box here. It is per thread because the hook is set for the calling thread alone.
thread_local OpeningBox* opening_box = nullptr;

// Needs opening.box to be set. It runs at activation and again just before a timed close, so a
// timed box reports where the user last moved it, and one closed by hand reports where it opened.
void note_placement(OpeningBox& opening) {
    RECT r{};
    ::GetWindowRect(opening.box, &r);
    opening.shown.box = screen_rect(r);
    opening.shown.window = shown_rect(opening.parent);
    // Without a visible progress window the box itself tells which screen is meant.
    opening.shown.screen = work_area(opening.shown.window ? opening.parent : opening.box);
}

// Moves the box beside the progress window as it is first activated, before
// the user sees it: MessageBox itself centres on its owner.
LRESULT CALLBACK place_on_activate(int code, WPARAM wparam, LPARAM lparam) {
    OpeningBox* opening = opening_box;
    // For HCBT_ACTIVATE, wparam is the window about to become active. Later activations, as when
    // the user switches back, must not move the box again.
    if (code == HCBT_ACTIVATE && opening && !opening->box) {
        HWND box = reinterpret_cast<HWND>(wparam);
        opening->box = box;
        // With no visible progress window the box stays where MessageBox put it.
        if (const auto window = shown_rect(opening->parent)) {
            RECT size{};
            ::GetWindowRect(box, &size);
            const ScreenPoint at = place_box(*window, work_area(opening->parent),
                                             size.right - size.left, size.bottom - size.top);
            ::SetWindowPos(box, nullptr, at.x, at.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Recorded whether or not the box was moved, since show_box returns it.
        note_placement(*opening);
    }
    // Other hooks get the call too, and their answer is passed on, because a nonzero one would
    // prevent the activation.
    return ::CallNextHookEx(opening ? opening->hook : nullptr, code, wparam, lparam);
}

// Closes the open box as its button does.
void CALLBACK close_opening_box(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    OpeningBox* opening = opening_box;
    if (!opening || !opening->box) return;
    // Measured before the click is posted, as the box is gone once it has been handled.
    note_placement(*opening);
    ::PostMessageW(opening->box, WM_COMMAND, IDOK, 0);
}

// open() creates the window, show() adds the bar and label, run_loop() dispatches the timers and
// the close button, and end_loop() destroys it all. After that the handles are null: the setters,
// show() and after() do nothing, while show_box() still works, without an owner. All calls belong
// on the thread that opened the window, since its messages and its destruction are tied to that
// thread.
class Win32ProgressWindow : public ProgressWindow {
  public:
    // Creates the window hidden; null when the desktop refuses it.
    static std::unique_ptr<Win32ProgressWindow> open(std::string* why_not) {
        // Registers the progress bar's class, without which show() could not create the bar.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof(window_class);
        window_class.lpfnWndProc = &Win32ProgressWindow::procedure;
        window_class.hInstance = ::GetModuleHandleW(nullptr);
        window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A class brush may be a system colour index plus one, which needs no brush to be freed.
        window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window_class.lpszClassName = kWindowClass;
        // The class stays registered for the life of the process, so a second window finds it
        // there and goes on with it.
        if (!::RegisterClassExW(&window_class) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            *why_not = "the progress window cannot be registered: " + last_error();
            return nullptr;
        }
        // The object must exist before its window: CreateWindowExW hands its address to procedure.
        // If creation fails, the unique_ptr deletes it.
        std::unique_ptr<Win32ProgressWindow> self(new Win32ProgressWindow);
        self->window_ = ::CreateWindowExW(0, kWindowClass, L"", kStyle, CW_USEDEFAULT,
                                          CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), self.get());
        if (!self->window_) {
            *why_not = "the progress window cannot be created: " + last_error();
            return nullptr;
        }
        return self;
    }

    ~Win32ProgressWindow() override {
        // The window goes before the font, which its label still uses.
        end_loop();
        if (font_) ::DeleteObject(font_);
    }

    void show(const WindowLook& look) override {
        if (!window_) return;
        ::SetWindowTextW(window_, wide(look.title).c_str());
        // Grows the wanted client area by caption and borders; left and top become negative. With
        // left -8 and top -31, a client area meant for (500, 300) puts the outer corner at (492,
        // 269).
        RECT frame{0, 0, look.width, look.height};
        ::AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
        const ScreenPoint at =
            centred_window(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                           look.width, look.height);
        ::SetWindowPos(window_, nullptr, at.x + frame.left, at.y + frame.top,
                       frame.right - frame.left, frame.bottom - frame.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // The bar at the top and the label below it, both centred.
        const int x = (look.width - look.bar_length) / 2;
        bar_ = ::CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | PBS_SMOOTH,
                                 x, kMargin, look.bar_length, kBarHeight, window_, nullptr,
                                 nullptr, nullptr);
        ::SendMessageW(bar_, PBM_SETRANGE32, 0, 100);
        // The label starts at 4 + 18 + 4 = 26 and takes the height that is left, 34 of 60, but at
        // least 1 pixel.
        const int label_top = kMargin + kBarHeight + kMargin;
        label_ = ::CreateWindowExW(0, L"STATIC", wide(look.label).c_str(),
                                   WS_CHILD | WS_VISIBLE | SS_CENTER, x, label_top,
                                   look.bar_length, std::max(1, look.height - label_top),
                                   window_, nullptr, nullptr, nullptr);
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        // The font of the system's message boxes, made once and kept for a later show(). If it
        // cannot be had, the label keeps its default font.
        if (!font_ &&
            ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
        if (font_) ::SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        ::ShowWindow(window_, SW_SHOWNORMAL);
        ::UpdateWindow(window_);
    }

    void set_label(const std::string& text) override {
        if (label_) ::SetWindowTextW(label_, wide(text).c_str());
    }

    // The position is on the scale of 0 to 100 that show() sets.
    void set_bar(int position) override {
        if (bar_) ::SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }

    void when_painted(Callback then) override {
        if (!window_) return;
        // Painted here and now; the caller goes on from the event loop.
        ::RedrawWindow(window_, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::GdiFlush();
        // Going through a timer lets the caller return first, so `then` does not run inside this
        // call. The 1 ms asked for is raised to USER_TIMER_MINIMUM, 10 ms.
        after(std::chrono::milliseconds(kPaintSettleMs), std::move(then));
    }

    void on_close(Callback handler) override { close_handler_ = std::move(handler); }

    void after(std::chrono::milliseconds delay, Callback callback) override {
        // Once the window is gone the callback is dropped without being run.
        if (!window_) return;
        // Ids count up from 100 and are not reused, so a late WM_TIMER cannot run the callback of
        // a newer timer.
        const UINT_PTR id = next_timer_++;
        timers_[id] = std::move(callback);
        // Clamped while still a wide signed number: a delay of 0 or below becomes 10 ms, and a
        // very long one cannot wrap when narrowed to UINT.
        const auto ms = std::clamp<long long>(delay.count(), USER_TIMER_MINIMUM,
                                              USER_TIMER_MAXIMUM);
        ::SetTimer(window_, id, static_cast<UINT>(ms), nullptr);
    }

    void run_loop() override {
        // Reset so that the loop can be run again after an earlier end.
        loop_ended_ = false;
        MSG message;
        // The flag is tested before each wait, so a handler that calls end_loop() stops the loop.
        // GetMessageW gives 0 for a quit message and -1 for an error; both end it too.
        while (!loop_ended_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

    void end_loop() override {
        loop_ended_ = true;
        // A repeated call, such as the destructor's after a normal end, stops here.
        if (!window_) return;
        // Pending callbacks are discarded, not run.
        for (const auto& timer : timers_) ::KillTimer(window_, timer.first);
        timers_.clear();
        HWND window = window_;
        // Cleared before DestroyWindow, which sends messages back to procedure: these no longer
        // match window_ and get the default handling.
        window_ = bar_ = label_ = nullptr;
        ::DestroyWindow(window);
        // Wakes run_loop's wait; a quit message would also end a later box.
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    BoxShown show_box(BoxKind kind, const std::string& title, const std::string& text,
                      const BoxOptions& options) override {
        OpeningBox opening;
        opening.parent = window_;
        opening.hook =
            ::SetWindowsHookExW(WH_CBT, &place_on_activate, nullptr, ::GetCurrentThreadId());
        // MessageBoxW dispatches messages while it waits, so a timer callback could open a second
        // box inside the first. The outer one is put back afterwards.
        OpeningBox* outer = opening_box;
        opening_box = &opening;
        UINT_PTR closer = 0;
        if (options.close_after) {
            const auto ms = std::clamp<long long>(options.close_after->count(),
                                                  USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
            // Without a window the system chooses the timer id, and the box's own message loop
            // calls close_opening_box. Zero means that no timer was set.
            closer = ::SetTimer(nullptr, 0, static_cast<UINT>(ms), &close_opening_box);
        }
        // Owned by the progress window while it is shown, so that it stays
        // above it; else modal to the whole run.
        const HWND owner = shown_rect(window_) ? window_ : nullptr;
        ::MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(),
                      MB_OK | icon_of(kind) | (owner ? 0 : MB_TASKMODAL | MB_SETFOREGROUND));
        // The user may have closed the box first; a timer left running could close a later box.
        if (closer) ::KillTimer(nullptr, closer);
        if (opening.hook) ::UnhookWindowsHookEx(opening.hook);
        opening_box = outer;
        // The hook saw no activation, so the box's own place is unknown; window and screen are
        // still reported.
        if (!opening.box) {
            opening.shown.window = shown_rect(window_);
            opening.shown.screen = work_area(window_);
        }
        return opening.shown;
    }

    bool open_with_default_app(const std::string& path) override {
        return platform::open_with_associated_application(path);
    }

    std::optional<ScreenRect> bar_rect() const override {
        // There is no bar before show() or after end_loop().
        if (!bar_) return std::nullopt;
        RECT r{};
        ::GetWindowRect(bar_, &r);
        return screen_rect(r);
    }

  private:
    // Without WS_VISIBLE the window starts hidden, and without a sizing border or maximize box its
    // size stays fixed. show() computes the frame from the same style, so creation and sizing must
    // keep sharing it.
    static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    Win32ProgressWindow() = default;

    static std::string last_error() {
        wchar_t* text = nullptr;
        // Read before FormatMessageW, which may overwrite it.
        const DWORD code = ::GetLastError();
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                             FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // The text stays null if the system has no message for the code. Otherwise it is a
        // LocalAlloc buffer that must be freed here.
        std::wstring message = text ? text : L"";
        if (text) ::LocalFree(text);
        // "Access is denied.\r\n" becomes "Access is denied", to fit at the end of a longer
        // message.
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                    message.back() == L'.'))
            message.pop_back();
        if (message.empty()) return "error " + std::to_string(code);
        return platform::utf8_of(std::filesystem::path(message));
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // Stores the object passed to CreateWindowExW with the window, so that later messages find
        // it. Messages before this one find null and get the default handling.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self =
            reinterpret_cast<Win32ProgressWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // window_ is still null while CreateWindowExW runs and null again in end_loop(), so the
        // object handles messages only between the two.
        if (self && self->window_ == window) {
            switch (message) {
                case WM_TIMER:
                    self->fire(static_cast<UINT_PTR>(wparam));
                    return 0;
                case WM_CLOSE:
                    // Goes only when the run ends the loop.
                    if (self->close_handler_) self->close_handler_();
                    return 0;
                // The label asks for its colours here. A transparent text background and the
                // window's own face colour keep it from showing as a patch; the system owns the
                // brush.
                case WM_CTLCOLORSTATIC:
                    ::SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
                    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
                default:
                    break;
            }
        }
        return ::DefWindowProcW(window, message, wparam, lparam);
    }

    // SetTimer repeats until killed, so killing it first makes each timer fire once.
    void fire(UINT_PTR id) {
        ::KillTimer(window_, id);
        auto found = timers_.find(id);
        // KillTimer does not remove a WM_TIMER already queued, so an id without an entry is
        // ignored.
        if (found == timers_.end()) return;
        // Moved out and erased before the call, because the callback may add timers or call
        // end_loop(), which clears the map. Left in there, it could be destroyed while running.
        Callback callback = std::move(found->second);
        timers_.erase(found);
        if (callback) callback();
    }

    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    HWND label_ = nullptr;
    // Owned here and freed in the destructor; unlike bar_ and label_, it outlives end_loop().
    HFONT font_ = nullptr;
    bool loop_ended_ = false;
    Callback close_handler_;
    std::map<UINT_PTR, Callback> timers_;
    UINT_PTR next_timer_ = kFirstTimerId;
};

}  // namespace

// Windows always has its window libraries: the window is part of the program.
OpenedWindow open_progress_window(const char*) {
    // On success this stays empty; on failure the window is null and this says why.
    std::string why_not;
    std::unique_ptr<ProgressWindow> window = Win32ProgressWindow::open(&why_not);
    return {std::move(window), why_not};
}

}  // namespace hvac::app
