// tivpack.cpp: the build-time tool that writes, lists and extracts asset packs.
//
// The build makes the installation's packs with `tivpack create`; developers look into a pack
// with `tivpack list` and unpack one with `tivpack extract` (the programs' own reader).
#include "assets/asset_pack.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static constexpr const char* usageText = "usage: tivpack create PACK FILE...\n"
                                         "       tivpack list PACK\n"
                                         "       tivpack extract PACK [DIR]\n";

static int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

static bool readWholeFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// ---------------------------------------------------------------------------------------------
// create

// One entry: header line, payload, the LF that keeps a payload ending in LF intact, terminator.
// False (with a message) when the file cannot be stored as an entry.
static bool appendEntry(std::string& pack, const std::string& filePath) {
    std::error_code error;
    if (!fs::is_regular_file(filePath, error)) {
        std::fprintf(stderr, "tivpack: %s: not a readable file\n", filePath.c_str());
        return false;
    }
    const std::string name = fs::path(filePath).filename().string();
    if (name.find('\n') != std::string::npos) {
        std::fprintf(stderr, "tivpack: %s: a file name with a line break cannot be an entry name\n",
                     filePath.c_str());
        return false;
    }
    std::string payload;
    if (!readWholeFile(filePath, payload)) {
        std::fprintf(stderr, "tivpack: %s: cannot read the file\n", filePath.c_str());
        return false;
    }
    // The writer's LF after a payload that ends in "_END_FILE_" would form a terminator too.
    if ((payload + '\n').find(assetPackTerminator()) != std::string::npos) {
        std::fprintf(stderr,
                     "tivpack: %s: holds the entry terminator \"_END_FILE_\\n\" or ends in \"_END_FILE_\"; a "
                     "pack cannot store it\n",
                     filePath.c_str());
        return false;
    }
    pack.append(AssetPack::marker).append(name).append("\n");
    pack.append(payload).append("\n");
    pack.append(assetPackTerminator());
    return true;
}

static int createPack(const std::string& packPath, const std::vector<std::string>& files) {
    std::string pack;
    for (const std::string& file : files)
        if (!appendEntry(pack, file)) return 1;
    std::ofstream out(packPath, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        std::fprintf(stderr, "tivpack: %s: cannot create the pack\n", packPath.c_str());
        return 1;
    }
    out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    out.close();
    if (out.fail()) {
        // A half-written pack would fail only later, when a program extracts it.
        std::error_code error;
        fs::remove(packPath, error);
        std::fprintf(stderr, "tivpack: %s: cannot write the pack\n", packPath.c_str());
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// list and extract

static int listPack(const std::string& packPath) {
    AssetPackReader reader;
    if (!openAssetPack(reader, packPath, AssetPack::readBlockSize)) {
        std::fprintf(stderr, "tivpack: %s: cannot open or read the pack\n", packPath.c_str());
        return 1;
    }
    std::string name;
    std::string payload;
    while (nextAssetPackEntry(reader, AssetPack::marker, name)) {
        if (!readAssetPackPayload(reader, payload)) {
            std::fprintf(stderr, "tivpack: %s: the pack ends inside the entry \"%s\"\n", packPath.c_str(),
                         name.c_str());
            return 1;
        }
        std::printf("%s\t%zu\n", name.c_str(), payload.size());
    }
    if (reader.readFailed) {
        std::fprintf(stderr, "tivpack: %s: the pack cannot be read to its end\n", packPath.c_str());
        return 1;
    }
    return 0;
}

static int extractPack(const std::string& packPath, const std::string& outputDir) {
    if (extractAssetPack(packPath, outputDir, std::string(AssetPack::marker))) return 0;
    std::fprintf(stderr,
                 "tivpack: %s: extraction failed (missing or unreadable pack, bad entry name, file not "
                 "writable, or the pack ends inside an entry)\n",
                 packPath.c_str());
    return 1;
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& command = args[0];
    if (command == "create" && args.size() >= 3)
        return createPack(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    if (command == "list" && args.size() == 2) return listPack(args[1]);
    if (command == "extract" && (args.size() == 2 || args.size() == 3))
        return extractPack(args[1], args.size() == 3 ? args[2] : std::string());
    return usage();
}
