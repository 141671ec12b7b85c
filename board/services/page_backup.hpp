// page_backup.hpp: the page file, "TivSlateBackUpPages": every page of the board beside the
// backup file, which keeps the current page only.
//
// A text file, written with the backup file's line ends:
//
//     TivSlatePages 2                             the format's version
//     pages 3 1                                   the page count and the current page's index
//     backup 5f2c...e1 9a07...3b                  check values of the backup file: the one this
//                                                 save writes, and the one it replaces ("-": none)
//     page 0 -120 40 150 2 517                    index, offset x and y, zoom, chunks, segments
//     0 10 20 30 40 255 255 255 7 -100 -100       that many lines: the backup file's nine numbers
//     0 30 40 60 40 255 0 0 7 30 40               and the segment's fan centre (x, y), exact
//     ...                                         (the next page, and so on, in index order)
//     end 0c3e...77                               check value of every byte before this line
//
// Version 1, which lacks the fan centre (its lines are the backup file's nine numbers), is still
// read; its fans come back as line segments. Check values are 64-bit FNV-1a, as 16 lowercase
// hexadecimal digits; the backup file's is that of its own bytes. The file only counts together
// with the backup file it names: the save writes it first and the backup second, so a kill
// between the two leaves the new page file beside the backup file it replaces. The backup's save
// and restore and the tivexport tool call this; nothing here needs a window or the board's
// state.
#pragma once

#include "board/records/ink.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* pageBackupFileName = "TivSlateBackUpPages";
inline constexpr std::int32_t pageBackupVersion = 2;
// The first version, without fan centres.
inline constexpr std::int32_t pageBackupVersionWithoutFans = 1;
// A larger page file is not read: more than any board holds (ink keeps about 40 bytes a
// segment), and the reading must not take memory without bound.
inline constexpr std::uintmax_t pageBackupSizeLimit = std::uintmax_t{1} << 30;

// What a page file holds.
struct PageBackup {
    std::vector<Page> pages;
    std::int32_t currentPage = 0;
    // The check value of the backup file written with it, and of the one it replaced.
    std::uint64_t backupCheck = 0;
    std::optional<std::uint64_t> previousBackupCheck;
};

// 64-bit FNV-1a of the bytes.
std::uint64_t textCheck(std::string_view text);

// ---- Writing ----

// The head: version, page count and current page, and the backup file's check values.
std::string pageBackupHead(std::size_t pageCount, std::int32_t currentPage, std::uint64_t backupCheck,
                           std::optional<std::uint64_t> previousBackupCheck);
// Every segment of the chunks as the page file's lines: the nine numbers and the fan centre.
std::string pageBackupLines(const std::vector<ChunkRef>& chunks);
// One page: its line with index, offset, zoom and counts, then its segments' lines.
std::string pageSection(std::int32_t index, const Page& page);
// Appends the end line with the check value of everything before it.
void finishPageBackup(std::string& text);

// ---- Reading ----

// Reads a whole page file. False, leaving `backup` unspecified, for anything but a file this
// version or the first wrote whole: another or a newer version, a check value that does not
// match, a page count of 0 or past 1001, pages out of order, a current page, zoom, chunk index
// or segment count out of range, or more chunks than backupChunkLimit in all. Segments come
// back in layer 0 with their fan centres (line segments from version 1).
bool parsePageBackup(std::string_view text, PageBackup& backup);
// Whether the page file belongs with a backup file whose check value is `backupCheck`: the one
// it was written with, or the one it was replacing when the save was cut short.
bool pageBackupMatches(const PageBackup& backup, std::uint64_t backupCheck);
// Reads the page file at `path` (no larger than pageBackupSizeLimit) and says whether it is
// whole and belongs with the backup file whose text is `backupText`: what the board's restore
// and the tivexport tool take every page from.
bool readPageBackupFile(const std::filesystem::path& path, std::string_view backupText, PageBackup& backup);
