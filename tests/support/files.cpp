// files.cpp: whole-file reads and writes, scratch folders, working directories and zip archives
// for the tests.
#include "tests/support/files.hpp"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

// Moves whole files between disk and strings, and ties scratch folders and the working directory
// to a scope: the constructors of ScratchFolder and WorkingDirectory make the change and the
// destructors undo it. writeZipFile() builds an archive from entries in memory, and the file is
// written only when zip_close() runs at its end.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
    // A bare file name such as "a.txt" has no parent path, so there is no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

ScratchFolder::ScratchFolder(const std::string& name)
    : path(std::filesystem::temp_directory_path() / ("tivslate-" + name + "." + std::to_string(getpid()))) {
    // Process ids are reused, so a folder of this name may remain from an earlier run.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory() {
    // A destructor must not throw, so a failed return to the previous folder is ignored.
    std::error_code error;
    std::filesystem::current_path(previous, error);
}

bool writeZipFile(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    const std::u8string name = path.u8string();
    zip_t* archive = zip_open(reinterpret_cast<const char*>(name.c_str()), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return false;
    for (const ZipEntry& entry : entries) {
        // The 0 leaves the buffer with the caller: libzip reads it during zip_close(), so the
        // entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // The Unix mode sits in the upper 16 bits, with 0100000 marking a regular file: 0644
        // becomes 0100644, shifted 0x81A40000.
        if (index < 0 ||
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (0100000u | entry.mode) << 16) != 0) {
            // A successful zip_file_add() hands the source to the archive, so it is freed here
            // only when adding failed.
            if (source != nullptr && index < 0) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}
