// xvfb.hpp: a private X server (Xvfb) for a test or benchmark program.
//
// Every test program starts its own server on a free display, so tests never touch the
// user's desktop and never see each other's windows.
#pragma once

#include <string>
#include <sys/types.h>

struct XvfbServer {
    pid_t pid = 0;
    std::string display; // ":N"
};

// Starts Xvfb with one screen of width x height at 24 bits; false when it did not come up.
// The server dies with the calling process.
bool startXvfb(XvfbServer& server, int width, int height);
void stopXvfb(XvfbServer& server);

// Starts a server for the whole process and points DISPLAY at it; it dies with the process.
// Aborts the program with a message when no server can be started.
void usePrivateXServer(int width, int height);
