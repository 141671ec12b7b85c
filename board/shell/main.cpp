// main.cpp: the board program's entry point.
#include "board/shell/startup.hpp"

int main() {
    return runBoard();
}
