// text.hpp: immediate-mode text through the one shared text object.
//
// Strings are UTF-8 everywhere in the programs; the kit decodes them itself and anchors the
// glyphs' visible box at the given point by the style's two anchors, on whole pixels. A text
// that must stay within a box (a user's own name for something) is clipped to it first.
// Called by every screen of the three programs.
#pragma once

#include "kit/kit_state.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Strict UTF-8 to UTF-16, read up to the first NUL. Invalid input gives an empty string.
std::u16string utf8ToWide(std::string_view utf8);
// The same, as the string type that SFML draws.
sf::String utf8ToSfString(std::string_view utf8);

// The width that a UTF-8 text takes when drawn.
using TextWidth = std::function<float(std::string_view)>;
// The text cut to `maxWidth` as `width` measures it: whole when it fits, else its longest run of
// leading characters that fits with "…" after it, or nothing when not even "…" fits. Cuts fall
// between characters only. Text that stops being valid UTF-8 is cut before the first byte that
// starts no character (and marked with "…"), so what is left can be drawn; a NUL ends the text.
std::string clipText(std::string_view utf8, float maxWidth, const TextWidth& width);
// The same by the user-interface font at character size `size` (the glyphs' visible box). The
// result stays valid until the next call: draw it at once.
const std::string& clipTextToWidth(std::string_view utf8, float maxWidth, unsigned size);

// Opens the user-interface font from a file and sets it on the shared text again.
// On failure texts stay invisible; the result says which happened.
bool openUiFont(const std::filesystem::path& path);
// The font file's bytes, empty when it cannot be read. Touches nothing of the kit, so another
// thread may read the file while the user-interface thread opens its window.
std::vector<char> readFontFile(const std::filesystem::path& path);
// openUiFont from the bytes that readFontFile gave.
bool openUiFontBytes(std::vector<char> bytes);

void setTextAlign(TextAlign horizontal, TextAlign vertical);
void setTextSize(unsigned size);
void setTextColorAndSize(sf::Color color, unsigned size);

void drawText(float x, float y, std::string_view utf8, sf::RenderTarget& target);
// The box (window pixels) that drawText(x, y, utf8) covers at the style's size and anchors; empty
// while no font is open.
sf::FloatRect textBox(float x, float y, std::string_view utf8);
// Draws in the given colour; the style's text colour is unchanged afterwards.
void drawTextColored(float x, float y, std::string_view utf8, sf::Color color, sf::RenderTarget& target);
// Draws in the given colour and size; size and colour are restored afterwards.
void drawTextSized(float x, float y, std::string_view utf8, sf::Color color, unsigned size,
                   sf::RenderTarget& target);

// Splits a UTF-8 text into lines no wider than `maxWidth` pixels at the shared text's current
// size, as the user-interface font sets them: each line is the longest run of whole characters
// that fits, and a character wider than that stands on a line of its own. Words are not kept
// together (the programs' texts are mostly Chinese). Text that is no valid UTF-8, and any text
// while no font is open, stays one line; the text ends at its first NUL.
std::vector<std::string> wrapTextToWidth(std::string_view utf8, float maxWidth);
