// backup_text.hpp: the nine-number lines in which the backup files keep segments.
//
// A line holds a segment's chunk index, its two end points, its colour and its width, and ends
// with the system's text line end. The backup file is a page of such lines; the page file
// keeps every page in them. Nothing here needs a window or the board's state, so the readers
// run in the fuzz targets as they run in the board.
#pragma once

#include "board/records/ink.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Chunk indices of a restored record run from 0 to this, less one. A record outside ends the
// reading like any other bad value, so a damaged index cannot grow the chunk list without
// bound (100,000 chunks are far beyond any page: the board freezes a chunk per 1000 segments).
inline constexpr std::int32_t backupChunkLimit = 100000;
// The files are text files of the system that writes them.
#if defined(_WIN32)
inline constexpr std::string_view backupLineEnd = "\r\n";
#else
inline constexpr std::string_view backupLineEnd = "\n";
#endif

// ---- Writing ----

// One record: nine numbers separated by single spaces, the width in the shortest general form
// with six significant digits (7, 4.66667, 10.5); no line end.
void appendBackupRecord(std::string& text, std::size_t chunkIndex, const Segment& segment);
// One line: the record and the line end.
void appendBackupLine(std::string& text, std::size_t chunkIndex, const Segment& segment);
// Every segment of the chunks, chunk by chunk and in order within a chunk.
std::string backupText(const std::vector<ChunkRef>& chunks);

// ---- Reading ----

// The whole file as it is on disk; false when it cannot be opened or read, or holds more than
// `limit` bytes.
bool readBackupFileText(const std::filesystem::path& path, std::string& text,
                        std::uintmax_t limit = std::numeric_limits<std::uintmax_t>::max());
// Reads numbers and words from a run of text as a text stream does: white space before each.
struct BackupTextReader {
    const char* at = nullptr;
    const char* end = nullptr;

    void skipBlanks();
    // A decimal integer with an optional sign; false at the end, on anything else, or when it
    // does not fit.
    bool readInteger(std::int32_t& value);
    // A decimal number with an optional sign, fraction and exponent (no "inf" or "nan", which
    // a stream does not read either).
    bool readFloat(float& value);
    // The next run of characters up to white space or the end; empty at the end.
    std::string_view readWord();
};

// One record of nine numbers into the segment's first eight fields; false when it is
// incomplete or malformed.
bool readBackupRecord(BackupTextReader& reader, std::int32_t& chunkIndex, Segment& segment);
// Reads records of nine white-space separated numbers until the first one that is incomplete
// or malformed (or whose chunk index is outside 0..backupChunkLimit - 1); the records before
// it stay. Chunks missing before an index are empty. Segments come back as line segments of
// layer 0. At least one chunk.
std::vector<ChunkRef> parseBackupText(std::string_view text);
// A segment as the files give it back: a line segment of layer 0 (neither keeps fans or layers).
Segment restoredSegment();
