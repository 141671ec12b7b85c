// asset_pack.cpp: reading asset packs and writing their entries out as files.
//
// Called by the board, the settings program and tivpack through asset_pack.hpp. The pack is read
// in blocks; the terminator is searched for in the bytes gathered so far, so a terminator split
// across two blocks is found just as a byte-by-byte reader would find it.
#include "assets/asset_pack.hpp"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Reader

// Appends up to one block from the file to `out`; the count of bytes appended (0 at the end).
static std::size_t readBlock(AssetPackReader& reader, std::string& out) {
    const std::size_t oldSize = out.size();
    out.resize(oldSize + reader.blockSize);
    reader.file.read(out.data() + oldSize, static_cast<std::streamsize>(reader.blockSize));
    const auto count = static_cast<std::size_t>(reader.file.gcount());
    out.resize(oldSize + count);
    // The end of the file sets eof and fail; a read error sets bad, and is no end.
    if (reader.file.bad()) reader.readFailed = true;
    return reader.readFailed ? 0 : count;
}

// Gives the next line without its LF; a last line without LF counts. False at the end.
static bool readLine(AssetPackReader& reader, std::string& line) {
    line.clear();
    bool gotBytes = false;
    for (;;) {
        const std::size_t end = reader.buffer.find('\n', reader.position);
        if (end != std::string::npos) {
            line.append(reader.buffer, reader.position, end - reader.position);
            reader.position = end + 1;
            return true;
        }
        if (reader.position < reader.buffer.size()) {
            line.append(reader.buffer, reader.position, std::string::npos);
            gotBytes = true;
        }
        reader.buffer.clear();
        reader.position = 0;
        if (readBlock(reader, reader.buffer) == 0) return gotBytes;
    }
}

bool openAssetPack(AssetPackReader& reader, const std::string& packPath, std::size_t blockSize) {
    reader.file.open(packPath, std::ios::in | std::ios::binary);
    reader.buffer.clear();
    reader.position = 0;
    reader.blockSize = std::max<std::size_t>(blockSize, 1);
    reader.readFailed = false;
    if (!reader.file.is_open()) return false;
    // A folder opens like a file and fails at the first read: nothing may be created for it.
    readBlock(reader, reader.buffer);
    return !reader.readFailed;
}

bool nextAssetPackEntry(AssetPackReader& reader, std::string_view marker, std::string& name) {
    std::string line;
    while (readLine(reader, line)) {
        if (!line.empty() && line.starts_with(marker)) {
            name = line.substr(marker.size());
            return true;
        }
    }
    return false;
}

// Ends the payload at the terminator found at `at`; the bytes after it stay for the next line.
static void endPayload(std::string& payload, std::size_t at) {
    payload.resize(at);
    if (!payload.empty() && payload.back() == '\n') payload.pop_back();
}

const std::string& assetPackTerminator() {
    // The volatile LF keeps the compiler from folding word and LF into one constant.
    static const std::string terminator = [] {
        const volatile char lineEnd = '\n';
        return std::string(AssetPack::terminatorWord) + lineEnd;
    }();
    return terminator;
}

