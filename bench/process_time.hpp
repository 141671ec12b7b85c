// process_time.hpp: the CPU time of all of the process's threads, which the whole-frame loops
// (partial_present_loop.cpp, drag_frame_loop.cpp) divide by their frames: the software renderer
// does most of a frame's work on threads of its own.
#pragma once

#include <ctime>

inline double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
