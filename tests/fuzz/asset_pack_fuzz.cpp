// asset_pack_fuzz.cpp: libFuzzer target for extractAssetPack; the fuzz input is the pack.
//
// Each input is extracted twice into <tmp>/tree/a/b, reading in 7-byte blocks and in blocks that
// hold the whole input (-max_len stays below 8192). Both runs must give the same result and the same files,
// and nothing may appear outside b: <tmp> holds only the pack and tree/, tree/ only a/, a/ only b/.
// Sanitizers catch the crashes.
#include "assets/asset_pack.hpp"
#include "fuzz_support.hpp"

#include <cstdint>
#include <string>

namespace {

// Extracts the pack and gives what landed in the output folder; checks that nothing left it.
FileTree extractOnce(std::size_t blockSize, bool& result) {
    const fs::path& work = fuzzFolder();
    const fs::path output = work / "tree/a/b";
    fs::create_directories(output);
    result = extractAssetPack((work / "pack.dll").string(), output.string(), std::string(AssetPack::marker),
                              blockSize);
    failIf(!holdsOnly(work, {"pack.dll", "tree/"}), "a file appeared beside the pack");
    failIf(!holdsOnly(work / "tree", {"a/"}), "a file appeared in tree/");
    failIf(!holdsOnly(work / "tree/a", {"b/"}), "a file appeared in tree/a/");
    FileTree tree = treeOf(output);
    fs::remove_all(work / "tree");
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeInput(fuzzFolder() / "pack.dll", data, size);
    bool smallBlocksResult = false;
    bool defaultBlocksResult = false;
    const FileTree smallBlocks = extractOnce(7, smallBlocksResult);
    const FileTree defaultBlocks = extractOnce(8192, defaultBlocksResult);
    failIf(smallBlocksResult != defaultBlocksResult, "the result depends on the read block size");
    failIf(smallBlocks != defaultBlocks, "the files depend on the read block size");
    return 0;
}
