// small_disk.cpp: the fault tests' small tmpfs, mounted, filled, made read-only and removed.
#include "tests/support/small_disk.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives a test a tmpfs of a chosen size and puts two faults on it, a full disk and a read-only
// one. The constructor records in mounted whether the mount worked, and the destructor undoes both
// mount and folder. The fault methods act on path without looking at mounted, so they need a
// successful mount first. Both remounts pass these flags again, because a remount replaces the
// flags and would drop any left out.
constexpr unsigned long mountFlags = MS_NOSUID | MS_NODEV;

// Writes blocks of `size` bytes until the disk refuses one.
void writeUntilFull(int descriptor, std::size_t size) {
    const std::vector<char> block(size, 'x');
    // A short write still counts as progress; only 0 or an error ends the loop.
    while (write(descriptor, block.data(), block.size()) > 0) {
    }
}

} // namespace

SmallDisk::SmallDisk(const std::string& name, std::size_t bytes) {
    path = fs::temp_directory_path() / ("tivslate-disk-" + name + "-" + std::to_string(getpid()));
    std::error_code error;
    fs::remove_all(path, error);
    fs::create_directories(path, error);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tivslate", path.c_str(), "tmpfs", mountFlags, options.c_str()) == 0)
        mounted = true;
    else
        whyNot = "cannot mount a small disk at " + path.string() + " (" + std::strerror(errno) +
                 "); the fault tests need root";
}

SmallDisk::~SmallDisk() {
    // The detach works even while files are open, and it must precede remove_all, since a mount
    // point cannot be removed.
    if (mounted) umount2(path.c_str(), MNT_DETACH);
    std::error_code error;
    fs::remove_all(path, error);
}

bool SmallDisk::fill() {
    const int descriptor = open((path / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    writeUntilFull(descriptor, 4096);
    // Single bytes take up whatever space was too small for a whole block.
    writeUntilFull(descriptor, 1);
    close(descriptor);
    // Not a byte more, not even in a file of its own.
    const int probe = open((path / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool full = probe >= 0 && write(probe, "x", 1) < 0 && errno == ENOSPC;
    if (probe >= 0) close(probe);
    unlink((path / "probe").c_str());
    return full;
}

bool SmallDisk::makeReadOnly() {
    return mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | mountFlags, nullptr) == 0;
}

bool SmallDisk::clearFaults() {
    // Writing must come back first, since a read-only disk refuses the removal. A filler that was
    // never made is no error.
    if (mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | mountFlags, nullptr) != 0) return false;
    std::error_code error;
    fs::remove(path / "filler", error);
    return !error;
}
