// make_archive.cpp: writes "Repair.dll", the zip archive from which the repair program restores
// the installation. Run by the build (tools/data_tools.cmake) once every program and data file
// is in the stage folder: make_archive ARCHIVE FILE...
//
// Each file becomes one entry named after its file name alone, so the archive extracts flat into
// the installation folder. The Unix mode goes into the external attributes, which keeps the
// programs executable. Two files of the same name, or the archive listing itself, are refused.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

bool addFile(zip_t* archive, const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "make_archive: %s is not a readable file\n", path.c_str());
        return false;
    }
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
    if (source == nullptr) {
        std::fprintf(stderr, "make_archive: %s: %s\n", path.c_str(), zip_strerror(archive));
        return false;
    }
    const std::string name = path.filename().string();
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        std::fprintf(stderr, "make_archive: %s: %s\n", name.c_str(), zip_strerror(archive));
        return false;
    }
    const auto attributes = static_cast<zip_uint32_t>(info.st_mode & 0xFFFF) << 16;
    if (zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         attributes) != 0) {
        std::fprintf(stderr, "make_archive: %s: %s\n", name.c_str(), zip_strerror(archive));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_archive ARCHIVE FILE...\n");
        return 2;
    }
    const std::filesystem::path archivePath = argv[1];
    std::set<std::string> names;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (path.filename() == archivePath.filename()) {
            std::fprintf(stderr, "make_archive: the archive cannot hold itself (%s)\n", argv[i]);
            return 1;
        }
        if (!names.insert(path.filename().string()).second) {
            std::fprintf(stderr, "make_archive: two files named %s\n", path.filename().c_str());
            return 1;
        }
    }

    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        std::fprintf(stderr, "make_archive: %s: %s\n", archivePath.c_str(), zip_error_strerror(&details));
        zip_error_fini(&details);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        if (!addFile(archive, argv[i])) {
            zip_discard(archive);
            return 1;
        }
    }
    // zip_close writes a temporary file and renames it, so a failed run leaves no half archive.
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "make_archive: %s: %s\n", archivePath.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return 1;
    }
    return 0;
}
