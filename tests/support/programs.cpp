// programs.cpp: program runs and unprivileged pieces of tests on POSIX systems, for the tool
// tests and the tests of folders that cannot be written to.
#include "tests/support/programs.hpp"

#include "tests/support/files.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Starts child processes and turns their end into one number. runProgram() spawns a program with
// its output sent to two files that are read back after the exit, while runUnprivileged() forks
// and gives up root in the child. Both wait through waitForExit().
constexpr uid_t nobody = 65534;

int waitForExit(pid_t pid) {
    int status = 0;
    // A signal handler can interrupt the wait without the child having ended, so EINTR tries
    // again. A child killed by a signal gives -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder) {
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once argStrings is complete, since growing it could move the
    // strings.
    for (std::string& arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string outPath = (folder / "program.out").string();
    const std::string errPath = (folder / "program.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program sees the folder as its working directory, so relative arguments name files there.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The child inherits the working directory of the whole process, so it is switched just around
    // the spawn; a relative program path is looked up from the folder too.
    std::filesystem::current_path(folder);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argStrings.front().c_str(), &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);

    ProgramRun run;
    if (spawned != 0) return run;
    run.exitCode = waitForExit(pid);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

int runUnprivileged(const std::function<int()>& body) {
    if (geteuid() != 0) return body();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The group goes first: once the user is no longer root, setgid() would be refused.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(255);
        // _exit() skips the exit handlers and stream buffers copied from the parent. Only the low
        // eight bits of the result arrive, so 256 would read as 0.
        _exit(body());
    }
    return waitForExit(pid);
}
