// page_backup_fuzz.cpp: libFuzzer target for parsePageBackup; the fuzz input is the page file.
//
// Each input is read as it is, and once more sealed with a valid end line, so that the reader
// past the file's check value sees the mutations too (a fuzzer does not forge check values).
// A file that reads must keep every bound the board relies on, take no more segments than its
// own bytes can hold, and come back unchanged through the writer: written, read and written
// again it is the same text. Sanitizers catch the crashes.
#include "board/services/backup_text.hpp"
#include "board/services/page_backup.hpp"
#include "fuzz_support.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string writtenAgain(const PageBackup& backup) {
    std::string text = pageBackupHead(backup.pages.size(), backup.currentPage, backup.backupCheck,
                                      backup.previousBackupCheck);
    for (std::size_t i = 0; i < backup.pages.size(); ++i)
        text += pageSection(static_cast<std::int32_t>(i), backup.pages[i]);
    finishPageBackup(text);
    return text;
}

void readAndCheck(std::string_view text) {
    PageBackup backup;
    if (!parsePageBackup(text, backup)) return;
    failIf(backup.pages.empty() || backup.pages.size() > maxPageIndex + 1, "a page count out of range");
    failIf(backup.currentPage < 0 || static_cast<std::size_t>(backup.currentPage) >= backup.pages.size(),
           "a current page out of range");
    std::size_t chunks = 0;
    std::size_t segments = 0;
    for (const Page& page : backup.pages) {
        failIf(page.chunks.empty(), "a page without chunks");
        failIf(page.zoom < minimumZoom || page.zoom > maximumZoom, "a zoom out of range");
        chunks += page.chunks.size();
        for (const ChunkRef& chunk : page.chunks) {
            segments += chunk->segments.size();
            for (const Segment& segment : chunk->segments)
                failIf(segment.layer != 0, "a segment outside layer 0");
        }
    }
    failIf(chunks > static_cast<std::size_t>(backupChunkLimit), "more chunks than the limit");
    // A record is at least nine one-digit numbers and their separators.
    failIf(segments * 18 > text.size(), "more segments than the file's bytes hold");

    const std::string once = writtenAgain(backup);
    PageBackup again;
    failIf(!parsePageBackup(once, again), "the writer's text does not read");
    failIf(writtenAgain(again) != once, "the text changes on a second round");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    readAndCheck(text);
    std::string sealed = text;
    if (!sealed.empty() && sealed.back() != '\n') sealed += backupLineEnd;
    finishPageBackup(sealed);
    readAndCheck(sealed);
    return 0;
}
