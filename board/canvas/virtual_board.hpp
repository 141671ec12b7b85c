// virtual_board.hpp: the temporary writing layer over a page ("虚拟板书").
//
// While it is open, new ink carries a new layer number, the erasers and erase-all touch only
// that ink, and a copy of the page as it was at the opening waits in the stash. Closing asks
// whether to keep the temporary ink; without it the page returns to the stash. The stash
// belongs to the page it was taken from: on any other page the temporary ink is told apart by
// its layer, so a page change never copies one page over another. The eraser's options strip
// calls toggleVirtualBoard; drawChunks and the erasers ask currentLayerInk.
#pragma once

#include "board/canvas/canvas_model.hpp"

#include <cstdint>

// Answers of the closing question.
inline constexpr int keepVirtualInk = 0;
inline constexpr int discardVirtualInk = 1;

// Ink the erasers may touch: any ink while the virtual board is closed, else the open layer's.
bool currentLayerInk(const Segment& segment);

// Removes the segments of the given layer from every chunk of the page, keeping the order of
// the others; true when it removed any.
bool removeLayerInk(Page& page, std::int32_t layer);

// Opens the virtual board on the current page.
void openVirtualBoard();
// Closes it with the question's answer: keepVirtualInk leaves the ink as ordinary ink;
// discardVirtualInk returns the stash's page to the moment of opening and drops the
// layer's ink from every other page.
void closeVirtualBoard(int answer);
// The options strip's switch: opens the virtual board, or asks "是否保留临时板书的内容" and
// closes it.
void toggleVirtualBoard();
