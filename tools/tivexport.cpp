// tivexport.cpp: turns a backup file of the board into a PDF, without starting the board.
//
// The pages are drawn by the board's own export (board/canvas/pdf_export.cpp): the screen's
// area grown to the ink, on the board's background. Every page of the board comes from the
// page file beside the backup file when it belongs to it, as the board's restore takes them,
// each with its picture of the screen beside the page file; otherwise the backup file's page
// alone. The board's colours come from "User.ini" beside the backup file (the installation
// folder), the screen from the display when there is one.
#include "board/canvas/pdf_export.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/page_backup.hpp"
#include "board/services/page_pictures.hpp"
#include "contract/settings_file.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The screen a backup is drawn against when no display answers.
constexpr int fallbackScreenWidth = 1920;
constexpr int fallbackScreenHeight = 1080;

int fail(const std::string& message) {
    std::fprintf(stderr, "tivexport: %s\n", message.c_str());
    return 1;
}

// The line (counted from 1) of the first value after the records read, or 0 when the text holds
// nothing more: the board's reader stops at the first bad record and drops the rest.
std::size_t firstUnreadLine(std::string_view text, std::size_t records) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    constexpr std::size_t numbersPerRecord = 9;
    std::size_t numbers = 0;
    std::size_t line = 1;
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = text.find_first_not_of(blanks, at);
        if (start == std::string_view::npos) return 0;
        line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                    text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        if (numbers == records * numbersPerRecord) return line;
        ++numbers;
        at = text.find_first_of(blanks, start);
        if (at == std::string_view::npos) return 0;
    }
}

const char* newFileFailureText(NewFileResult result) {
    switch (result) {
    case NewFileResult::NameTaken:
        return "a file of that name exists; it is never replaced";
    case NewFileResult::NoFolder:
        return "its folder does not exist";
    case NewFileResult::AccessDenied:
        return "its folder cannot be written to";
    case NewFileResult::DiskFull:
        return "the disk is full";
    case NewFileResult::Written:
    case NewFileResult::Failed:
        break;
    }
    return "it cannot be written";
}

} // namespace

int main(int argc, char** argv) {
    initialisePlatform();
    if (argc != 3) return fail("usage: tivexport BACKUP_FILE OUT.pdf");
    const fs::path backupPath = argv[1];
    const fs::path outPath = argv[2];

    if (!fs::exists(backupPath)) return fail(backupPath.string() + ": cannot open the backup file");
    std::string text;
    if (!readBackupFileText(backupPath, text))
        return fail(backupPath.string() + ": cannot read the backup file");

    ExportInk ink;
    ink.pages.push_back(parseBackupText(text));
    std::size_t records = 0;
    for (const ChunkRef& chunk : ink.pages.front())
        records += chunk->segments.size();
    if (const std::size_t line = firstUnreadLine(text, records); line != 0)
        return fail(backupPath.string() + ": damaged at line " + std::to_string(line) +
                    " (the board restores only the lines before it); nothing written");
    const fs::path pagesPath = backupPath.parent_path() / pageBackupFileName;
    PageBackup pages;
    if (readPageBackupFile(pagesPath, text, pages)) {
        ink.pages.clear();
        for (const Page& page : pages.pages)
            ink.pages.push_back(page.chunks);
        // The pictures of the screen beside the page file go under their pages' ink, as the
        // board shows them.
        ink.pictureFolder = backupPath.parent_path();
        for (const std::int32_t index : pagePicturesIn(ink.pictureFolder))
            if (index < static_cast<std::int32_t>(ink.pages.size())) ink.pictureFiles.push_back(index);
    } else if (fs::exists(pagesPath)) {
        std::fprintf(stderr,
                     "tivexport: %s is damaged or belongs to another backup, so the board would not "
                     "restore it either: only the backup file's page is exported\n",
                     pagesPath.string().c_str());
    }

    UserSettings settings;
    readUserSettingsFile(backupPath.parent_path() / userSettingsFile, settings);
    ink.whiteBoard = settings.whiteBoard;
    const ScreenSize screen = screenSize();
    const bool known = screen.width > 0 && screen.height > 0;
    ink.screenWidth = known ? screen.width : fallbackScreenWidth;
    ink.screenHeight = known ? screen.height : fallbackScreenHeight;

    std::string document;
    if (!buildPdfDocument(ink, document)) return fail("the PDF document cannot be made");
    const NewFileResult result = writeNewFile(outPath, document);
    if (result != NewFileResult::Written)
        return fail(outPath.string() + ": " + newFileFailureText(result) + "; nothing written");
    return 0;
}
