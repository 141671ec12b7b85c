// programs.hpp: running a program from a test without a shell, and running a piece of a test as
// a user without privileges (POSIX systems).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
    // -1 when the program could not be started or did not exit by itself.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments in `folder` (its working directory), with no shell in
// between, and waits for it; its output and errors are captured through files in `folder`.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder);

// Runs `body` and returns its result. As root, where every folder is writable, it runs in a child
// process that has become the unprivileged user "nobody" (65534), so folder permissions hold for
// it as for an ordinary user; -1 when that child could not be made.
int runUnprivileged(const std::function<int()>& body);
