// kit_state.cpp: the kit's process-wide record, with its fixed initial values.
#include "kit/kit_state.hpp"

// Never destroyed: its font and shared text would be torn down after the exit handler of
// HarfBuzz (Debian's, which SFML 3.1 shapes with) freed the FreeType library that they belong to,
// and every program that returns from main, a test or a tool, would crash on its way out.
KitState& kitState = *new KitState;
