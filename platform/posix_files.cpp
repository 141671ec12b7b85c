// posix_files.cpp: replacing a file whole on POSIX systems.
//
// Used by every writer of a whole file (the settings file, the error log and crash counter, the
// files of an archive), from the user-interface thread and from workers alike.
#include "platform/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace {

bool writeAll(int descriptor, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = write(descriptor, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file beside `path` under a name nobody else uses, or -1. O_EXCL with O_NOFOLLOW never
// opens what is already there, a link least of all.
int createTemporaryBeside(const std::filesystem::path& path, mode_t mode, std::string& name) {
    thread_local std::mt19937_64 numbers(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path.string() + "." + std::to_string(getpid()) + "." +
               std::to_string(numbers() % 1000000000u) + ".tmp";
        const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

} // namespace

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view contents, bool executable) {
    // The process's umask trims the mode, as for any file the program creates.
    std::string temporary;
    const int descriptor = createTemporaryBeside(path, executable ? 0777 : 0666, temporary);
    if (descriptor < 0) return false;
    const bool written = writeAll(descriptor, contents) && fsync(descriptor) == 0;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    return true;
}
