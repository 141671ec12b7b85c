// settings_file.hpp: the settings file "User.ini": its ten keys, its tokenizer, its reader and
// its writer.
//
// The board reads the file once at start-up and writes the default file on the first run; the
// settings program reads it at start-up and rewrites it after every change. Both programs use
// these functions, so they always agree on the format: whitespace-separated tokens, each key
// followed by its value ("MainColor: 160,200,255", "DebugMode: false", "Antialiasing: 4").
#pragma once

#include <SFML/Graphics/Color.hpp>

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

// The ten keys of the file with the values that hold when the file or a key is missing. The
// board uses nine of them; enableAnimationCharacterModel belongs to the settings program, and
// the board reads it only to step over its value.
struct UserSettings {
    sf::Color mainColor = sf::Color(160, 200, 255, 255);
    bool fixLine = true;
    bool enableMsg = true;
    bool debugMode = false;
    bool whiteBoard = false;
    std::int32_t antialiasing = 4;
    bool safeMode = false;
    bool enableAnimationCharacterModel = false;
    bool enableSave = true;
    bool enableAnimation = true;
};

// The next whitespace-delimited token (space, tab, line ends, vertical tab, form feed), or an
// empty string when only whitespace is left. Every other byte, NUL included, belongs to a token.
std::string readSettingsToken(std::istream& in);

// The value after "Antialiasing:": leading whitespace skipped, an optional sign, decimal digits.
// The characters after the digits stay in the stream and start the next token. A number beyond
// the 32-bit range is clamped to it. When no digits follow, the rest of that token is skipped,
// `value` keeps what it held and the result is false.
bool readSettingsInteger(std::istream& in, std::int32_t& value);

// Reads key and value tokens until the stream ends. Keys match whole and case-sensitively; a
// key given twice takes its last value; a value is always consumed as the value of the key
// before it; unknown tokens are skipped. Fields whose keys are missing keep what they held.
void readUserSettings(std::istream& in, UserSettings& settings);
// False when the file cannot be opened or read to its end (a folder of that name, a read
// error); `settings` is then untouched. Never throws.
bool readUserSettingsFile(const std::filesystem::path& path, UserSettings& settings);

// The ten lines of the file in their fixed order, LF line ends. The default file is
// formatUserSettings(UserSettings{}).
std::string formatUserSettings(const UserSettings& settings);
// Replaces `path` through replaceFileAtomically (platform.hpp), so that an interrupted write
// never leaves a half-written settings file and a planted link is never followed. False when
// the folder cannot be written; the old file and the folder are then as they were.
bool writeUserSettingsFile(const std::filesystem::path& path, const UserSettings& settings);