bool readAssetPackPayload(AssetPackReader& reader, std::string& payload) {
    const std::string& terminator = assetPackTerminator();
    payload.clear();

    // Small entries end inside the current block: take them without moving the rest.
    const std::size_t inBuffer = reader.buffer.find(terminator, reader.position);
    if (inBuffer != std::string::npos) {
        payload.assign(reader.buffer, reader.position, inBuffer - reader.position);
        reader.position = inBuffer + terminator.size();
        endPayload(payload, payload.size());
        return true;
    }

    payload.assign(reader.buffer, reader.position, std::string::npos);
    reader.buffer.clear();
    reader.position = 0;
    for (;;) {
        // A terminator may start in the last terminator.size() - 1 bytes already searched.
        const std::size_t searchFrom =
            payload.size() >= terminator.size() ? payload.size() - (terminator.size() - 1) : 0;
        if (readBlock(reader, payload) == 0) return false;
        const std::size_t found = payload.find(terminator, searchFrom);
        if (found != std::string::npos) {
            reader.buffer.assign(payload, found + terminator.size(), std::string::npos);
            endPayload(payload, found);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Extraction

// A name Windows could not create a file under: a control character (such as the CR of a CR LF
// header line) or one of < > : " | ? *. Refusing these everywhere makes a pack behave the same
// on every system. The colon also rules out drive letters.
static bool nameHasForbiddenCharacter(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
    });
}

// The entry name as a relative path with slashes, or empty when it is absolute or climbs out.
static fs::path relativeEntryPath(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    // Names are UTF-8; a plain char string would be read in the Windows code page.
    const fs::path path(std::u8string(name.begin(), name.end()));
    if (path.empty() || path.has_root_path()) return {};
    for (const fs::path& part : path)
        if (part == "..") return {};
    return path;
}

// True when the target's folder, with every existing symbolic link on its way resolved, stays
// inside the output folder. The file itself may be a link (a user's folder links the shared
// installation's files): it is replaced, never followed.
static bool staysInside(const fs::path& canonicalOutput, const fs::path& target) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(target.parent_path(), error) / target.filename();
    if (error) return false;
    const fs::path relative = resolved.lexically_relative(canonicalOutput);
    return !relative.empty() && *relative.begin() != "..";
}

// A link in the file's place goes first, so the entry becomes a file of its own and whatever the
// link pointed at stays as it was.
static bool writeWholeFile(const fs::path& target, const std::string& payload) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target, error)) && !fs::remove(target, error)) return false;
    std::ofstream out(target, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;
    out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    out.close();
    return !out.fail();
}

static void extractEntries(AssetPackReader& reader, const fs::path& outputDir, const std::string& marker,
                           const AssetFileWriter& write, AssetPackExtraction& extraction) {
    std::error_code error;
    fs::create_directories(outputDir, error);
    if (error) return;
    const fs::path canonicalOutput = fs::canonical(outputDir, error);
    if (error) return;

    std::string name;
    std::string payload;
    while (nextAssetPackEntry(reader, marker, name)) {
        extraction.failedEntry = name;
        if (nameHasForbiddenCharacter(name)) return;
        const fs::path relative = relativeEntryPath(name);
        if (relative.empty()) return;
        const fs::path target = outputDir / relative;
        if (!staysInside(canonicalOutput, target)) return;
        if (target.has_parent_path()) {
            fs::create_directories(target.parent_path(), error);
            if (error) return;
        }
        if (!readAssetPackPayload(reader, payload)) return;
        if (!(write ? write(target, payload) : writeWholeFile(target, payload))) return;
        extraction.written.push_back(name);
    }
    extraction.failedEntry.clear();
    extraction.complete = !reader.readFailed;
}

AssetPackExtraction extractAssetPackEntries(const std::string& packPath, const std::string& outputDir,
                                            const std::string& marker, const AssetFileWriter& write,
                                            std::size_t blockSize) {
    AssetPackExtraction extraction;
    AssetPackReader reader;
    if (!openAssetPack(reader, packPath, blockSize)) return extraction;
    fs::path output(outputDir);
    if (output.empty()) {
        std::error_code error;
        output = fs::current_path(error);
        if (error) return extraction;
    }
    // A payload too large to hold in memory is a failed extraction, not a crash of the caller.
    try {
        extractEntries(reader, output, marker, write, extraction);
    } catch (const std::bad_alloc&) {
        extraction.complete = false;
    }
    return extraction;
}

bool extractAssetPack(const std::string& packPath, const std::string& outputDir, const std::string& marker,
                      std::size_t blockSize) {
    return extractAssetPackEntries(packPath, outputDir, marker, {}, blockSize).complete;
}

bool extractAssetPack(const std::string& packPath, const std::string& outputDir, const std::string& marker) {
    return extractAssetPack(packPath, outputDir, marker, AssetPack::readBlockSize);
}
