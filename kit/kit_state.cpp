// kit_state.cpp: the kit's process-wide record, with its fixed initial values.
#include "kit/kit_state.hpp"

KitState kitState;
