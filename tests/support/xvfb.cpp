// xvfb.cpp: starting and stopping private X servers for the tests and benchmarks.
#include "tests/support/xvfb.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts the server of `arguments` with "-displayfd N" added and waits until it has written the
// display number it chose, as both servers do once they accept connections. A quiet server's
// messages go to its log file only.
bool startServer(XvfbServer& server, std::vector<std::string> arguments, bool quiet) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    arguments.push_back("-displayfd");
    arguments.push_back(std::to_string(fds[1]));
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The server must not outlive a test program that crashed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        close(fds[0]);
        if (quiet) {
            const int nothing = open("/dev/null", O_WRONLY);
            dup2(nothing, STDERR_FILENO);
            dup2(nothing, STDOUT_FILENO);
        }
        execvp(argv.front(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (poll(&readable, 1, 15000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    server.pid = pid;
    server.display = ":" + number;
    return true;
}

// Dummy video of one mode, the touch screen as the only pointer and no devices of the
// machine's own: the server reads no /dev/input and needs no privileges.
std::string touchServerConfig(const std::filesystem::path& socket, int width, int height) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    // A mode of the given size at about 60 Hz, with the blanking of the standard 1080p mode.
    const std::string hTotal = std::to_string(width + 280);
    const std::string vTotal = std::to_string(height + 45);
    const std::string clock = std::to_string((width + 280) * (height + 45) * 60 / 1000000);
    return "Section \"ServerFlags\"\n"
           "    Option \"AutoAddDevices\" \"false\"\n"
           "    Option \"AutoAddGPU\" \"false\"\n"
           "    Option \"DontVTSwitch\" \"true\"\n"
           "EndSection\n"
           "Section \"Device\"\n"
           "    Identifier \"video\"\n"
           "    Driver \"dummy\"\n"
           "    VideoRam 65536\n"
           "EndSection\n"
           "Section \"Monitor\"\n"
           "    Identifier \"monitor\"\n"
           "    HorizSync 5.0 - 1000.0\n"
           "    VertRefresh 5.0 - 200.0\n"
           "    Modeline \"screen\" " +
           clock + " " + w + " " + std::to_string(width + 88) + " " + std::to_string(width + 132) + " " +
           hTotal + " " + h + " " + std::to_string(height + 4) + " " + std::to_string(height + 9) + " " +
           vTotal +
           "\n"
           "EndSection\n"
           "Section \"Screen\"\n"
           "    Identifier \"screen\"\n"
           "    Device \"video\"\n"
           "    Monitor \"monitor\"\n"
           "    DefaultDepth 24\n"
           "    SubSection \"Display\"\n"
           "        Depth 24\n"
           "        Modes \"screen\"\n"
           "        Virtual " +
           w + " " + h +
           "\n"
           "    EndSubSection\n"
           "EndSection\n"
           "Section \"InputDevice\"\n"
           "    Identifier \"touch\"\n"
           "    Driver \"tivtouch\"\n"
           "    Option \"Socket\" \"" +
           socket.string() +
           "\"\n"
           "    Option \"Width\" \"" +
           w +
           "\"\n"
           "    Option \"Height\" \"" +
           h +
           "\"\n"
           "EndSection\n"
           "Section \"ServerLayout\"\n"
           "    Identifier \"layout\"\n"
           "    Screen \"screen\"\n"
           "    InputDevice \"touch\" \"CorePointer\"\n"
           "EndSection\n";
}

} // namespace

bool startXvfb(XvfbServer& server, int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    return startServer(server,
                       {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "+extension", "GLX",
                        "+extension", "XTEST"},
                       false);
}

bool touchServerBuilt() {
    return TIVSLATE_TOUCH_MODULE_DIR[0] != '\0';
}

std::filesystem::path touchScreenSocket(const XvfbServer& server) {
    return server.folder / "touch.socket";
}

bool startTouchServer(XvfbServer& server, int width, int height) {
    if (!touchServerBuilt()) return false;
    // Short: the socket's path must fit a Unix socket address.
    char folder[] = "/tmp/tivslate-touch-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    server.folder = folder;
    const std::filesystem::path config = server.folder / "xorg.conf";
    std::ofstream(config) << touchServerConfig(touchScreenSocket(server), width, height);
    // Without -noreset the server resets when its last client leaves and aborts on the third
    // reset; -sharevts and -novtswitch keep it off the machine's consoles.
    const bool started = startServer(server,
                                     {"Xorg", "-config", config.string(), "-modulepath",
                                      std::string(TIVSLATE_TOUCH_MODULE_DIR) + ",/usr/lib/xorg/modules",
                                      "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts", "-logfile",
                                      (server.folder / "Xorg.log").string()},
                                     true);
    if (!started) {
        std::error_code error;
        std::filesystem::remove_all(server.folder, error);
        server.folder.clear();
    }
    return started;
}

void stopXvfb(XvfbServer& server) {
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        waitpid(server.pid, nullptr, 0);
        server.pid = 0;
    }
    if (!server.folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(server.folder, error);
        server.folder.clear();
    }
}

namespace {
XvfbServer processServer;
} // namespace

void usePrivateXServer(int width, int height) {
    if (!startXvfb(processServer, width, height)) {
        std::fprintf(stderr, "could not start Xvfb (is the package xvfb installed?)\n");
        std::exit(2);
    }
    setenv("DISPLAY", processServer.display.c_str(), 1);
    // No stop at exit: globals that hold textures still talk to the server while they are
    // destroyed; the server dies with the process instead.
}
