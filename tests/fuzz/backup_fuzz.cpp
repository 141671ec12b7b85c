// backup_fuzz.cpp: libFuzzer target for the reader of "TivSlateBackUpFile"; the fuzz input is
// the file's text.
//
// The restored chunks stay within the chunk limit, and what the reader made of the text is
// stable: written and read again it gives the same text, so a restored page saves and restores
// as it is.
#include "board/services/backup_text.hpp"
#include "fuzz_support.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<ChunkRef> chunks = parseBackupText(text);
    failIf(chunks.empty(), "the restored page has no chunk");
    failIf(chunks.size() > static_cast<std::size_t>(backupChunkLimit), "the chunk list grew past its limit");
    for (const ChunkRef& chunk : chunks)
        failIf(chunk == nullptr, "a restored chunk is missing");

    const std::string written = backupText(chunks);
    const std::vector<ChunkRef> again = parseBackupText(written);
    failIf(backupText(again) != written, "the restored page does not save and restore as it is");
    return 0;
}
