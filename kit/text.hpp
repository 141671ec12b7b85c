// text.hpp: immediate-mode text through the one shared text object.
//
// Strings are UTF-8 everywhere in the programs; the kit decodes them itself and anchors the
// glyphs' visible box at the given point by the style's two anchors, on whole pixels.
// Called by every screen of the three programs.
#pragma once

#include "kit/kit_state.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <filesystem>
#include <string>
#include <string_view>

// Strict UTF-8 to UTF-16, read up to the first NUL. Invalid input gives an empty string.
std::u16string utf8ToWide(std::string_view utf8);
// The same, as the string type that SFML draws.
sf::String utf8ToSfString(std::string_view utf8);

// Opens the user-interface font from a file and sets it on the shared text again.
// On failure texts stay invisible; the result says which happened.
bool openUiFont(const std::filesystem::path& path);

void setTextAlign(TextAlign horizontal, TextAlign vertical);
void setTextSize(unsigned size);
void setTextColorAndSize(sf::Color color, unsigned size);

void drawText(float x, float y, std::string_view utf8, sf::RenderTarget& target);
// Draws in the given colour; the style's text colour is unchanged afterwards.
void drawTextColored(float x, float y, std::string_view utf8, sf::Color color, sf::RenderTarget& target);
// Draws in the given colour and size; size and colour are restored afterwards.
void drawTextSized(float x, float y, std::string_view utf8, sf::Color color, unsigned size,
                   sf::RenderTarget& target);
