// startup_files.cpp: the start-up's reading of the font, the window's icon, the toolbar's
// pictures and the backup, apart from the window and the board's state.
#include "board/program/startup_files.hpp"

#include "contract/names.hpp"
#include "kit/text.hpp"

StartupFiles readStartupFiles(bool safeMode) {
    StartupFiles files;
    files.font = readFontFile(uiFontFile);
    if (!safeMode) {
        files.windowIcon.emplace();
        if (!files.windowIcon->loadFromFile(programIconFile)) files.windowIcon.reset();
    }
    files.icons = readToolIconImages(safeMode);
    files.backup = readBackup();
    return files;
}
