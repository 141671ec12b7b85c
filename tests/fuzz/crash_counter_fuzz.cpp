// crash_counter_fuzz.cpp: libFuzzer target for the crash counter "Wrongnum"; the fuzz input is
// the file.
//
// Whatever the file holds, counting a crash leaves the counter one higher (a number that
// cannot be read counts as 0), or the file as it was once the limit is reached, and nothing
// else in the folder.
#include "board/services/crash.hpp"
#include "fuzz_support.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = fuzzFolder() / "Wrongnum";
    writeInput(file, data, size);
    // The folder takes the counter, so its stand-in is never written.
    const int before = countCrash(file.string(), (fuzzFolder() / "Wrongnum.fallback").string());
    failIf(!holdsOnly(fuzzFolder(), {"Wrongnum"}), "counting left a file beside the counter");
    const std::string after = readText(file);
    if (before < crashRestartLimit)
        failIf(after != std::to_string(before + 1), "the counter did not go up by one");
    else
        failIf(after != std::string(reinterpret_cast<const char*>(data), size),
               "the counter changed at its limit");
    return 0;
}
