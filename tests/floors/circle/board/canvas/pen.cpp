// The pen's source includes the frame, whose source includes the pen.
#include "board/canvas/pen.hpp"

#include "board/canvas/frame.hpp"
