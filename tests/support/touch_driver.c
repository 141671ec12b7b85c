/* touch_driver.c: an Xorg input driver that makes one direct-touch screen for the tests.
 *
 * The device has absolute X and Y axes in screen pixels, a touch-major axis for the contact's
 * size, ten touches and one button, so the server emulates the pointer from the first touch as
 * it does for a real touch screen. It listens on the Unix socket that the "Socket" option of its
 * InputDevice section names and takes commands there, one a line:
 *
 *   down ID X Y MAJOR   a contact goes down (ID 0 to 9)
 *   move ID X Y MAJOR   it moves, or its size changes
 *   up ID               it lifts
 *   sync                answered "ok N" with the number of events posted so far, once all the
 *                       commands before it are in the server's event queue
 *
 * Several test programs may connect one after another or at once. The harness of the
 * end-to-end tests (tests/support/xvfb.cpp) writes the server's configuration and talks to it.
 */
#include <xorg-server.h>

#include <X11/Xatom.h>
#include <X11/extensions/XI2.h>
#include <exevents.h>
#include <xf86.h>
#include <xf86Module.h>
#include <xf86Xinput.h>
#include <xserver-properties.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#define TOUCHES 10
#define AXES 3
#define CLIENTS 8
#define LINE_CAPACITY 256

struct Client;

typedef struct {
    char socketPath[sizeof(((struct sockaddr_un*)0)->sun_path)];
    int width;
    int height;
    ValuatorMask* mask;
    int down[TOUCHES];
    unsigned long posted;
    struct Client* clients;
} TouchScreen;

typedef struct Client {
    InputInfoPtr device;
    int fd;
    void* handler;
    size_t used;
    char line[LINE_CAPACITY];
} Client;

static void reply(Client* client, const char* text) {
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t written = write(client->fd, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= (size_t)written;
    }
}

static void postContact(InputInfoPtr device, int type, int id, int x, int y, int major) {
    TouchScreen* screen = device->private;
    valuator_mask_zero(screen->mask);
    valuator_mask_set(screen->mask, 0, x);
    valuator_mask_set(screen->mask, 1, y);
    valuator_mask_set(screen->mask, 2, major);
    xf86PostTouchEvent(device->dev, (uint32_t)id, (uint16_t)type, 0, screen->mask);
    ++screen->posted;
}

static void runCommand(Client* client, const char* line) {
    TouchScreen* screen = client->device->private;
    char verb[8] = {0};
    int id = -1, x = 0, y = 0, major = 0;
    const int fields = sscanf(line, "%7s %d %d %d %d", verb, &id, &x, &y, &major);
    if (fields >= 1 && strcmp(verb, "sync") == 0) {
        char answer[48];
        snprintf(answer, sizeof answer, "ok %lu\n", screen->posted);
        reply(client, answer);
        return;
    }
    if (fields < 2 || id < 0 || id >= TOUCHES) {
        reply(client, "error\n");
        return;
    }
    if (strcmp(verb, "down") == 0 && fields == 5 && !screen->down[id]) {
        screen->down[id] = 1;
        postContact(client->device, XI_TouchBegin, id, x, y, major);
    } else if (strcmp(verb, "move") == 0 && fields == 5 && screen->down[id]) {
        postContact(client->device, XI_TouchUpdate, id, x, y, major);
    } else if (strcmp(verb, "up") == 0 && screen->down[id]) {
        screen->down[id] = 0;
        valuator_mask_zero(screen->mask);
        xf86PostTouchEvent(client->device->dev, (uint32_t)id, XI_TouchEnd, 0, screen->mask);
        ++screen->posted;
    } else {
        reply(client, "error\n");
    }
}

static void dropClient(Client* client) {
    if (client->handler != NULL) xf86RemoveInputHandler(client->handler);
    if (client->fd >= 0) close(client->fd);
    client->handler = NULL;
    client->fd = -1;
    client->used = 0;
}

/* Runs on the server's input thread, as every driver's input does. */
static void readClient(int fd, void* data) {
    Client* client = data;
    for (;;) {
        const ssize_t got = read(fd, client->line + client->used, LINE_CAPACITY - 1 - client->used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got <= 0) {
            dropClient(client);
            return;
        }
        client->used += (size_t)got;
        client->line[client->used] = '\0';
        char* start = client->line;
        char* end;
        while ((end = strchr(start, '\n')) != NULL) {
            *end = '\0';
            runCommand(client, start);
            start = end + 1;
        }
        client->used = strlen(start);
        memmove(client->line, start, client->used + 1);
        /* A line longer than the buffer is no command. */
        if (client->used == LINE_CAPACITY - 1) client->used = 0;
    }
}

/* The listening socket is readable: a test program connects. */
static void acceptClients(InputInfoPtr device) {
    TouchScreen* screen = device->private;
    for (;;) {
        const int fd = accept(device->fd, NULL, NULL);
        if (fd < 0) return;
        fcntl(fd, F_SETFL, O_NONBLOCK);
        Client* client = NULL;
        for (int i = 0; i < CLIENTS; ++i)
            if (screen->clients[i].fd < 0) client = &screen->clients[i];
        if (client == NULL) {
            close(fd);
            continue;
        }
        client->device = device;
        client->fd = fd;
        client->used = 0;
        client->handler = xf86AddInputHandler(fd, readClient, client);
    }
}

