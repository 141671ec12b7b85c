// tools.hpp: the ids of the canvas's tools and pen kinds, which the toolbar writes and the
// canvas reads.
#pragma once

#include <cstdint>

// The toolbar's buttons from left to right; the first three are the values of currentTool.
inline constexpr std::int32_t toolbarPen = 0;
inline constexpr std::int32_t toolbarEraser = 1;
inline constexpr std::int32_t toolbarMove = 2;
inline constexpr std::int32_t toolbarUndo = 3;
inline constexpr std::int32_t toolbarMore = 4;
inline constexpr std::int32_t toolbarButtons = 5;

// Values of penKind.
inline constexpr std::int32_t softPenKind = 0;
inline constexpr std::int32_t hardPenKind = 1;
inline constexpr std::int32_t leafPenKind = 2;
