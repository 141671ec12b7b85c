// posix_process.cpp: starting the installation's programs, opening documents, the user running
// this process and ending it on POSIX systems.
//
// A program is spawned with an argument list, never through a shell, in a session of its own so
// that it outlives this process and its terminal. A small detached thread reaps it, so a
// long-running program leaves no zombie behind.
#include "platform/platform.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// `path` is searched on PATH when `searchPath` is set, else taken as it is.
bool spawnDetached(const std::string& path, char* const arguments[], bool searchPath) {
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed = searchPath ? posix_spawnp(&pid, path.c_str(), nullptr, &attributes, arguments, environ)
                                  : posix_spawn(&pid, path.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return false;
    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // Without the reaper the program still runs; it stays a zombie until this process ends.
    }
    return true;
}

} // namespace

bool startInstalledProgram(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    std::string program(name);
    char* arguments[] = {program.data(), nullptr};
    return spawnDetached("./" + program, arguments, false);
}

bool openDocument(std::string_view target) {
    // A target that starts with '-' would reach xdg-open as an option.
    if (target.empty() || target.front() == '-') return false;
    std::string opener = "xdg-open";
    std::string document(target);
    char* arguments[] = {opener.data(), document.data(), nullptr};
    return spawnDetached(opener, arguments, true);
}

std::string currentUserName() {
    // The account of the effective user, as the system's user database names it: a login name,
    // whether or not the process has a terminal.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int failed = 0;
    while ((failed = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (failed != 0 || found == nullptr || found->pw_name == nullptr || found->pw_name[0] == '\0')
        return "用户";
    return found->pw_name;
}

void endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
