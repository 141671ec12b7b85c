// app_state.cpp: the board program's state record, with its fixed initial values.
#include "board/shell/app_state.hpp"

AppState app;

void loadUserSettings() {
    readUserSettingsFile(userSettingsFile, app.settings);
}

void writeDefaultUserSettings() {
    writeUserSettingsFile(userSettingsFile, UserSettings{});
}
