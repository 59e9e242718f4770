// Plays the window manager and the other programs of a desktop for the window tests under Xvfb: finds
// the game's window and moves the keyboard focus, moves and resizes the window, reports where it is,
// and closes it the way a title bar's close button does.
//   wb_x11_window STEP...
//     wait            waits (30 s at most) for a shown top-level window titled "Worldbreaker..."
//     drawn           waits (60 s at most) until the window shows a picture: the game is past
//                     loading and handles its events every frame
//     focus           gives the game window the keyboard focus
//     steal           shows a window of our own and gives it the focus (another program in front)
//     sleep MS        waits MS milliseconds
//     geometry        prints "geometry WxH+X+Y" of the game window
//     move X Y W H    moves and resizes the game window
//     close           asks the game window to close (WM_DELETE_WINDOW)
//     fullscreen      prints whether the game asked the window manager for fullscreen (there is none
//                     under a bare Xvfb), and if it did, fills the screen with the window as one would
// Each focus and steal step prints "<step> at <seconds since the Unix epoch>".
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

Display* g_display = nullptr;
Window g_game = 0;
Window g_other = 0;
int g_fullscreen = -1;  // the game's last _NET_WM_STATE fullscreen request: 0 off, 1 on, 2 toggle

// Reads what reached the root window: a program asks the window manager for fullscreen there.
void pump() {
    static const Atom state = XInternAtom(g_display, "_NET_WM_STATE", False);
    static const Atom full = XInternAtom(g_display, "_NET_WM_STATE_FULLSCREEN", False);
    while (XPending(g_display)) {
        XEvent e;
        XNextEvent(g_display, &e);
        if (e.type == ClientMessage && e.xclient.message_type == state &&
            (static_cast<Atom>(e.xclient.data.l[1]) == full ||
             static_cast<Atom>(e.xclient.data.l[2]) == full))
            g_fullscreen = static_cast<int>(e.xclient.data.l[0]);
    }
}

void sleepMs(long ms) {
    for (long waited = 0; waited < ms; waited += 10) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pump();
}

bool isGameWindow(Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(g_display, w, &a) || a.map_state != IsViewable || a.c_class != InputOutput)
        return false;
    char* name = nullptr;
    if (!XFetchName(g_display, w, &name) || !name) return false;
    const bool match = std::strncmp(name, "Worldbreaker", 12) == 0;
    XFree(name);
    return match;
}

Window findGameWindow() {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(g_display, DefaultRootWindow(g_display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            if (isGameWindow(children[i])) found = children[i];
        if (children) XFree(children);
    }
    return found;
}

void printStamp(const char* step) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%s at %lld\n", step,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    std::fflush(stdout);
}

// The game's first frames show something other than black.
bool hasPicture() {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(g_display, g_game, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(g_display, g_game, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < a.height && !lit; y += 4)
        for (int x = 0; x < a.width && !lit; x += 4)
            lit = (XGetPixel(image, x, y) & 0xffffff) != 0;
    XDestroyImage(image);
    return lit;
}

// Windows come and go while the game starts (SDL's probes); a request about one that just went is
// not a failure.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "wb_x11_window: %s\n", why.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    for (int tries = 0; !(g_display = XOpenDisplay(nullptr)); ++tries) {
        if (tries > 50) fail("cannot open the display");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XSetErrorHandler(ignoreErrors);
    // At once, before the game has its window: requests to the window manager go to the root.
    XSelectInput(g_display, DefaultRootWindow(g_display), SubstructureNotifyMask);
    XSync(g_display, False);
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        auto number = [&](const char* what) {
            if (i + 1 >= argc) fail(step + " wants " + what);
            return std::atol(argv[++i]);
        };
        if (step == "wait") {
            for (int tries = 0; !(g_game = findGameWindow()); ++tries) {
                if (tries > 300) fail("no game window appeared");
                sleepMs(100);
            }
        } else if (step == "drawn") {
            if (!g_game) fail("drawn before wait");
            for (int tries = 0; !hasPicture(); ++tries) {
                if (tries > 600) fail("the game window never showed a picture");
                sleepMs(100);
            }
        } else if (step == "sleep") {
            sleepMs(number("milliseconds"));
        } else if (!g_game) {
            fail(step + " before wait");
        } else if (step == "focus") {
            XSetInputFocus(g_display, g_game, RevertToPointerRoot, CurrentTime);
            XSync(g_display, False);
            printStamp("focus");
        } else if (step == "steal") {
            if (!g_other) {
                g_other =
                    XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 200, 100, 0, 0, 0);
                XStoreName(g_display, g_other, "another program");
                XMapRaised(g_display, g_other);
                XSync(g_display, False);
                sleepMs(100);  // mapped before it can take the focus
            }
            XSetInputFocus(g_display, g_other, RevertToPointerRoot, CurrentTime);
            XSync(g_display, False);
            printStamp("steal");
        } else if (step == "geometry") {
            XSync(g_display, False);
            XWindowAttributes a{};
            Window child = 0;
            int x = 0, y = 0;
            if (!XGetWindowAttributes(g_display, g_game, &a) ||
                !XTranslateCoordinates(g_display, g_game, DefaultRootWindow(g_display), 0, 0, &x, &y, &child))
                fail("the game window is gone");
            std::printf("geometry %dx%d+%d+%d\n", a.width, a.height, x, y);
            std::fflush(stdout);
        } else if (step == "move") {
            const long x = number("X"), y = number("Y"), w = number("W"), h = number("H");
            XMoveResizeWindow(g_display, g_game, static_cast<int>(x), static_cast<int>(y),
                              static_cast<unsigned>(w), static_cast<unsigned>(h));
            XSync(g_display, False);
        } else if (step == "fullscreen") {
            pump();
            std::printf("fullscreen %s\n", g_fullscreen == 1 ? "asked" : "not asked");
            std::fflush(stdout);
            if (g_fullscreen == 1) {
                Screen* screen = DefaultScreenOfDisplay(g_display);
                XMoveResizeWindow(g_display, g_game, 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                                  static_cast<unsigned>(HeightOfScreen(screen)));
                XSync(g_display, False);
            }
        } else if (step == "close") {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = g_game;
            e.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(XInternAtom(g_display, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(g_display, g_game, False, NoEventMask, &e);
            XSync(g_display, False);
        } else {
            fail("unknown step " + step);
        }
    }
    XCloseDisplay(g_display);
    return 0;
}
