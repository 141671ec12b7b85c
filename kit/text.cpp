// text.cpp: the UTF-8 decoder, clipping to a width, the font, the text style setters and the
// anchored text draws.
//
// Every text of the three programs goes through kitState.sharedText: each draw sets the string,
// measures the glyphs' visible box, anchors it at the point and draws. The texts of a frame are
// mostly those of the frame before (the clock, the labels, the notice), so their conversions
// are kept and a steady frame converts and allocates nothing. Between calls the text's
// fill colour is the style's text colour, so a caller that never sets a colour still draws in it.
#include "kit/text.hpp"

#include "kit/sfml_compat.hpp"

#include <cmath>
#include <fstream>
#include <system_error>
#include <vector>

// ---------------------------------------------------------------------------------------------
// UTF-8 decoding
// ---------------------------------------------------------------------------------------------

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

// Decodes one code point starting at `at`, advancing `at` past it. Overlong forms, surrogates,
// code points above U+10FFFF, stray continuation bytes and cut-off sequences give false.
bool decodeCodePoint(std::string_view utf8, std::size_t& at, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80u) {
        codePoint = lead;
        ++at;
        return true;
    }
    if ((lead & 0xE0u) == 0xC0u) {
        length = 2;
        smallest = 0x80;
        codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
        length = 3;
        smallest = 0x800;
        codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
        length = 4;
        smallest = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return false;
    }
    if (utf8.size() - at < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[at + i]);
        if (!isContinuation(byte)) return false;
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    if (codePoint < smallest) return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    if (codePoint > 0x10FFFF) return false;
    at += length;
    return true;
}

} // namespace

std::u16string utf8ToWide(std::string_view utf8) {
    utf8 = utf8.substr(0, utf8.find('\0'));
    std::u16string wide;
    wide.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t codePoint = 0;
        if (!decodeCodePoint(utf8, at, codePoint)) return {};
        if (codePoint < 0x10000) {
            wide.push_back(static_cast<char16_t>(codePoint));
        } else {
            const char32_t offset = codePoint - 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return wide;
}

sf::String utf8ToSfString(std::string_view utf8) {
    const std::u16string wide = utf8ToWide(utf8);
    return sf::String::fromUtf16(wide.begin(), wide.end());
}

// ---------------------------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";

// Where each character of the text's valid start ends, and whether that start is the whole text.
struct CharacterEnds {
    std::vector<std::size_t> ends;
    bool whole = true;
};

CharacterEnds characterEnds(std::string_view utf8) {
    CharacterEnds characters;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t codePoint = 0;
        if (!decodeCodePoint(utf8, at, codePoint)) {
            characters.whole = false;
            break;
        }
        characters.ends.push_back(at);
    }
    return characters;
}

float uiTextWidth(std::string_view utf8, unsigned size) {
    // Without a font nothing is drawn (and SFML 3.1 would shape with a font that has no face).
    if (!kitState.uiFontOpened) return 0.0f;
    sf::Text& text = kitState.sharedText;
    const unsigned previousSize = text.getCharacterSize();
    text.setCharacterSize(size);
    text.setString(utf8ToSfString(utf8));
    const float width = rectSize(text.getLocalBounds()).x;
    text.setCharacterSize(previousSize);
    return width;
}

// A clip as the frames before asked for it.
struct ClippedText {
    std::string utf8;
    float maxWidth = 0.0f;
    unsigned size = 0;
    bool fontOpened = false;
    std::string clipped;
};

} // namespace

std::string clipText(std::string_view utf8, float maxWidth, const TextWidth& width) {
    utf8 = utf8.substr(0, utf8.find('\0'));
    const CharacterEnds characters = characterEnds(utf8);
    if (characters.whole && width(utf8) <= maxWidth) return std::string(utf8);
    if (width(ellipsis) > maxWidth) return {};
    const auto shortened = [&](std::size_t count) {
        std::string text(utf8.substr(0, count == 0 ? 0 : characters.ends[count - 1]));
        text += ellipsis;
        return text;
    };
    // The most leading characters that fit with the ellipsis; none always does by now.
    std::size_t fitting = 0;
    std::size_t tooMany = characters.ends.size() + 1;
    while (tooMany - fitting > 1) {
        const std::size_t count = fitting + (tooMany - fitting) / 2;
        if (width(shortened(count)) <= maxWidth)
            fitting = count;
        else
            tooMany = count;
    }
    return shortened(fitting);
}

const std::string& clipTextToWidth(std::string_view utf8, float maxWidth, unsigned size) {
    // A steady frame clips the same few names as the frame before: it measures nothing again.
    static ClippedText recent[32];
    static std::size_t next = 0;
    const bool fontOpened = kitState.uiFontOpened;
    for (const ClippedText& entry : recent)
        if (entry.utf8 == utf8 && entry.maxWidth == maxWidth && entry.size == size &&
            entry.fontOpened == fontOpened)
            return entry.clipped;
    ClippedText& entry = recent[next];
    next = (next + 1) % std::size(recent);
    entry.utf8.assign(utf8);
    entry.maxWidth = maxWidth;
    entry.size = size;
    entry.fontOpened = fontOpened;
    entry.clipped =
        clipText(utf8, maxWidth, [size](std::string_view text) { return uiTextWidth(text, size); });
    return entry.clipped;
}

// ---------------------------------------------------------------------------------------------
// Font and style
// ---------------------------------------------------------------------------------------------

std::vector<char> readFontFile(const std::filesystem::path& path) {
    std::vector<char> bytes;
    // A folder or a missing file has no size.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || size == 0 || !file) return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) bytes.clear();
    return bytes;
}

bool openUiFont(const std::filesystem::path& path) {
    return openUiFontBytes(readFontFile(path));
}

