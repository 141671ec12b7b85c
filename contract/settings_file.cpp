// settings_file.cpp: the tokenizer, reader and writer of "User.ini".
//
// Called by the board's start-up (read once, default file on the first run) and by the
// settings program (read at start-up, rewrite after every change). The file can hold anything
// a user or a broken disk puts there, so every read here ends at the end of the stream and no
// value can overflow.
#include "contract/settings_file.hpp"

#include "platform/platform.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

namespace {

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

enum class ValueKind { colour, flag, integer };

struct SettingsKey {
    std::string_view name;
    ValueKind kind = ValueKind::flag;
    bool UserSettings::*flag = nullptr;
};

// In the order of the file's lines. "WhiteBorad:" is spelt so in every existing file.
constexpr std::array<SettingsKey, 10> settingsKeys = {{
    {"MainColor:", ValueKind::colour, nullptr},
    {"FixLine:", ValueKind::flag, &UserSettings::fixLine},
    {"EnableMsg:", ValueKind::flag, &UserSettings::enableMsg},
    {"DebugMode:", ValueKind::flag, &UserSettings::debugMode},
    {"WhiteBorad:", ValueKind::flag, &UserSettings::whiteBoard},
    {"Antialiasing:", ValueKind::integer, nullptr},
    {"SafeMode:", ValueKind::flag, &UserSettings::safeMode},
    {"EnableAnimationCharacterModel:", ValueKind::flag, &UserSettings::enableAnimationCharacterModel},
    {"EnableSave:", ValueKind::flag, &UserSettings::enableSave},
    {"EnableAnimation:", ValueKind::flag, &UserSettings::enableAnimation},
}};

// ---------------------------------------------------------------------------------------------
// Tokenizer
// ---------------------------------------------------------------------------------------------

using Traits = std::char_traits<char>;

// The whitespace of the classic locale, which a formatted stream read skips.
bool isSettingsSpace(Traits::int_type c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(Traits::int_type c) {
    return c >= '0' && c <= '9';
}

// The first character that is not whitespace, left in the buffer, or eof.
Traits::int_type skipSpace(std::streambuf& buffer) {
    Traits::int_type c = buffer.sgetc();
    while (!Traits::eq_int_type(c, Traits::eof()) && isSettingsSpace(c))
        c = buffer.snextc();
    return c;
}

// Takes characters up to the next whitespace or the end; appends them to `token` when given.
void takeRestOfToken(std::istream& in, std::streambuf& buffer, std::string* token) {
    Traits::int_type c = buffer.sgetc();
    while (!Traits::eq_int_type(c, Traits::eof()) && !isSettingsSpace(c)) {
        if (token != nullptr) token->push_back(Traits::to_char_type(c));
        c = buffer.snextc();
    }
    if (Traits::eq_int_type(c, Traits::eof())) in.setstate(std::ios::eofbit);
}

// ---------------------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------------------

// One number of the "%d,%d,%d" pattern: optional whitespace, optional sign, at least one digit.
// The number wraps modulo 2^32 as a 32-bit store would; since 256 divides 2^32, the low eight
// bits kept are exact for a number of any length.
bool scanColourComponent(std::string_view text, std::size_t& at, std::uint8_t& component) {
    while (at < text.size() && isSettingsSpace(Traits::to_int_type(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= text.size() || !isDigit(Traits::to_int_type(text[at]))) return false;
    std::uint32_t wrapped = 0;
    while (at < text.size() && isDigit(Traits::to_int_type(text[at]))) {
        wrapped = wrapped * 10u + static_cast<std::uint32_t>(text[at] - '0');
        ++at;
    }
    if (negative) wrapped = 0u - wrapped;
    component = static_cast<std::uint8_t>(wrapped & 0xFFu);
    return true;
}

// "red,green,blue" with literal commas; anything after the third number is ignored. The colour
// changes only when all three numbers are found.
void scanColour(std::string_view text, sf::Color& colour) {
    std::size_t at = 0;
    std::array<std::uint8_t, 3> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != ',') return;
            ++at;
        }
        if (!scanColourComponent(text, at, rgb[i])) return;
    }
    colour = sf::Color(rgb[0], rgb[1], rgb[2], 255);
}

const char* flagText(bool value) {
    return value ? "true" : "false";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

std::string readSettingsToken(std::istream& in) {
    std::string token;
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || in.fail()) return token;
    if (Traits::eq_int_type(skipSpace(*buffer), Traits::eof())) {
        in.setstate(std::ios::eofbit);
        return token;
    }
    takeRestOfToken(in, *buffer, &token);
    return token;
}

bool readSettingsInteger(std::istream& in, std::int32_t& value) {
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || in.fail()) return false;
    Traits::int_type c = skipSpace(*buffer);
    bool negative = false;
    if (Traits::eq_int_type(c, '+') || Traits::eq_int_type(c, '-')) {
        negative = Traits::eq_int_type(c, '-');
        c = buffer->snextc();
    }
    if (!isDigit(c)) {
        // Not a number: step over the rest of the token so that reading moves on.
        takeRestOfToken(in, *buffer, nullptr);
        return false;
    }
    // Stops growing once past the int32 range, which is enough to clamp either sign.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (isDigit(c)) {
        if (magnitude < limit) magnitude = magnitude * 10 + (c - '0');
        c = buffer->snextc();
    }
    if (Traits::eq_int_type(c, Traits::eof())) in.setstate(std::ios::eofbit);
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        signedValue, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return true;
}

void readUserSettings(std::istream& in, UserSettings& settings) {
    // Tokens are never empty, so an empty key means the stream has ended.
    for (std::string key = readSettingsToken(in); !key.empty(); key = readSettingsToken(in)) {
        for (const SettingsKey& known : settingsKeys) {
            if (key != known.name) continue;
            switch (known.kind) {
            case ValueKind::colour:
                scanColour(readSettingsToken(in), settings.mainColor);
                break;
            case ValueKind::flag:
                settings.*known.flag = readSettingsToken(in) == "true";
                break;
            case ValueKind::integer:
                readSettingsInteger(in, settings.antialiasing);
                break;
            }
            break;
        }
    }
}

bool readUserSettingsFile(const std::filesystem::path& path, UserSettings& settings) {
    // The whole file first, through the stream's own reads: those turn a failing read (a folder
    // of that name, a disk error) into the stream's failure state, where the tokenizer's
    // buffer calls would throw. A file that cannot be read to its end counts as unreadable.
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return false;
    std::ostringstream text;
    // Inserting an empty file's buffer inserts nothing, which the stream counts as a failure;
    // the peek tells an empty file (readable, no keys) from one whose first read fails.
    if (!Traits::eq_int_type(file.peek(), Traits::eof())) text << file.rdbuf();
    if (file.bad() || text.fail()) return false;
    std::istringstream in(std::move(text).str());
    readUserSettings(in, settings);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

std::string formatUserSettings(const UserSettings& settings) {
    std::string text;
    for (const SettingsKey& key : settingsKeys) {
        text += key.name;
        text += ' ';
        switch (key.kind) {
        case ValueKind::colour:
            text += std::to_string(settings.mainColor.r) + ',' + std::to_string(settings.mainColor.g) + ',' +
                    std::to_string(settings.mainColor.b);
            break;
        case ValueKind::flag:
            text += flagText(settings.*key.flag);
            break;
        case ValueKind::integer:
            text += std::to_string(settings.antialiasing);
            break;
        }
        text += '\n';
    }
    return text;
}

bool writeUserSettingsFile(const std::filesystem::path& path, const UserSettings& settings) {
    return replaceFileAtomically(path, formatUserSettings(settings));
}
