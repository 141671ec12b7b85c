/* ink_probe.c: a separate X client that writes, drags and zooms on whatever program shows on the
 * screen, and watches the screen change, for the whole-process comparison with other ink
 * programs (bench/peer_comparison.sh).
 *
 * The pointer moves through XTEST, as a pen's driver would move it. The screen is watched with
 * a DAMAGE object on the root window, which reports every rectangle that any client's drawing
 * changed; a pixel is read back from the root window to tell when a stroke's new piece shows.
 * A screen update is a burst of damage: damage that follows the last by more than two
 * milliseconds starts a new one.
 *
 * Modes (coordinates are screen pixels, times in seconds):
 *   latency ROWS SAMPLES X Y       ROWS strokes of SAMPLES moves of 20 pixels to the right
 *                                  from (X, Y), rows 40 pixels apart, each move after a quiet
 *                                  pause; prints the milliseconds from each move to the pixel
 *                                  halfway along the new piece changing, one a line
 *   phases ROWS X Y                as latency, with the moves timed by the program's own
 *                                  frames while the pen rests (a program that shows every frame
 *                                  while its pen is down): each move comes a step of half a
 *                                  millisecond later after the last frame showed, through a whole
 *                                  frame's time, so that some come just before the next frame
 *                                  begins; prints the step's delay and the latency, a pair a line
 *   write SECONDS X Y              writes strokes of one second across 500 pixels from (X, Y)
 *                                  with a move every 8 ms (a 125 Hz pen); prints the updates
 *   drag SECONDS X Y BUTTON        drags with BUTTON held back and forth around (X, Y)
 *   wheel SECONDS X Y CTRL         turns the wheel at (X, Y), in and out, 20 clicks a second,
 *                                  with the Control key held if CTRL is 1
 *   ready SINCE X Y TIMEOUT        draws strokes of ten pieces of 20 pixels from (X, Y) on, rows
 *                                  30 pixels apart, until one piece shows, and prints the
 *                                  seconds from SINCE (wall-clock seconds since the epoch) to the
 *                                  ink showing
 * The modes that move for SECONDS print "updates N seconds S".
 * Before its mode, "--click X Y" clicks the left button there (a tool button) and waits a while.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* display;
static Window root;
static int damageBase;
static double lastDamage;
static unsigned long updates;
static int damaged;

static double clockSeconds(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static double now(void) { return clockSeconds(CLOCK_MONOTONIC); }

static void takeEvents(void) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damageBase + XDamageNotify) continue;
        const double at = now();
        if (at - lastDamage > 0.002) ++updates;
        lastDamage = at;
        damaged = 1;
    }
}

/* Takes the screen's damage until the deadline or, with untilDamage, until some arrives. */
static void waitUntil(double deadline, int untilDamage) {
    damaged = 0;
    for (;;) {
        takeEvents();
        if (untilDamage && damaged) return;
        const double left = deadline - now();
        if (left <= 0) return;
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, (int)(left * 1000.0) + 1);
    }
}

