// asset_pack.hpp: the asset pack container and its reader.
//
// A pack holds named files one after another: a header line (marker, entry name, LF), the raw
// payload, one LF, and the terminator "_END_FILE_\n". Lines between entries that do not begin
// with the marker are skipped. The board's toolbar and welcome screen, the update installer and
// the settings program extract whole packs with extractAssetPack; the build tool tivpack writes
// and lists packs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The container's constants. Every caller passes `marker` to extractAssetPack.
struct AssetPack {
    static constexpr std::string_view marker = "IEIWWOYYBDDP:";
    // The terminator is this word and an LF; assetPackTerminator() puts them together.
    static constexpr std::string_view terminatorWord = "_END_FILE_";
    // Bytes read from the pack at a time; large enough that a big payload costs few reads.
    static constexpr std::size_t readBlockSize = std::size_t{1} << 20;
};

// The entry terminator, put together at run time: a program that held its bytes as one constant
// could never travel in a pack (an update carries the programs), since they end any entry.
const std::string& assetPackTerminator();

// Writes one entry's file under its target path; false when it could not be written.
using AssetFileWriter = std::function<bool(const std::filesystem::path& target, const std::string& payload)>;

// What one extraction did, for callers that act on the entries (the update installer).
struct AssetPackExtraction {
    // The pack was read to its end and every entry written.
    bool complete = false;
    // The names of the entries written, in pack order, as the pack spells them.
    std::vector<std::string> written;
    // The entry that stopped the extraction: its name was refused, its file could not be written,
    // or the pack ended inside it. Empty when every entry was written or the pack could not be read.
    std::string failedEntry;
};

// Writes every entry of the pack as a file of its own under outputDir (empty: the working
// directory), in pack order; a later entry of the same name replaces the earlier file.
// False when the pack cannot be opened, an entry name is absolute or climbs out of outputDir,
// an entry's file or folder cannot be created, or the pack ends inside an entry (that entry
// writes nothing). Extraction stops at the first failure; earlier entries stay on disk.
// Never throws.
bool extractAssetPack(const std::string& packPath, const std::string& outputDir, const std::string& marker);
// The same, reading the pack blockSize bytes at a time (tests use tiny blocks).
bool extractAssetPack(const std::string& packPath, const std::string& outputDir, const std::string& marker,
                      std::size_t blockSize);
// The same, telling which entries were written and which one failed. Each file is written by
// `write`; without one, in place (the packs of icons, whose files live only until loaded).
AssetPackExtraction extractAssetPackEntries(const std::string& packPath, const std::string& outputDir,
                                            const std::string& marker, const AssetFileWriter& write = {},
                                            std::size_t blockSize = AssetPack::readBlockSize);

// ---------------------------------------------------------------------------------------------
// Sequential reading of a pack, for the extractor and for tools that list a pack.

struct AssetPackReader {
    std::ifstream file;
    // Bytes read from the file and not consumed yet start at buffer[position].
    std::string buffer;
    std::size_t position = 0;
    std::size_t blockSize = AssetPack::readBlockSize;
    // A read of the file failed: what follows is unknown, so the pack was not read to its end.
    bool readFailed = false;
};

// False when the pack cannot be opened, or its first bytes cannot be read (a folder).
bool openAssetPack(AssetPackReader& reader, const std::string& packPath, std::size_t blockSize);
// Skips to the next line that begins with the marker and gives the rest of that line (without
// its LF; a CR stays). False at the end of the pack, or when a read failed (readFailed).
bool nextAssetPackEntry(AssetPackReader& reader, std::string_view marker, std::string& name);
// Reads the payload that follows a header line, up to the first terminator, without the one LF
// that a writer puts before the terminator. False when the pack ends first.
bool readAssetPackPayload(AssetPackReader& reader, std::string& payload);
