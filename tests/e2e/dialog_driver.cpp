// dialog_driver.cpp: a test program that opens the board's dialogs the way the board does,
// for the end-to-end tests, which answer them with real input. Not part of the installation.
//
//   dialog_driver question   the virtual board's question when it is left; exit code = choice
//   dialog_driver board      the same question over a full-screen window in the board's place
//                            that has the focus; exit code 0 when that window has the focus
//                            again after the answer, 1 when not
//   dialog_driver picker     the pen's colour picker on a red pen; writes the colour it returns
//                            to "picked.txt" as "r g b a"
#include "board/program/startup.hpp"
#include "board/records/app_state.hpp"
#include "board/services/dialogs.hpp"
#include "board/services/frame.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"

#include <cstdio>
#include <string>

namespace {

DialogSpec virtualBoardQuestion() {
    DialogSpec dialog;
    dialog.message = "是否保留临时板书的内容";
    dialog.title = "提示";
    dialog.iconType = 4;
    dialog.sound = dialogSoundDefault;
    dialog.borderColor = sf::Color(150, 160, 255, 255);
    dialog.captionColor = sf::Color(150, 160, 255, 255);
    dialog.outlineColor = sf::Color(150, 160, 255, 255);
    dialog.buttonLabels = {"保留", "不保留"};
    return dialog;
}

int questionOverABoard() {
    const ScreenSize screen = screenSize();
    sf::RenderWindow board;
    createKitWindow(board, screen.width, screen.height, "TivSlate", sf::Style::None, sf::ContextSettings());
    app.nativeWindow = nativeHandle(board);
    for (int frame = 0; frame < 300 && !board.hasFocus(); ++frame) {
        bringWindowToFront(app.nativeWindow);
        runFrame(60, board);
    }
    if (!board.hasFocus()) return 102;
    showDialog(virtualBoardQuestion());
    for (int frame = 0; frame < 60 && !board.hasFocus(); ++frame)
        runFrame(60, board);
    return board.hasFocus() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    loadUserSettings();
    kitState.developerMode = &app.settings.debugMode;
    if (!openUiFont(uiFontFile)) std::fprintf(stderr, "dialog_driver: no font\n");
    if (mode == "question") return showDialog(virtualBoardQuestion());
    if (mode == "board") return questionOverABoard();
    if (mode == "picker") {
        const sf::Color picked = pickBoardColor(sf::Color(255, 0, 0, 255));
        std::FILE* out = std::fopen("picked.txt", "w");
        if (out == nullptr) return 101;
        std::fprintf(out, "%d %d %d %d\n", picked.r, picked.g, picked.b, picked.a);
        std::fclose(out);
        return 0;
    }
    std::fprintf(stderr, "dialog_driver: unknown mode '%s'\n", mode.c_str());
    return 100;
}
