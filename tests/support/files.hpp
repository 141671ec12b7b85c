// files.hpp: reading and writing whole files in tests, scratch folders, working directories and
// zip archives.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file's bytes, or an empty string when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Creates or replaces the file with exactly these bytes, creating its folders first.
void writeFile(const std::filesystem::path& path, const std::string& contents);

// A fresh, empty folder for one test (unique per process and name), removed with everything in
// it at the end of the scope.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Makes the folder the working directory for the scope, for code that names its files relative
// to it, and goes back to the previous one at the end.
struct WorkingDirectory {
    std::filesystem::path previous;
    explicit WorkingDirectory(const std::filesystem::path& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
};

struct ZipEntry {
    std::string name;
    std::string contents;
    // Unix mode bits kept in the entry (0755 marks a program).
    unsigned mode = 0644;
};
// Writes a zip archive with these entries, names taken as they are (also hostile ones).
bool writeZipFile(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);
