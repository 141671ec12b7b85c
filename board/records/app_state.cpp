// app_state.cpp: the board program's state record, with its fixed initial values.
#include "board/records/app_state.hpp"

AppState app;

void loadUserSettings() {
    readUserSettingsFile(userSettingsFile, app.settings);
}

void writeDefaultUserSettings() {
    writeUserSettingsFile(userSettingsFile, UserSettings{});
}

Page& currentPage() {
    return app.book.pages[static_cast<std::size_t>(app.book.current)];
}

ToolIcons& toolIcons() {
    if (!app.icons) app.icons.emplace();
    return *app.icons;
}
