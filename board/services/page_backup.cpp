// page_backup.cpp: the page file's writer and reader (the format is in page_backup.hpp).
//
// The reader trusts nothing it reads: the end line's check value must match before anything
// else is looked at, and every count and index is bounded before it is used, so a damaged or
// hostile file costs no more memory than its own size and a bounded number of chunks.
#include "board/services/page_backup.hpp"

#include "board/services/backup_text.hpp"

#include <charconv>
#include <limits>
#include <memory>
#include <system_error>

namespace {

constexpr std::string_view versionWord = "TivSlatePages";
constexpr std::string_view endWord = "end ";
constexpr std::string_view noCheck = "-";
constexpr int checkDigits = 16;

void appendCheck(std::string& text, std::uint64_t check) {
    char digits[checkDigits];
    for (int i = checkDigits - 1; i >= 0; --i) {
        digits[i] = "0123456789abcdef"[check & 15u];
        check >>= 4;
    }
    text.append(digits, checkDigits);
}

bool parseCheck(std::string_view word, std::uint64_t& check) {
    if (word.size() != checkDigits) return false;
    for (const char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return std::from_chars(word.data(), word.data() + word.size(), check, 16).ec == std::errc();
}

// Integers, and fan centres in the shortest form that reads back to the very same float.
template <typename Number>
void appendNumber(std::string& text, Number value) {
    char digits[48];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end.ptr);
}

// The end line: "end", its check value and one line end, closing the file. Gives where the
// line begins, or npos when the file does not end so.
std::size_t findEndLine(std::string_view text, std::uint64_t& check) {
    std::string_view rest = text;
    if (rest.size() >= 2 && rest.substr(rest.size() - 2) == "\r\n")
        rest.remove_suffix(2);
    else if (!rest.empty() && rest.back() == '\n')
        rest.remove_suffix(1);
    else
        return std::string_view::npos;
    const std::size_t lineLength = endWord.size() + checkDigits;
    if (rest.size() < lineLength) return std::string_view::npos;
    const std::size_t start = rest.size() - lineLength;
    if (start > 0 && rest[start - 1] != '\n') return std::string_view::npos;
    if (rest.substr(start, endWord.size()) != endWord) return std::string_view::npos;
    if (!parseCheck(rest.substr(start + endWord.size()), check)) return std::string_view::npos;
    return start;
}

bool readCount(BackupTextReader& reader, std::int32_t low, std::int32_t high, std::int32_t& value) {
    return reader.readInteger(value) && value >= low && value <= high;
}

// One page's line and its segments, into a page with exactly the chunks the line gives.
bool readPage(BackupTextReader& reader, std::int32_t index, bool withFans, std::int32_t& chunksLeft,
              Page& page) {
    std::int32_t readIndex = 0;
    std::int32_t chunkCount = 0;
    std::int32_t segmentCount = 0;
    if (reader.readWord() != "page" || !reader.readInteger(readIndex) || readIndex != index) return false;
    if (!reader.readInteger(page.offX) || !reader.readInteger(page.offY) ||
        !readCount(reader, minimumZoom, maximumZoom, page.zoom) ||
        !readCount(reader, 1, chunksLeft, chunkCount) ||
        !readCount(reader, 0, std::numeric_limits<std::int32_t>::max(), segmentCount))
        return false;
    chunksLeft -= chunkCount;
    // Made non-const, as every chunk is, so the page may change them later.
    std::vector<std::shared_ptr<Chunk>> chunks;
    chunks.reserve(static_cast<std::size_t>(chunkCount));
    for (std::int32_t i = 0; i < chunkCount; ++i)
        chunks.push_back(std::make_shared<Chunk>());
    // The count is not trusted for a reservation: the records themselves bound the growth.
    Segment segment = restoredSegment();
    std::int32_t chunkIndex = 0;
    for (std::int32_t i = 0; i < segmentCount; ++i) {
        if (!readBackupRecord(reader, chunkIndex, segment) || chunkIndex < 0 || chunkIndex >= chunkCount)
            return false;
        if (withFans && !(reader.readFloat(segment.fanX) && reader.readFloat(segment.fanY))) return false;
        chunks[static_cast<std::size_t>(chunkIndex)]->segments.push_back(segment);
    }
    page.chunks.assign(chunks.begin(), chunks.end());
    return true;
}

} // namespace

