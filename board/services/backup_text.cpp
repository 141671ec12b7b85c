// backup_text.cpp: writing and reading the backup files' nine-number lines. The backup's save
// and restore and the page file's writer and reader call it.
#include "board/services/backup_text.hpp"

#include <charconv>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

// The longest 64-bit value takes 20 characters, so the 24-byte buffer always suffices and the
// error code needs no check. to_chars writes no terminator, hence the append up to end.ptr.
template <typename Number>
void appendNumber(std::string& text, Number value) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end.ptr);
}

void appendWidth(std::string& text, float width) {
    char digits[32];
    // As a text stream writes a float by default: %g with six significant digits.
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, width, std::chars_format::general, 6);
    text.append(digits, end.ptr);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// ---- Writing ----

void appendBackupRecord(std::string& text, std::size_t chunkIndex, const Segment& segment) {
    appendNumber(text, chunkIndex);
    // The order is the file format: readBackupRecord takes the fields back in this same sequence.
    for (const std::int32_t value :
         {segment.x0, segment.y0, segment.x1, segment.y1, segment.red, segment.green, segment.blue}) {
        text += ' ';
        appendNumber(text, value);
    }
    text += ' ';
    appendWidth(text, segment.width);
}

void appendBackupLine(std::string& text, std::size_t chunkIndex, const Segment& segment) {
    appendBackupRecord(text, chunkIndex, segment);
    text += backupLineEnd;
}

// Counts the segments first so that the text is reserved once instead of growing line by line. An
// empty chunk writes no line; it survives a reload only as a gap before a higher index.
std::string backupText(const std::vector<ChunkRef>& chunks) {
    std::size_t segments = 0;
    for (const ChunkRef& chunk : chunks)
        segments += chunk->segments.size();
    std::string text;
    // Lines of ordinary ink are about 40 bytes.
    text.reserve(segments * 48);
    for (std::size_t i = 0; i < chunks.size(); ++i)
        for (const Segment& segment : chunks[i]->segments)
            appendBackupLine(text, i, segment);
    return text;
}

// ---- Reading ----

bool readBackupFileText(const std::filesystem::path& path, std::string& text, std::uintmax_t limit) {
    // Binary mode keeps line ends as they are on disk, so a check value over this text matches the
    // one taken over the text that was written.
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr) return false;
    char block[65536];
    std::size_t got = 0;
    bool whole = true;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        // Tested before appending, so text never grows past the limit; a file of exactly that many
        // bytes still passes when text started empty.
        if (text.size() + got > limit) {
            whole = false;
            break;
        }
        text.append(block, got);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(file) != 0) whole = false;
    std::fclose(file);
    return whole;
}

void BackupTextReader::skipBlanks() {
    while (at != end && isBlank(*at))
        ++at;
}

bool BackupTextReader::readInteger(std::int32_t& value) {
    skipBlanks();
    // from_chars takes a minus but no plus. The plus is skipped only before a digit, so "+-5"
    // fails instead of reading as -5.
    if (at != end && *at == '+' && at + 1 != end && isDigit(at[1])) ++at;
    const std::from_chars_result result = std::from_chars(at, end, value);
    if (result.ec != std::errc()) return false;
    at = result.ptr;
    return true;
}

bool BackupTextReader::readFloat(float& value) {
    skipBlanks();
    if (at != end && *at == '+' && at + 1 != end && (isDigit(at[1]) || at[1] == '.')) ++at;
    // from_chars would accept "inf" and "nan", so the first character after a minus must be a
    // digit or a point.
    const char* first = at != end && *at == '-' ? at + 1 : at;
    if (first == end || !(isDigit(*first) || *first == '.')) return false;
    const std::from_chars_result result = std::from_chars(at, end, value, std::chars_format::general);
    if (result.ec != std::errc()) return false;
    at = result.ptr;
    return true;
}

// The view points into the reader's own text and is valid only as long as that text.
std::string_view BackupTextReader::readWord() {
    skipBlanks();
    const char* first = at;
    while (at != end && !isBlank(*at))
        ++at;
    return {first, static_cast<std::size_t>(at - first)};
}

// Stops at the first bad field, leaving the earlier ones already overwritten, so a caller must
// drop the segment on false.
bool readBackupRecord(BackupTextReader& reader, std::int32_t& chunkIndex, Segment& segment) {
    return reader.readInteger(chunkIndex) && reader.readInteger(segment.x0) &&
           reader.readInteger(segment.y0) && reader.readInteger(segment.x1) &&
           reader.readInteger(segment.y1) && reader.readInteger(segment.red) &&
           reader.readInteger(segment.green) && reader.readInteger(segment.blue) &&
           reader.readFloat(segment.width);
}

Segment restoredSegment() {
    Segment segment;
    segment.fanX = 0.0f;
    segment.fanY = 0.0f;
    segment.layer = 0;
    return segment;
}

std::vector<ChunkRef> parseBackupText(std::string_view text) {
    std::vector<std::shared_ptr<Chunk>> chunks = {std::make_shared<Chunk>()};
    BackupTextReader reader{text.data(), text.data() + text.size()};
    std::int32_t chunkIndex = 0;
    // Reused for every record: reading replaces the first eight fields, while the fan and layer
    // values set here stay.
    Segment segment = restoredSegment();
    while (readBackupRecord(reader, chunkIndex, segment)) {
        // Checked before the cast, which would turn a negative index into a huge one.
        if (chunkIndex < 0 || chunkIndex >= backupChunkLimit) break;
        const auto index = static_cast<std::size_t>(chunkIndex);
        // With one chunk present, index 3 adds chunks 1, 2 and 3, the first two empty unless later
        // records fill them.
        while (chunks.size() <= index)
            chunks.push_back(std::make_shared<Chunk>());
        chunks[index]->segments.push_back(segment);
    }
    return {chunks.begin(), chunks.end()};
}
