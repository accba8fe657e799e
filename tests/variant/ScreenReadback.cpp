/*
 * Looks at the X display from outside the toolkit: finds the progress windows by title, measures
 * how far a gauge is painted and asks windows to close. Each public function opens a connection of
 * its own and closes it before returning, so no state is shared between calls. The searches walk
 * the window tree from the root window.
 */
#include "ScreenReadback.h"

#include <algorithm>
#include <cstring>
#include <vector>

// After every other header: Xlib defines names such as Status and None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace hvac::app {

namespace {
constexpr const char* kProgressTitle = "ORVO HVAC - Reporting";

// The viewable windows titled as the progress window under `window`, to the
// depth a window manager's frames add.
void find_under(Display* display, Window window, int depth, std::vector<Window>& found) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        XWindowAttributes attributes{};
        if (std::strcmp(name, kProgressTitle) == 0 &&
            XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable) {
            found.push_back(window);
        }
        XFree(name);
    }
    // The depth is tested after the window itself was checked, so a depth of 0 still looks at that
    // window but not at its children.
    if (depth == 0) return;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) find_under(display, children[i], depth - 1, found);
        // The list from XQueryTree belongs to the caller; it is null when there are no children.
        if (children) XFree(children);
    }
}

std::vector<Window> progress_windows(Display* display) {
    std::vector<Window> found;
    // Depth 2 covers the root, its children and their children, so a window is found both directly
    // under the root and inside one frame.
    find_under(display, DefaultRootWindow(display), 2, found);
    return found;
}
}  // namespace

int painted_fill(const ScreenRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return -1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    // The toolkit's own screen reads return stale pixels after the first.
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y,
                              static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height),
                              AllPlanes, ZPixmap);
    // Starting at -1 makes an image without any coloured pixel come out as 0 per cent.
    int last = -1;
    if (image) {
        for (int y = 0; y < rect.height; ++y) {
            // Each row is searched from the right and just down to the best column so far, since a
            // pixel further left cannot change the result. That also saves colour queries, each of
            // which waits for the server's answer.
            for (int x = rect.width - 1; x > last; --x) {
                XColor colour{};
                colour.pixel = XGetPixel(image, x, y);
                XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
                const int r = colour.red >> 8, g = colour.green >> 8, b = colour.blue >> 8;
                // Grey has nearly equal channels: (200, 200, 200) has a spread of 0, while (0,
                // 120, 215) has 215 and counts as filled.
                if (std::max({r, g, b}) - std::min({r, g, b}) > 60) {
                    last = x;
                    break;
                }
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    // With a width of 200 and the last coloured column 99, this gives 100 * 100 / 200 = 50.
    return image ? (last + 1) * 100 / rect.width : -1;
}

int progress_windows_on_screen() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    const int count = static_cast<int>(progress_windows(display).size());
    XCloseDisplay(display);
    return count;
}

int close_progress_windows() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const std::vector<Window> windows = progress_windows(display);
    for (Window window : windows) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    // Closing the connection also sends the requests still waiting in its buffer, so the close
    // messages go out.
    XCloseDisplay(display);
    return static_cast<int>(windows.size());
}

}  // namespace hvac::app
