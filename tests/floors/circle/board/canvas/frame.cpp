// The frame's source includes the pen.
#include "board/canvas/frame.hpp"

#include "board/canvas/pen.hpp"