bool openUiFontBytes(std::vector<char> bytes) {
    kitState.uiFontOpened = !bytes.empty() && openFontBytes(kitState.uiFont, bytes);
    // A moved vector hands over its buffer, which the font now reads; the earlier font's bytes
    // go only once the font no longer reads them.
    if (kitState.uiFontOpened) kitState.uiFontBytes = std::move(bytes);
    kitState.sharedText.setFont(kitState.uiFont);
    return kitState.uiFontOpened;
}

void setTextAlign(TextAlign horizontal, TextAlign vertical) {
    kitState.style.alignX = horizontal;
    kitState.style.alignY = vertical;
}

void setTextSize(unsigned size) {
    kitState.sharedText.setCharacterSize(size);
}

void setTextColorAndSize(sf::Color color, unsigned size) {
    kitState.style.textColor = color;
    kitState.sharedText.setFillColor(color);
    setTextSize(size);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

namespace {

// The last texts drawn and their conversions, replaced in turn.
struct ConvertedText {
    std::string utf8;
    sf::String text;
};

const sf::String& convertedText(std::string_view utf8) {
    static ConvertedText recent[16];
    static std::size_t next = 0;
    for (const ConvertedText& entry : recent)
        if (entry.utf8 == utf8) return entry.text;
    ConvertedText& entry = recent[next];
    next = (next + 1) % std::size(recent);
    entry.utf8.assign(utf8);
    entry.text = utf8ToSfString(utf8);
    return entry.text;
}

// Sets the string and anchors the glyphs' visible box at (x, y) by the style's anchors. The
// origin may be fractional; the position is whole pixels, halves away from zero. Without an
// opened font nothing is placed and the result is false: measuring shapes the string, and SFML
// 3.1 shapes with a font that has no face by crashing.
bool placeSharedText(float x, float y, std::string_view utf8) {
    if (!kitState.uiFontOpened) return false;
    sf::Text& text = kitState.sharedText;
    text.setString(convertedText(utf8));
    // Measuring loads the text's glyphs: one new to the font may move its glyphs to a larger
    // texture, a copy that the limit of a frame drawn in part would clip.
    sf::FloatRect bounds;
    if (kitState.shapeLimit.target != nullptr)
        outsideDrawingLimit([&] { bounds = text.getLocalBounds(); });
    else
        bounds = text.getLocalBounds();
    const sf::Vector2f corner = rectPosition(bounds);
    const sf::Vector2f size = rectSize(bounds);

    float originX = corner.x + size.x * 0.5f;
    if (kitState.style.alignX == TextAlign::Left) originX = corner.x;
    if (kitState.style.alignX == TextAlign::Right) originX = corner.x + size.x;
    float originY = corner.y + size.y * 0.5f;
    if (kitState.style.alignY == TextAlign::Top) originY = corner.y;
    if (kitState.style.alignY == TextAlign::Bottom) originY = corner.y + size.y;

    text.setOrigin({originX, originY});
    text.setPosition({std::round(x), std::round(y)});
    return true;
}

void drawSharedTextIn(sf::Color color, sf::RenderTarget& target) {
    kitState.sharedText.setFillColor(color);
    target.draw(kitState.sharedText, sf::RenderStates::Default);
    kitState.sharedText.setFillColor(kitState.style.textColor);
}

} // namespace

void drawText(float x, float y, std::string_view utf8, sf::RenderTarget& target) {
    if (placeSharedText(x, y, utf8)) drawSharedTextIn(kitState.style.textColor, target);
}

sf::FloatRect textBox(float x, float y, std::string_view utf8) {
    if (!placeSharedText(x, y, utf8)) return {};
    return kitState.sharedText.getGlobalBounds();
}

void drawTextColored(float x, float y, std::string_view utf8, sf::Color color, sf::RenderTarget& target) {
    if (placeSharedText(x, y, utf8)) drawSharedTextIn(color, target);
}

void drawTextSized(float x, float y, std::string_view utf8, sf::Color color, unsigned size,
                   sf::RenderTarget& target) {
    const unsigned previousSize = kitState.sharedText.getCharacterSize();
    kitState.sharedText.setCharacterSize(size);
    if (placeSharedText(x, y, utf8)) drawSharedTextIn(color, target);
    kitState.sharedText.setCharacterSize(previousSize);
}

// ---------------------------------------------------------------------------------------------
// Wrapping
// ---------------------------------------------------------------------------------------------

std::vector<std::string> wrapTextToWidth(std::string_view utf8, float maxWidth) {
    utf8 = utf8.substr(0, utf8.find('\0'));
    if (utf8.empty()) return {};
    // Where each character starts, and where the last one ends.
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at < utf8.size()) {
        starts.push_back(at);
        char32_t codePoint = 0;
        if (!decodeCodePoint(utf8, at, codePoint)) return {std::string(utf8)};
    }
    starts.push_back(utf8.size());
    if (!kitState.uiFontOpened) return {std::string(utf8)};

    // Each line grows by whole characters while its drawn width, kerning included, still fits.
    const unsigned size = kitState.sharedText.getCharacterSize();
    const auto runWidth = [&](std::size_t from, std::size_t to) {
        return uiTextWidth(utf8.substr(starts[from], starts[to] - starts[from]), size);
    };
    const std::size_t count = starts.size() - 1;
    std::vector<std::string> lines;
    std::size_t lineStart = 0;
    for (std::size_t i = lineStart + 2; i <= count; ++i) {
        if (runWidth(lineStart, i) > maxWidth) {
            lines.emplace_back(utf8.substr(starts[lineStart], starts[i - 1] - starts[lineStart]));
            lineStart = i - 1;
        }
    }
    lines.emplace_back(utf8.substr(starts[lineStart]));
    return lines;
}
