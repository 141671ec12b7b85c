// xvfb.hpp: a private X server (Xvfb, or Xorg with a touch screen) for a test or benchmark
// program.
//
// Every test program starts its own server on a free display, so tests never touch the
// user's desktop and never see each other's windows. Xvfb has no touch device; where a test
// needs fingers it starts Xorg with dummy video and the tests' own touch screen driver
// (tests/support/touch_driver.c), which takes its contacts from a socket.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

struct XvfbServer {
    pid_t pid = 0;
    std::string display; // ":N"
    // A touch server's own folder (its configuration, its log and the touch screen's socket);
    // empty for Xvfb.
    std::filesystem::path folder;
};

// Starts Xvfb with one screen of width x height at 24 bits; false when it did not come up.
// The server dies with the calling process.
bool startXvfb(XvfbServer& server, int width, int height);
// Whether this build made the touch screen driver (it needs the Xorg server's development files).
bool touchServerBuilt();
// Starts Xorg with one dummy screen of width x height and the touch screen as its pointer; false
// when it did not come up. The server dies with the calling process.
bool startTouchServer(XvfbServer& server, int width, int height);
// The socket on which the touch screen of a touch server takes its contacts.
std::filesystem::path touchScreenSocket(const XvfbServer& server);
// Stops either kind of server, and removes a touch server's folder.
void stopXvfb(XvfbServer& server);

// Starts a server for the whole process and points DISPLAY at it; it dies with the process.
// Aborts the program with a message when no server can be started.
void usePrivateXServer(int width, int height);
