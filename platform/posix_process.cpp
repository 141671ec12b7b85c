// posix_process.cpp: starting the installation's programs and ending this one on POSIX systems.
//
// A program is spawned from the working directory with an argument list, never through a
// shell, in a session of its own so that it outlives this process and its terminal. A small
// detached thread reaps it, so a long-running board leaves no zombie behind.
#include "platform/platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <system_error>
#include <thread>

extern char** environ;

bool startInstalledProgram(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    const std::string program(name);
    const std::string path = "./" + program;

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return false;

    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // Without the reaper the program still runs; it stays a zombie until this process ends.
    }
    return true;
}

void endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
