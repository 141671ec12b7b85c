// settings_file_fuzz.cpp: libFuzzer target for the reader and writer of "User.ini"; the fuzz
// input is the file.
//
// The file is read from a stream and from disk (both must agree and the disk read must accept
// any bytes), written back with the writer (nothing but "User.ini" may be left in the folder)
// and read again, which must give the same settings.
#include "contract/settings_file.hpp"
#include "fuzz_support.hpp"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = fuzzFolder() / "User.ini";
    const std::string text(reinterpret_cast<const char*>(data), size);

    UserSettings fromStream;
    std::istringstream in(text);
    readUserSettings(in, fromStream);

    writeText(file, text);
    UserSettings fromFile;
    failIf(!readUserSettingsFile(file, fromFile), "a readable file was refused");
    const std::string read = formatUserSettings(fromStream);
    failIf(formatUserSettings(fromFile) != read, "the file and the stream read differently");

    failIf(!writeUserSettingsFile(file, fromFile), "the settings could not be written");
    failIf(!holdsOnly(fuzzFolder(), {"User.ini"}), "the writer left a file beside User.ini");
    failIf(readText(file) != read, "the writer wrote other text than it formats");
    UserSettings again;
    failIf(!readUserSettingsFile(file, again) || formatUserSettings(again) != read,
           "the written file reads back differently");
    return 0;
}
