// zip_archive.cpp: extracting a zip archive over a folder with libzip, on every system.
//
// Used by the repair program to restore the installation. Entry names come from outside, so
// they are all checked before the first file is written: an absolute name or one that climbs
// out with ".." refuses the whole archive. Every file is streamed through
// replaceFileAtomicallyFrom: an entry of any size costs one block of memory, a running program
// keeps its old file, a failure never leaves a half-written one in its place, and a link planted
// under a target's name is replaced, not followed.
#include "platform/platform.hpp"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Whether an entry name stays inside the folder it is extracted into. Both separators count,
// as they do where the archive may have been made.
bool entryNameIsSafe(std::string_view name) {
    if (name.empty() || isSeparator(name.front())) return false;
    if (name.size() >= 2 && name[1] == ':') return false; // a drive letter
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

fs::path entryPath(const fs::path& folder, std::string_view name) {
    fs::path relative;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            relative /= fs::path(std::u8string(reinterpret_cast<const char8_t*>(part.data()), part.size()));
        start = end + 1;
    }
    return folder / relative;
}

// Unix permission bits kept in the entry, when the archive was made on a Unix system.
bool entryIsExecutable(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111u) != 0;
}

// The entry goes to its temporary file block by block, so an entry of any size costs one block
// of memory; a read or write that fails leaves the old file in place.
bool writeEntry(zip_t* archive, zip_uint64_t index, const fs::path& target) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return false;

    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (entry == nullptr) return false;
    const bool written = replaceFileAtomicallyFrom(
        target,
        [entry](const FileContentsWriter& write) {
            std::vector<char> block(1 << 16);
            for (;;) {
                const zip_int64_t got = zip_fread(entry, block.data(), block.size());
                if (got == 0) return true;
                if (got < 0 || !write(std::string_view(block.data(), static_cast<std::size_t>(got))))
                    return false;
            }
        },
        entryIsExecutable(archive, index));
    // The close reports what the reads did not, such as a checksum that does not match.
    const bool closed = zip_fclose(entry) == 0;
    return written && closed;
}

} // namespace

bool extractZipArchive(const fs::path& archivePath, const fs::path& folder) {
    // libzip takes file names as UTF-8 on every system (it opens them wide on Windows).
    const std::u8string archiveName = archivePath.u8string();
    int openError = 0;
    zip_t* archive =
        zip_open(reinterpret_cast<const char*>(archiveName.c_str()), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (archive == nullptr) return false;

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<std::string> names;
    bool safe = count >= 0;
    for (zip_int64_t i = 0; safe && i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        safe = name != nullptr && entryNameIsSafe(name);
        if (safe) names.emplace_back(name);
    }

    bool extracted = safe;
    for (std::size_t i = 0; extracted && i < names.size(); ++i) {
        const fs::path target = entryPath(folder.empty() ? fs::path(".") : folder, names[i]);
        if (isSeparator(names[i].back())) {
            std::error_code error;
            fs::create_directories(target, error);
            extracted = !error;
        } else {
            extracted = writeEntry(archive, i, target);
        }
    }
    zip_discard(archive);
    return extracted;
}
