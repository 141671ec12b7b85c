// asset_pack_fuzz.cpp: libFuzzer target for extractAssetPack; the fuzz input is the pack.
//
// Each input is extracted twice into <tmp>/tree/a/b, reading in 7-byte blocks and in blocks that
// hold the whole input (-max_len stays below 8192). Both runs must give the same result and the same files,
// and nothing may appear outside b: <tmp> holds only the pack and tree/, tree/ only a/, a/ only b/.
// Sanitizers catch the crashes.
#include "assets/asset_pack.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using FileTree = std::map<std::string, std::string>;

fs::path workFolder;

void removeWorkFolder() {
    std::error_code error;
    fs::remove_all(workFolder, error);
}

void setUp() {
    std::string pattern = (fs::temp_directory_path() / "asset_pack_fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    workFolder = pattern;
    std::atexit(removeWorkFolder);
}

// Everything below root by relative path; folders as "name/", links as "name@".
FileTree treeOf(const fs::path& root) {
    FileTree tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(item.path(), root).string();
        if (item.is_symlink()) {
            tree[relative + "@"] = "";
        } else if (item.is_directory()) {
            tree[relative + "/"] = "";
        } else {
            std::ifstream in(item.path(), std::ios::binary);
            tree[relative] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return tree;
}

bool holdsOnly(const fs::path& folder, const FileTree& expected) {
    FileTree names;
    for (const auto& item : fs::directory_iterator(folder))
        names[item.path().filename().string() + (item.is_directory() && !item.is_symlink() ? "/" : "")] = "";
    return names == expected;
}

void failIf(bool fault, const char* what) {
    if (!fault) return;
    std::fprintf(stderr, "asset_pack_fuzz: %s\n", what);
    std::abort();
}

// Extracts the pack and gives what landed in the output folder; checks that nothing left it.
FileTree extractOnce(std::size_t blockSize, bool& result) {
    const fs::path output = workFolder / "tree/a/b";
    fs::create_directories(output);
    result = extractAssetPack((workFolder / "pack.dll").string(), output.string(),
                              std::string(AssetPack::marker), blockSize);
    failIf(!holdsOnly(workFolder, {{"pack.dll", ""}, {"tree/", ""}}), "a file appeared beside the pack");
    failIf(!holdsOnly(workFolder / "tree", {{"a/", ""}}), "a file appeared in tree/");
    failIf(!holdsOnly(workFolder / "tree/a", {{"b/", ""}}), "a file appeared in tree/a/");
    FileTree tree = treeOf(output);
    fs::remove_all(workFolder / "tree");
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (workFolder.empty()) setUp();
    {
        std::ofstream pack(workFolder / "pack.dll", std::ios::binary | std::ios::trunc);
        pack.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool smallBlocksResult = false;
    bool defaultBlocksResult = false;
    const FileTree smallBlocks = extractOnce(7, smallBlocksResult);
    const FileTree defaultBlocks = extractOnce(8192, defaultBlocksResult);
    failIf(smallBlocksResult != defaultBlocksResult, "the result depends on the read block size");
    failIf(smallBlocks != defaultBlocks, "the files depend on the read block size");
    return 0;
}
