// small_disk.hpp: a folder on a small file system of the test's own, which a test fills to its
// last byte or turns read-only, for the fault tests of the programs' writers (Linux).
//
// The file system is a tmpfs of a few hundred kilobytes mounted over a fresh folder; mounting
// needs root (CI runs as root). Where it cannot be mounted, `mounted` is false and `whyNot`
// says why, for the test to skip with.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

struct SmallDisk {
    std::filesystem::path path;
    bool mounted = false;
    std::string whyNot;

    explicit SmallDisk(const std::string& name, std::size_t bytes = 256 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Writes the file "filler" until not one more byte fits, on this disk or in a new file.
    bool fill();
    // Mounts the disk again read-only; its files stay.
    bool makeReadOnly();
    // Ends either fault: writable again, and the filler gone.
    bool clearFaults();
};
