// tools.hpp: the canvas's tool settings and the ids of its tools and pen kinds, which the
// toolbar writes and the canvas reads.
#pragma once

#include <SFML/Graphics/Color.hpp>

#include <cstdint>

// The toolbar's buttons from left to right; the first three are the values of
// ToolSettings::current.
inline constexpr std::int32_t toolbarPen = 0;
inline constexpr std::int32_t toolbarEraser = 1;
inline constexpr std::int32_t toolbarMove = 2;
inline constexpr std::int32_t toolbarUndo = 3;
inline constexpr std::int32_t toolbarMore = 4;
inline constexpr std::int32_t toolbarButtons = 5;

// Values of ToolSettings::penKind.
inline constexpr std::int32_t softPenKind = 0;
inline constexpr std::int32_t hardPenKind = 1;
inline constexpr std::int32_t leafPenKind = 2;

// The tool settings, written by the toolbar and the options strip.
struct ToolSettings {
    // toolbarPen, toolbarEraser or toolbarMove.
    std::int32_t current = toolbarPen;
    std::int32_t penKind = softPenKind;
    sf::Color penColor = sf::Color(255, 255, 255, 255);
    std::int32_t penWidth = 7;
    // The willow-leaf pen draws filled fans.
    bool leafPenFill = false;
    // 0 square eraser, 1 willow-leaf (lasso) eraser.
    std::int32_t eraserShape = 0;
    std::int32_t eraserSize = 20;
    // The tool options strip is open; a pen or eraser stroke closes it.
    bool optionsPanelOpen = false;
};
