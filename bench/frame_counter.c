/* frame_counter.c: a preloaded counter of X round trips and heap allocations per frame.
 *
 * Loaded into a program with LD_PRELOAD (bench/idle_round_trips.sh does so for the board). It
 * counts every reply that a client waits for on any X connection of the process (Xlib and the
 * GL driver both wait through libxcb), every heap allocation (operator new ends in malloc), and
 * the frames as buffer swaps and as copies of a part of the back buffer (glXCopySubBufferMESA,
 * which the board looks up through glXGetProcAddressARB and shows most of its frames with).
 * After FRAME_COUNTER_SKIP frames (default 240: the splash and the growth to full screen) it
 * counts FRAME_COUNTER_FRAMES frames (default 600) and appends one line with the totals and the
 * figures per frame to FRAME_COUNTER_OUT (default standard error). FRAME_COUNTER_TRACE=1 also
 * prints where each round trip of the first counted frame comes from. FRAME_COUNTER_SWAPS=PATH
 * writes the wall-clock time (seconds since the epoch) of each of the first 200 frames shown to
 * PATH, one a line, for the start-up measurement (bench/startup.sh).
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static atomic_ulong roundTrips;
static atomic_ulong allocations;
static atomic_bool counting;

static void countAllocation(void) {
    if (atomic_load_explicit(&counting, memory_order_relaxed))
        atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
}

void* malloc(size_t size) {
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
    countAllocation();
    return __libc_realloc(pointer, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    countAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == NULL) return 12; /* ENOMEM */
    *result = pointer;
    return 0;
}

void* aligned_alloc(size_t alignment, size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}

/* With FRAME_COUNTER_TRACE set, the callers of each round trip of the first counted frame go to
 * standard error, to see where the round trips come from. */
static atomic_bool tracing;

static void countRoundTrip(void) {
    if (!atomic_load_explicit(&counting, memory_order_relaxed)) return;
    atomic_fetch_add_explicit(&roundTrips, 1, memory_order_relaxed);
    if (atomic_load_explicit(&tracing, memory_order_relaxed)) {
        void* callers[12];
        const int depth = backtrace(callers, 12);
        fputs("-- round trip\n", stderr);
        backtrace_symbols_fd(callers, depth, 2);
    }
}

/* Xlib waits for every reply in _XReply, which may ask libxcb more than once for one request
 * (first for replies that are already in), so a reply that Xlib waits for counts once, and
 * libxcb's own waits count only for clients that speak xcb directly. */
static _Thread_local int insideXlibReply;

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;
typedef struct xcb_generic_error_t xcb_generic_error_t;

int _XReply(Display* display, void* reply, int extra, int discard) {
    static int (*next)(Display*, void*, int, int);
    if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "_XReply");
    countRoundTrip();
    ++insideXlibReply;
    const int result = next(display, reply, extra, discard);
    --insideXlibReply;
    return result;
}

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
    static void* (*next)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "xcb_wait_for_reply");
    if (insideXlibReply == 0) countRoundTrip();
    return next(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
    static void* (*next)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "xcb_wait_for_reply64");
    if (insideXlibReply == 0) countRoundTrip();
    return next(c, request, e);
}

static unsigned long environmentNumber(const char* name, unsigned long fallback) {
    const char* text = getenv(name);
    return text != NULL && *text != '\0' ? strtoul(text, NULL, 10) : fallback;
}

static void report(unsigned long frames, unsigned long trips, unsigned long allocs) {
    const char* path = getenv("FRAME_COUNTER_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stderr;
    if (out == NULL) return;
    fprintf(out, "frames %lu round trips %lu (%.2f per frame) allocations %lu (%.2f per frame)\n", frames,
            trips, (double)trips / (double)frames, allocs, (double)allocs / (double)frames);
    if (out != stderr) fclose(out);
}

typedef unsigned long GLXDrawable;

static void logSwapTime(unsigned long frame) {
    static FILE* out;
    const char* path = getenv("FRAME_COUNTER_SWAPS");
    if (path == NULL || frame >= 200) {
        if (out != NULL) fclose(out);
        out = NULL;
        return;
    }
    if (out == NULL && frame == 0) out = fopen(path, "w");
    if (out == NULL) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(out, "%ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
    fflush(out);
}

/* Counts a frame as it is shown; returns its number, for the time of its end. */
static unsigned long frameShown(void) {
    static unsigned long frame;
    const unsigned long skip = environmentNumber("FRAME_COUNTER_SKIP", 240);
    const unsigned long frames = environmentNumber("FRAME_COUNTER_FRAMES", 600);
    /* A frame runs from one frame shown to the next, the showing itself included. */
    if (frame == skip) {
        atomic_store(&counting, 1);
        atomic_store(&tracing, getenv("FRAME_COUNTER_TRACE") != NULL);
    }
    if (frame == skip + 1) atomic_store(&tracing, 0);
    if (frame == skip + frames) {
        atomic_store(&counting, 0);
        report(frames, atomic_load(&roundTrips), atomic_load(&allocations));
    }
    return frame++;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static void (*next)(Display*, GLXDrawable);
    if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "glXSwapBuffers");
    const unsigned long frame = frameShown();
    next(display, drawable);
    logSwapTime(frame);
}

typedef void (*CopySubBuffer)(Display*, GLXDrawable, int, int, int, int);
static CopySubBuffer nextCopySubBuffer;

static void countedCopySubBuffer(Display* display, GLXDrawable drawable, int x, int y, int width,
                                 int height) {
    const unsigned long frame = frameShown();
    nextCopySubBuffer(display, drawable, x, y, width, height);
    logSwapTime(frame);
}

typedef void (*GlxFunction)(void);

GlxFunction glXGetProcAddressARB(const unsigned char* name) {
    static GlxFunction (*next)(const unsigned char*);
    if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "glXGetProcAddressARB");
    const GlxFunction found = next(name);
    if (found == NULL || strcmp((const char*)name, "glXCopySubBufferMESA") != 0) return found;
    *(void**)&nextCopySubBuffer = *(void* const*)&found;
    return (GlxFunction)countedCopySubBuffer;
}
