// update_list_fuzz.cpp: libFuzzer target for the update's picture list "Update.ini"; the fuzz
// input is the list.
//
// The installer loads every file that the list names and then deletes those its pack carried,
// so a name must never reach outside the installation folder; the target lets the pack have
// carried every listed name. The target runs in <tmp>/tree/a with pictures of its
// own there and files beside and above it: every name handed to the loader must lie inside
// (checked before the installer deletes it), the files outside must stay, and the slideshow
// keeps one place per listed name.
#include "board/update/update_installer.hpp"
#include "fuzz_support.hpp"

#include <cstdint>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const FileTree outsideFiles = {{"keep.png", "above"}, {"tree/keep.png", "beside"}};

const fs::path& installation() {
    static const fs::path folder = [] {
        const fs::path inside = fuzzFolder() / "tree/a";
        fs::create_directories(inside);
        if (chdir(inside.c_str()) != 0) failIf(true, "cannot enter the installation folder");
        return inside;
    }();
    return folder;
}

bool liesInside(const std::string& name) {
    const fs::path resolved = (installation() / name).lexically_normal();
    const fs::path relative = resolved.lexically_relative(installation());
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

// The target works inside its installation folder, so the paths of its command line (inputs,
// corpus and seed folders, the dictionary, where findings go) are made absolute before it moves.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        const std::size_t value = argument.find('=');
        if (i > 0 && argument.front() != '-')
            argument = fs::absolute(argument).string();
        else if (argument.rfind("-artifact_prefix=", 0) == 0 || argument.rfind("-dict=", 0) == 0 ||
                 argument.rfind("-exact_artifact_path=", 0) == 0)
            argument = argument.substr(0, value + 1) + fs::absolute(argument.substr(value + 1)).string();
        arguments.push_back(argument);
    }
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& inside = installation();
    for (const auto& [name, contents] : outsideFiles)
        writeText(fuzzFolder() / name, contents);
    fs::create_directories(inside / "sub");
    writeText(inside / "p.png", "picture");
    writeText(inside / "sub/q.png", "picture");

    const std::string text(reinterpret_cast<const char*>(data), size);
    // As if the pack had carried every name of its list: the most that may be deleted.
    std::istringstream names(text);
    const std::vector<std::string> carried = readUpdatePictureNames(names);
    std::istringstream list(text);
    std::size_t pictures = 0;
    takeUpdatePictures(list, carried, [&](const std::string& file) {
        failIf(!file.empty() && !liesInside(file),
               "a name outside the installation folder reached the loader");
        ++pictures;
    });
    failIf(pictures != carried.size(), "a listed picture lost its place");
    for (const auto& [name, contents] : outsideFiles)
        failIf(readText(fuzzFolder() / name) != contents, "a file outside the installation folder changed");
    return 0;
}
