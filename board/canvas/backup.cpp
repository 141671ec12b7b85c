// backup.cpp: the backup file's lines, the saves of both threads, the restore and the worker.
//
// The text is built and written outside the user-interface thread's frame where it can be:
// the worker formats its copy on its own thread, and the user-interface thread's part of an
// autosave is handing over a chunk list.
#include "board/canvas/backup.hpp"

#include "board/shell/app_state.hpp"
#include "board/shell/notifications.hpp"
#include "platform/platform.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr std::int32_t saveNoticeId = 701;
constexpr std::int32_t restoreNoticeId = 703;
const sf::Color backupNoticeColor(239, 136, 190, 255);
constexpr int saveNoticeFrames = 400;
constexpr int restoreNoticeFrames = 300;
// How often the worker looks whether its copy has been handed over.
constexpr int handOverPollMilliseconds = 5;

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

// ---- Reading numbers as a text stream does ----

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Reader {
    const char* at;
    const char* end;

    void skipBlanks() {
        while (at != end && isBlank(*at))
            ++at;
    }

    // A decimal integer with an optional sign; false at the end, on anything else, or when it
    // does not fit.
    bool readInteger(std::int32_t& value) {
        skipBlanks();
        if (at != end && *at == '+' && at + 1 != end && isDigit(at[1])) ++at;
        const std::from_chars_result result = std::from_chars(at, end, value);
        if (result.ec != std::errc()) return false;
        at = result.ptr;
        return true;
    }

    // A decimal number with an optional sign, fraction and exponent (no "inf" or "nan", which
    // a stream does not read either).
    bool readFloat(float& value) {
        skipBlanks();
        if (at != end && *at == '+' && at + 1 != end && (isDigit(at[1]) || at[1] == '.')) ++at;
        const char* first = at != end && *at == '-' ? at + 1 : at;
        if (first == end || !(isDigit(*first) || *first == '.')) return false;
        const std::from_chars_result result = std::from_chars(at, end, value, std::chars_format::general);
        if (result.ec != std::errc()) return false;
        at = result.ptr;
        return true;
    }
};

bool readRecord(Reader& reader, std::int32_t& chunkIndex, Segment& segment) {
    return reader.readInteger(chunkIndex) && reader.readInteger(segment.x0) &&
           reader.readInteger(segment.y0) && reader.readInteger(segment.x1) &&
           reader.readInteger(segment.y1) && reader.readInteger(segment.red) &&
           reader.readInteger(segment.green) && reader.readInteger(segment.blue) &&
           reader.readFloat(segment.width);
}

// The whole file, or nothing when it cannot be opened.
bool readWholeFile(const char* path, std::string& text) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    return true;
}

} // namespace

// ---- The file's text ----

void appendBackupLine(std::string& text, std::size_t chunkIndex, const Segment& segment) {
    appendNumber(text, chunkIndex);
    for (const std::int32_t value :
         {segment.x0, segment.y0, segment.x1, segment.y1, segment.red, segment.green, segment.blue}) {
        text += ' ';
        appendNumber(text, value);
    }
    text += ' ';
    appendWidth(text, segment.width);
    text += backupLineEnd;
}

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

std::vector<ChunkRef> parseBackupText(std::string_view text) {
    std::vector<std::shared_ptr<Chunk>> chunks = {std::make_shared<Chunk>()};
    Reader reader{text.data(), text.data() + text.size()};
    std::int32_t chunkIndex = 0;
    Segment segment;
    segment.fanX = 0.0f;
    segment.fanY = 0.0f;
    segment.layer = 0;
    while (readRecord(reader, chunkIndex, segment)) {
        if (chunkIndex < 0 || chunkIndex >= backupChunkLimit) break;
        const auto index = static_cast<std::size_t>(chunkIndex);
        while (chunks.size() <= index)
            chunks.push_back(std::make_shared<Chunk>());
        chunks[index]->segments.push_back(segment);
    }
    return {chunks.begin(), chunks.end()};
}

// ---- Saving ----

BackupCopy takeBackupCopy() {
    BackupCopy copy;
    copy.chunks = currentPage().chunks;
    copy.sequence = ++app.backup.copiesTaken;
    return copy;
}

BackupResult writeBackupCopy(const BackupCopy& copy, const std::string& path) {
    const std::string text = backupText(copy.chunks);
    const std::lock_guard<std::mutex> lock(app.backup.writing);
    if (copy.sequence < app.backup.newestWritten) return BackupResult::Superseded;
    if (!replaceFileAtomically(path, text)) return BackupResult::Failed;
    app.backup.newestWritten = copy.sequence;
    return BackupResult::Written;
}

void reportBackupResult(BackupResult result) {
    if (result == BackupResult::Written)
        postNotification(saveNoticeId, "已自动保存内容", notificationInformation, backupNoticeColor,
                         saveNoticeFrames);
    else if (result == BackupResult::Failed)
        postNotification(saveNoticeId, "自动保存失败：无法打开文件", notificationError, backupNoticeColor,
                         saveNoticeFrames);
}

bool saveBackup() {
    const BackupResult result = writeBackupCopy(takeBackupCopy(), backupFileName);
    reportBackupResult(result);
    return result == BackupResult::Written;
}

void discardBackup() {
    const std::lock_guard<std::mutex> lock(app.backup.writing);
    app.backup.newestWritten = std::numeric_limits<std::uint64_t>::max();
    std::remove(backupFileName);
}

void serveBackupCopy() {
    const std::lock_guard<std::mutex> lock(app.backup.handOver);
    if (!app.backup.copyRequested || app.backup.copyReady) return;
    app.backup.copy = takeBackupCopy();
    app.backup.copyReady = true;
}

// ---- Restoring ----

void restoreBackup() {
    std::string text;
    if (!readWholeFile(backupFileName, text)) return;
    Page& page = currentPage();
    clearPage(page);
    page.chunks = parseBackupText(text);
    page.offX = 0;
    page.offY = 0;
    page.zoom = 100;
    app.boardChanged = true;
    postNotification(restoreNoticeId, "已从备份文件中恢复内容", notificationInformation, backupNoticeColor,
                     restoreNoticeFrames);
}

// ---- The worker ----

bool autosaveTick(bool boardInFront) {
    if (!boardInFront) return false;
    if (app.autosaveCountdown.load() > 0) {
        // Only this thread counts down, and the pen only sets it back up, so it stays >= 0.
        app.autosaveCountdown.fetch_sub(1);
        return false;
    }
    return app.unsavedChanges.exchange(false);
}

BackupCopy awaitBackupCopy() {
    {
        const std::lock_guard<std::mutex> lock(app.backup.handOver);
        app.backup.copyRequested = true;
    }
    for (;;) {
        sleepMilliseconds(handOverPollMilliseconds);
        const std::lock_guard<std::mutex> lock(app.backup.handOver);
        if (app.backup.copyReady) {
            app.backup.copyReady = false;
            app.backup.copyRequested = false;
            return std::move(app.backup.copy);
        }
    }
}

void autosaveLoop() {
    for (;;) {
        sleepMilliseconds(1000);
        if (!autosaveTick(app.backup.boardInFront.load())) continue;
        reportBackupResult(writeBackupCopy(awaitBackupCopy(), backupFileName));
    }
}

bool startAutosave() {
    try {
        std::thread(autosaveLoop).detach();
        return true;
    } catch (const std::system_error&) {
        postNotification(saveNoticeId, "自动保存失败：无法启动自动保存", notificationError, backupNoticeColor,
                         saveNoticeFrames);
        return false;
    }
}
