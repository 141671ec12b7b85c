// main.cpp: the settings program's entry point: it takes no arguments and runs the settings
// window until it is closed (settings/shell.cpp).
#include "platform/platform.hpp"
#include "settings/shell.hpp"

int main() {
    initialisePlatform();
    removeSetAsideFiles(".");
    endProcess(runSettingsProgram());
}
