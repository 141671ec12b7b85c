// A service that includes the program above it.
#pragma once

#include "board/program/main_loop.hpp"
