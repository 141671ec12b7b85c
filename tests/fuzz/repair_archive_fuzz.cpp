// repair_archive_fuzz.cpp: libFuzzer target for the repair program's extraction of "Repair.dll".
//
// An input that begins like a zip archive ("PK") is the archive itself; any other input is a
// list of entry names, one per line, which the target packs into an archive (each entry holding
// its own name). The archive is extracted into <tmp>/tree/a/b: nothing may appear outside b, and
// an archive with a name that is absolute, has a drive or a ".." part is refused whole, before
// anything is written.
#include "fuzz_support.hpp"
#include "platform/platform.hpp"
#include "tests/support/files.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

bool climbsOut(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return true;
    for (const fs::path& part : fs::path(name))
        if (part == "..") return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& work = fuzzFolder();
    const fs::path archive = work / "archive.zip";
    const std::string input(reinterpret_cast<const char*>(data), size);

    bool refusable = false;
    if (input.rfind("PK", 0) == 0) {
        writeText(archive, input);
    } else {
        std::vector<ZipEntry> entries;
        std::set<std::string> names;
        std::size_t start = 0;
        while (start < input.size()) {
            const std::size_t end = std::min(input.find('\n', start), input.size());
            const std::string name = input.substr(start, end - start);
            start = end + 1;
            // An archive holds a name once, and no name holds a NUL byte.
            if (name.empty() || name.find('\0') != std::string::npos || !names.insert(name).second) continue;
            refusable = refusable || climbsOut(name);
            entries.push_back({name, name});
        }
        // libzip writes no file for an archive without entries.
        if (entries.empty() || !writeZipFile(archive, entries)) return 0;
    }

    const fs::path output = work / "tree/a/b";
    fs::create_directories(output);
    const bool extracted = extractZipArchive(archive, output);
    failIf(!holdsOnly(work, {"archive.zip", "tree/"}), "a file appeared beside the archive");
    failIf(!holdsOnly(work / "tree", {"a/"}), "a file appeared in tree/");
    failIf(!holdsOnly(work / "tree/a", {"b/"}), "a file appeared in tree/a/");
    if (refusable) {
        failIf(extracted, "an archive with a name that climbs out was extracted");
        failIf(!fs::is_empty(output), "a refused archive wrote files");
    }
    fs::remove_all(work / "tree");
    return 0;
}
