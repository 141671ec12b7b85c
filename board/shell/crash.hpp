// crash.hpp: the single entry for fatal errors of the board.
//
// Called by the main loop when a frame throws, and by start-up steps whose assets are missing.
// It never returns: the error is written to standard error and the board ends with -1. The
// crash screen, the error log and the start of the repair program join it with crash handling.
#pragma once

#include <string_view>

[[noreturn]] void reportFatal(std::string_view moduleText, std::string_view detail);
