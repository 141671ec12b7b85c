// posix_files.cpp: replacing a file whole, writing a new one and finding the documents folder on
// POSIX systems.
//
// Used by every writer of a whole file (the settings file, the error log and crash counter, the
// files of an archive) and by the export of the board's pages, from the user-interface thread and
// from workers alike.
#include "platform/platform.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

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

// Makes a rename or a link of the folder's entries reach the disk.
void syncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
}

NewFileResult newFileFailure(int error) {
    switch (error) {
    case EEXIST:
        return NewFileResult::NameTaken;
    case ENOENT:
    case ENOTDIR:
        return NewFileResult::NoFolder;
    case EACCES:
    case EPERM:
    case EROFS:
        return NewFileResult::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return NewFileResult::DiskFull;
    default:
        return NewFileResult::Failed;
    }
}

// Gives the finished file its name unless something has that name already. Where the file system
// cannot rename without replacing, a hard link does the same and the temporary name goes.
int publishWithoutReplacing(const std::string& temporary, const std::filesystem::path& path) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    if (link(temporary.c_str(), path.c_str()) != 0) return errno;
    unlink(temporary.c_str());
    return 0;
}

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// The DOCUMENTS line of "user-dirs.dirs": XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute
// path in double quotes, a backslash taking the next character as it is. Empty when the file has
// no such line.
std::filesystem::path xdgDocumentsFolder(const std::filesystem::path& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path config =
        configHome != nullptr && configHome[0] == '/' ? std::filesystem::path(configHome) : home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    const std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    std::filesystem::path found;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = start + key.size(); i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        if (!closed) continue;
        const std::string_view homePrefix = "$HOME";
        if (value.compare(0, homePrefix.size(), homePrefix) == 0 &&
            (value.size() == homePrefix.size() || value[homePrefix.size()] == '/'))
            found = home.string() + value.substr(homePrefix.size());
        else if (!value.empty() && value[0] == '/')
            found = value;
    }
    return found;
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

bool replaceFileAtomicallyFrom(const std::filesystem::path& path, const FileContentsProducer& produce,
                               bool executable) {
    // The process's umask trims the mode, as for any file the program creates.
    std::string temporary;
    const int descriptor = createTemporaryBeside(path, executable ? 0777 : 0666, temporary);
    if (descriptor < 0) return false;
    bool pieceFailed = false;
    const FileContentsWriter write = [&](std::string_view piece) {
        pieceFailed = pieceFailed || !writeAll(descriptor, piece);
        return !pieceFailed;
    };
    bool produced = false;
    try {
        produced = produce(write);
    } catch (...) {
        close(descriptor);
        unlink(temporary.c_str());
        throw;
    }
    const bool written = produced && !pieceFailed && fsync(descriptor) == 0;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    syncFolderOf(path);
    return true;
}

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view contents, bool executable) {
    return replaceFileAtomicallyFrom(
        path, [contents](const FileContentsWriter& write) { return write(contents); }, executable);
}

void removeSetAsideFiles(const std::filesystem::path&) {
    // A rename replaces a running program here too, so nothing is ever set aside.
}

NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view contents) {
    std::string temporary;
    const int descriptor = createTemporaryBeside(path, 0666, temporary);
    if (descriptor < 0) return newFileFailure(errno);
    // A write that stops without saying why counts as an input and output error.
    errno = EIO;
    int error = writeAll(descriptor, contents) && fsync(descriptor) == 0 ? 0 : errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0) error = publishWithoutReplacing(temporary, path);
    if (error != 0) {
        unlink(temporary.c_str());
        return newFileFailure(error);
    }
    syncFolderOf(path);
    return NewFileResult::Written;
}

std::filesystem::path documentsFolder() {
    const std::filesystem::path home = homeFolder();
    if (home.empty()) return {};
    const std::filesystem::path xdg = xdgDocumentsFolder(home);
    if (isFolder(xdg)) return xdg;
    if (isFolder(home / "Documents")) return home / "Documents";
    return home;
}
