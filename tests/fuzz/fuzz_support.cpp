// fuzz_support.cpp: the fuzz targets' scratch folder, file trees and failure.
#include "fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// Gives the fuzz targets one scratch folder per process and the means to compare what is on disk
// with what they expect. The first fuzzFolder() call fills this variable and registers
// removeFolder() for exit; later calls return the same path. treeOf() and holdsOnly() turn folders
// into maps and sets that compare with ==, and a failed check ends in abort() through failIf().
fs::path folder;

void removeFolder() {
    // The error_code overload reports a failure instead of throwing; an exception leaving an exit
    // handler would end in std::terminate.
    std::error_code error;
    fs::remove_all(folder, error);
}

} // namespace

const fs::path& fuzzFolder() {
    if (!folder.empty()) return folder;
    std::error_code error;
    const fs::path base =
        fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tivslate_fuzz.XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer and the final name is
    // known only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::atexit(removeFolder);
    return folder;
}

FileTree treeOf(const fs::path& root) {
    FileTree tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(item.path(), root).string();
        // Links are tested first because is_directory() follows them: a link to a folder would
        // otherwise be listed as "name/".
        if (item.is_symlink())
            tree[relative + "@"] = "";
        else if (item.is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = readText(item.path());
    }
    return tree;
}

bool holdsOnly(const fs::path& folderToList, const std::set<std::string>& names) {
    std::set<std::string> found;
    for (const auto& item : fs::directory_iterator(folderToList))
        found.insert(item.path().filename().string() +
                     (item.is_directory() && !item.is_symlink() ? "/" : ""));
    return found == names;
}

void writeInput(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) failIf(true, "the input could not be written to the scratch folder");
}

void writeText(const fs::path& path, const std::string& text) {
    writeInput(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void failIf(bool fault, const char* what) {
    if (!fault) return;
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}
