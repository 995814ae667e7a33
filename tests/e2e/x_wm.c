/* Two things a window manager does, for tests that run without one.
 *
 * x_wm ping WINDOW-ID TIMEOUT-MS
 *   Asks the client whether it still answers: sends _NET_WM_PING to one of its
 *   windows and waits for the client to send it back to the root window, which
 *   it does from its event loop. Exit status 0 answered, 1 no answer in time.
 * x_wm close WINDOW-ID
 *   Asks the client to close the window, as a click on the close box does
 *   (WM_DELETE_WINDOW). Exit status 0.
 * Exit status 2: usage or no display.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int ignore_errors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

static long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

int main(int argc, char** argv)
{
    int closing = argc == 3 && strcmp(argv[1], "close") == 0;
    if (!closing && !(argc == 4 && strcmp(argv[1], "ping") == 0)) {
        fprintf(stderr, "usage: x_wm ping WINDOW-ID TIMEOUT-MS | x_wm close WINDOW-ID\n");
        return 2;
    }
    Window target = (Window)strtoul(argv[2], NULL, 0);
    long timeout = closing ? 0 : strtol(argv[3], NULL, 10);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x_wm: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(d);
    /* Clients send the answer with one of these masks, or with the redirect mask
     * that only a window manager may select. */
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);

    if (closing) {
        XEvent c = {0};
        c.xclient.type = ClientMessage;
        c.xclient.window = target;
        c.xclient.message_type = protocols;
        c.xclient.format = 32;
        c.xclient.data.l[0] = (long)delete_window;
        c.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, target, False, NoEventMask, &c);
        XSync(d, False);
        XCloseDisplay(d);
        return 0;
    }

    /* A stamp of our own, so that an old answer is not taken for this one. */
    unsigned long stamp = (unsigned long)(now_ms() & 0x7fffffff);
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)ping;
    e.xclient.data.l[1] = (long)stamp;
    e.xclient.data.l[2] = (long)target;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);

    long deadline = now_ms() + timeout;
    for (;;) {
        while (XPending(d)) {
            XEvent r;
            XNextEvent(d, &r);
            if (r.type == ClientMessage && r.xclient.message_type == protocols &&
                (Atom)r.xclient.data.l[0] == ping &&
                (unsigned long)r.xclient.data.l[1] == stamp) {
                XCloseDisplay(d);
                return 0;
            }
        }
        long left = deadline - now_ms();
        if (left <= 0)
            break;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, (int)(left < 200 ? left : 200));
    }
    XCloseDisplay(d);
    return 1;
}
