// crash.cpp: fatal errors end the board with a message on standard error.
#include "board/shell/crash.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

void reportFatal(std::string_view moduleText, std::string_view detail) {
    const std::string message = std::string(moduleText) + ": " + std::string(detail) + "\n";
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::exit(-1);
}