std::uint64_t textCheck(std::string_view text) {
    std::uint64_t check = 14695981039346656037ull;
    for (const char c : text) {
        check ^= static_cast<unsigned char>(c);
        check *= 1099511628211ull;
    }
    return check;
}

// ---- Writing ----

std::string pageBackupHead(std::size_t pageCount, std::int32_t currentPage, std::uint64_t backupCheck,
                           std::optional<std::uint64_t> previousBackupCheck) {
    std::string text(versionWord);
    text += ' ';
    appendNumber(text, pageBackupVersion);
    text += backupLineEnd;
    text += "pages ";
    appendNumber(text, pageCount);
    text += ' ';
    appendNumber(text, currentPage);
    text += backupLineEnd;
    text += "backup ";
    appendCheck(text, backupCheck);
    text += ' ';
    if (previousBackupCheck)
        appendCheck(text, *previousBackupCheck);
    else
        text += noCheck;
    text += backupLineEnd;
    return text;
}

std::string pageBackupLines(const std::vector<ChunkRef>& chunks) {
    std::size_t segments = 0;
    for (const ChunkRef& chunk : chunks)
        segments += chunk->segments.size();
    std::string text;
    // Lines of ordinary ink are about 50 bytes.
    text.reserve(segments * 56);
    for (std::size_t i = 0; i < chunks.size(); ++i)
        for (const Segment& segment : chunks[i]->segments) {
            appendBackupRecord(text, i, segment);
            text += ' ';
            appendNumber(text, segment.fanX);
            text += ' ';
            appendNumber(text, segment.fanY);
            text += backupLineEnd;
        }
    return text;
}

std::string pageSection(std::int32_t index, const Page& page) {
    std::size_t segments = 0;
    for (const ChunkRef& chunk : page.chunks)
        segments += chunk->segments.size();
    std::string text = "page ";
    for (const std::int32_t value : {index, page.offX, page.offY, page.zoom}) {
        appendNumber(text, value);
        text += ' ';
    }
    appendNumber(text, page.chunks.size());
    text += ' ';
    appendNumber(text, segments);
    text += backupLineEnd;
    text += pageBackupLines(page.chunks);
    return text;
}

void finishPageBackup(std::string& text) {
    const std::uint64_t check = textCheck(text);
    text += endWord;
    appendCheck(text, check);
    text += backupLineEnd;
}

// ---- Reading ----

bool parsePageBackup(std::string_view text, PageBackup& backup) {
    std::uint64_t fileCheck = 0;
    const std::size_t endLine = findEndLine(text, fileCheck);
    if (endLine == std::string_view::npos || textCheck(text.substr(0, endLine)) != fileCheck) return false;

    BackupTextReader reader{text.data(), text.data() + endLine};
    std::int32_t version = 0;
    std::int32_t pageCount = 0;
    if (reader.readWord() != versionWord || !reader.readInteger(version) ||
        (version != pageBackupVersion && version != pageBackupVersionWithoutFans))
        return false;
    const bool withFans = version == pageBackupVersion;
    if (reader.readWord() != "pages" || !readCount(reader, 1, maxPageIndex + 1, pageCount) ||
        !readCount(reader, 0, pageCount - 1, backup.currentPage))
        return false;
    if (reader.readWord() != "backup" || !parseCheck(reader.readWord(), backup.backupCheck)) return false;
    const std::string_view previous = reader.readWord();
    std::uint64_t previousCheck = 0;
    if (previous == noCheck)
        backup.previousBackupCheck.reset();
    else if (parseCheck(previous, previousCheck))
        backup.previousBackupCheck = previousCheck;
    else
        return false;

    backup.pages.clear();
    backup.pages.resize(static_cast<std::size_t>(pageCount));
    std::int32_t chunksLeft = backupChunkLimit;
    for (std::int32_t i = 0; i < pageCount; ++i)
        if (!readPage(reader, i, withFans, chunksLeft, backup.pages[static_cast<std::size_t>(i)]))
            return false;
    reader.skipBlanks();
    return reader.at == reader.end;
}

bool pageBackupMatches(const PageBackup& backup, std::uint64_t backupCheck) {
    return backup.backupCheck == backupCheck || backup.previousBackupCheck == backupCheck;
}

bool readPageBackupFile(const std::filesystem::path& path, std::string_view backupText, PageBackup& backup) {
    std::string text;
    return readBackupFileText(path, text, pageBackupSizeLimit) && parsePageBackup(text, backup) &&
           pageBackupMatches(backup, textCheck(backupText));
}