static unsigned long pixelAt(int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

static void moveTo(int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XFlush(display);
}

static void button(unsigned int which, int down) {
    XTestFakeButtonEvent(display, which, down ? True : False, 0);
    XFlush(display);
}

/* Waits up to the timeout for the pixel to differ from before; returns the seconds it took from
 * since, or a negative number. */
static double waitForChange(int x, int y, unsigned long before, double since, double timeout) {
    const double deadline = since + timeout;
    while (now() < deadline) {
        if (pixelAt(x, y) != before) return now() - since;
        /* Damage wakes the wait at once; the timeout catches a change that it missed. */
        double until = now() + 0.002;
        if (until > deadline) until = deadline;
        waitUntil(until, 1);
    }
    return -1.0;
}

static void rest(double seconds) { waitUntil(now() + seconds, 0); }

/* The pen comes down at (x, y) and rests there, as a stroke begins. */
static void pressAt(int x, int y) {
    moveTo(x, y);
    rest(0.05);
    button(1, 1);
    rest(0.1);
}

static void latency(int rows, int samples, int x0, int y0) {
    srand(7);
    for (int row = 0; row < rows; ++row) {
        const int y = y0 + 40 * row;
        int x = x0;
        pressAt(x, y);
        for (int sample = 0; sample < samples; ++sample) {
            const int next = x + 20;
            const unsigned long before = pixelAt(x + 10, y);
            const double since = now();
            moveTo(next, y);
            const double took = waitForChange(x + 10, y, before, since, 0.5);
            if (took >= 0)
                printf("%.2f\n", 1000.0 * took);
            else
                printf("timeout\n");
            fflush(stdout);
            x = next;
            /* A quiet pause of a random length, so that the moves fall anywhere in a frame. */
            rest(0.02 + 0.03 * (double)rand() / (double)RAND_MAX);
        }
        button(1, 0);
        rest(0.15);
    }
}

static void phases(int rows, int x0, int y0) {
    for (int row = 0; row < rows; ++row) {
        const int y = y0 + 40 * row;
        int x = x0;
        pressAt(x, y);
        for (int step = 0; step < 34; ++step) {
            const double delay = 0.0005 * step;
            /* The last piece settles, then the next frame that shows sets the beat. */
            rest(0.04);
            waitUntil(now() + 0.1, 1);
            if (!damaged) continue;
            const double shown = lastDamage;
            const int next = x + 20;
            const unsigned long before = pixelAt(x + 10, y);
            waitUntil(shown + delay, 0);
            const double since = now();
            moveTo(next, y);
            const double took = waitForChange(x + 10, y, before, since, 0.5);
            if (took >= 0)
                printf("%.1f %.2f\n", 1000.0 * delay, 1000.0 * took);
            else
                printf("timeout\n");
            fflush(stdout);
            x = next;
        }
        button(1, 0);
        rest(0.15);
    }
}

static void report(double began) {
    printf("updates %lu seconds %.3f\n", updates, now() - began);
}

static void writeStrokes(double seconds, int x0, int y0) {
    const double began = now();
    updates = 0;
    int row = 0;
    while (now() - began < seconds) {
        const int y = y0 + 30 * (row % 10);
        moveTo(x0, y);
        button(1, 1);
        const double strokeBegan = now();
        for (int step = 1; step <= 125 && now() - began < seconds; ++step) {
            /* A wave along the row, as a line of handwriting goes up and down. */
            const int dy = (step % 16 < 8) ? step % 8 : 8 - step % 8;
            moveTo(x0 + 4 * step, y + 2 * dy);
            waitUntil(strokeBegan + 0.008 * step, 0);
        }
        button(1, 0);
        ++row;
    }
    report(began);
}

static void drag(double seconds, int x0, int y0, unsigned int which) {
    moveTo(x0, y0);
    rest(0.05);
    const double began = now();
    updates = 0;
    button(which, 1);
    for (int step = 1; now() - began < seconds; ++step) {
        /* Back and forth on both axes, 3 pixels a move, every 8 ms. */
        const int phase = step % 200;
        const int along = phase < 100 ? phase : 200 - phase;
        moveTo(x0 + 3 * along, y0 + 2 * along);
        waitUntil(began + 0.008 * step, 0);
    }
    button(which, 0);
    report(began);
}

static void wheel(double seconds, int x, int y, int control) {
    moveTo(x, y);
    rest(0.05);
    const KeyCode controlKey = XKeysymToKeycode(display, XK_Control_L);
    if (control) XTestFakeKeyEvent(display, controlKey, True, 0);
    const double began = now();
    updates = 0;
    for (int click = 0; now() - began < seconds; ++click) {
        /* Ten clicks in, ten out. */
        const unsigned int which = (click / 10) % 2 == 0 ? 4 : 5;
        button(which, 1);
        button(which, 0);
        waitUntil(began + 0.05 * (click + 1), 0);
    }
    if (control) XTestFakeKeyEvent(display, controlKey, False, 0);
    XFlush(display);
    report(began);
}

/* A point halfway along a piece of a probe stroke, with its colour and its neighbours' before
 * the piece was drawn. */
struct Watched {
    int x, y;
    unsigned long before, above, below;
};

/* The point's pixel changed to a colour of neither of the pixels beside it, as far above as
 * below, and they kept theirs: a start-up picture that changes as a whole, or an edge that moves
 * across, is not the ink. */
static int inkShows(const struct Watched* point) {
    const unsigned long now = pixelAt(point->x, point->y);
    return now != point->before && pixelAt(point->x, point->y - 12) == point->above &&
           pixelAt(point->x, point->y + 12) == point->below && now != point->above && now != point->below;
}

static int anyInkShows(const struct Watched* points, int count, double until) {
    do {
        for (int i = 0; i < count; ++i)
            if (inkShows(&points[i])) return 1;
        double next = now() + 0.002;
        if (next > until) next = until;
        waitUntil(next, 1);
    } while (now() < until);
    return 0;
}

/* Strokes of ten pieces, each piece watched until the stroke's end and a while after: a program
 * that draws slowly still shows the ink of a piece that it took. */
static void ready(double since, int x0, int y0, double timeout) {
    const double deadline = now() + timeout;
    struct Watched points[10];
    for (int stroke = 0; now() < deadline; ++stroke) {
        const int y = y0 + 30 * (stroke % 10);
        moveTo(x0, y);
        button(1, 1);
        rest(0.01);
        int shown = 0;
        for (int piece = 0; piece < 10 && !shown; ++piece) {
            struct Watched* point = &points[piece];
            point->x = x0 + 20 * piece + 10;
            point->y = y;
            point->before = pixelAt(point->x, y);
            point->above = pixelAt(point->x, y - 12);
            point->below = pixelAt(point->x, y + 12);
            moveTo(x0 + 20 * (piece + 1), y);
            shown = anyInkShows(points, piece + 1, now() + 0.03);
        }
        button(1, 0);
        if (shown || anyInkShows(points, 10, now() + 0.2)) {
            printf("%.3f\n", clockSeconds(CLOCK_REALTIME) - since);
            return;
        }
    }
    printf("timeout\n");
}

int main(int argc, char** argv) {
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "ink_probe: no X display\n");
        return 1;
    }
    root = DefaultRootWindow(display);
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &damageBase, &errorBase)) {
        fprintf(stderr, "ink_probe: the X server has no DAMAGE extension\n");
        return 1;
    }
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    int first = 1;
    if (argc >= 4 && strcmp(argv[1], "--click") == 0) {
        moveTo(atoi(argv[2]), atoi(argv[3]));
        rest(0.05);
        button(1, 1);
        rest(0.05);
        button(1, 0);
        rest(0.5);
        first = 4;
    }
    const int left = argc - first;
    const char* mode = left > 0 ? argv[first] : "";
    char** a = argv + first + 1;
    if (strcmp(mode, "latency") == 0 && left == 5)
        latency(atoi(a[0]), atoi(a[1]), atoi(a[2]), atoi(a[3]));
    else if (strcmp(mode, "phases") == 0 && left == 4)
        phases(atoi(a[0]), atoi(a[1]), atoi(a[2]));
    else if (strcmp(mode, "write") == 0 && left == 4)
        writeStrokes(atof(a[0]), atoi(a[1]), atoi(a[2]));
    else if (strcmp(mode, "drag") == 0 && left == 5)
        drag(atof(a[0]), atoi(a[1]), atoi(a[2]), (unsigned int)atoi(a[3]));
    else if (strcmp(mode, "wheel") == 0 && left == 5)
        wheel(atof(a[0]), atoi(a[1]), atoi(a[2]), atoi(a[3]));
    else if (strcmp(mode, "ready") == 0 && left == 5)
        ready(atof(a[0]), atoi(a[1]), atoi(a[2]), atof(a[3]));
    else {
        fprintf(stderr, "usage: ink_probe [--click X Y] latency|phases|write|drag|wheel|ready ...\n");
        return 2;
    }
    XCloseDisplay(display);
    return 0;
}