static int openSocket(TouchScreen* screen) {
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, screen->socketPath, sizeof address.sun_path);
    unlink(screen->socketPath);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (bind(fd, (struct sockaddr*)&address, sizeof address) != 0 || listen(fd, CLIENTS) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/* The server calls it when a client changes the pointer's acceleration, which absolute axes
 * ignore. */
static void ignoreFeedback(DeviceIntPtr dev, PtrCtrl* control) {
    (void)dev;
    (void)control;
}

static int controlDevice(DeviceIntPtr dev, int what) {
    InputInfoPtr device = dev->public.devicePrivate;
    TouchScreen* screen = device->private;
    switch (what) {
    case DEVICE_INIT: {
        Atom axisLabels[AXES] = {XIGetKnownProperty(AXIS_LABEL_PROP_ABS_MT_POSITION_X),
                                 XIGetKnownProperty(AXIS_LABEL_PROP_ABS_MT_POSITION_Y),
                                 XIGetKnownProperty(AXIS_LABEL_PROP_ABS_MT_TOUCH_MAJOR)};
        Atom buttonLabels[1] = {XIGetKnownProperty(BTN_LABEL_PROP_BTN_LEFT)};
        CARD8 map[2] = {0, 1};
        if (!InitValuatorClassDeviceStruct(dev, AXES, axisLabels, GetMotionHistorySize(), Absolute) ||
            !InitButtonClassDeviceStruct(dev, 1, buttonLabels, map) ||
            !InitTouchClassDeviceStruct(dev, TOUCHES, XIDirectTouch, 2) ||
            !InitPtrFeedbackClassDeviceStruct(dev, ignoreFeedback))
            return BadAlloc;
        /* One unit is one pixel: the server maps the range 0 .. size - 1 onto the screen. */
        xf86InitValuatorAxisStruct(dev, 0, axisLabels[0], 0, screen->width - 1, 1, 0, 1, Absolute);
        xf86InitValuatorAxisStruct(dev, 1, axisLabels[1], 0, screen->height - 1, 1, 0, 1, Absolute);
        xf86InitValuatorAxisStruct(dev, 2, axisLabels[2], 0, screen->height - 1, 1, 0, 1, Absolute);
        return Success;
    }
    case DEVICE_ON:
        if (device->fd < 0) device->fd = openSocket(screen);
        if (device->fd < 0) {
            xf86IDrvMsg(device, X_ERROR, "cannot listen on %s\n", screen->socketPath);
            return BadAccess;
        }
        xf86AddEnabledDevice(device);
        dev->public.on = TRUE;
        return Success;
    case DEVICE_OFF:
    case DEVICE_CLOSE:
        if (device->fd >= 0) {
            xf86RemoveEnabledDevice(device);
            close(device->fd);
            device->fd = -1;
            unlink(screen->socketPath);
        }
        for (int i = 0; i < CLIENTS; ++i)
            dropClient(&screen->clients[i]);
        dev->public.on = FALSE;
        return Success;
    default:
        return BadValue;
    }
}

static int preInit(InputDriverPtr driver, InputInfoPtr device, int flags) {
    (void)driver;
    (void)flags;
    TouchScreen* screen = calloc(1, sizeof *screen);
    Client* connections = calloc(CLIENTS, sizeof *connections);
    if (screen == NULL || connections == NULL) {
        free(screen);
        free(connections);
        return BadAlloc;
    }
    for (int i = 0; i < CLIENTS; ++i)
        connections[i].fd = -1;
    screen->clients = connections;
    char* path = xf86SetStrOption(device->options, "Socket", NULL);
    if (path == NULL || strlen(path) >= sizeof screen->socketPath) {
        xf86IDrvMsg(device, X_ERROR, "the option Socket names no usable path\n");
        free(path);
        free(connections);
        free(screen);
        return BadValue;
    }
    strcpy(screen->socketPath, path);
    free(path);
    screen->width = xf86SetIntOption(device->options, "Width", 1920);
    screen->height = xf86SetIntOption(device->options, "Height", 1080);
    screen->mask = valuator_mask_new(AXES);
    device->private = screen;
    device->type_name = XI_TOUCHSCREEN;
    device->device_control = controlDevice;
    device->read_input = acceptClients;
    device->fd = -1;
    return Success;
}

static void unInit(InputDriverPtr driver, InputInfoPtr device, int flags) {
    TouchScreen* screen = device->private;
    if (screen != NULL) {
        valuator_mask_free(&screen->mask);
        free(screen->clients);
        free(screen);
        device->private = NULL;
    }
    xf86DeleteInput(device, flags);
    (void)driver;
}

static InputDriverRec tivtouchDriver = {
    .driverVersion = 1,
    .driverName = "tivtouch",
    .PreInit = preInit,
    .UnInit = unInit,
};

static void* setUp(void* module, void* options, int* errorMajor, int* errorMinor) {
    (void)options;
    (void)errorMajor;
    (void)errorMinor;
    xf86AddInputDriver(&tivtouchDriver, module, 0);
    return module;
}

static XF86ModuleVersionInfo versionInfo = {
    "tivtouch", MODULEVENDORSTRING, MODINFOSTRING1,     MODINFOSTRING2,   XORG_VERSION_CURRENT, 1, 0,
    0,          ABI_CLASS_XINPUT,   ABI_XINPUT_VERSION, MOD_CLASS_XINPUT, {0, 0, 0, 0}};

_X_EXPORT XF86ModuleData tivtouchModuleData = {&versionInfo, setUp, NULL};
