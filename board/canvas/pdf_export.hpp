// pdf_export.hpp: the board's pages as a PDF document in the user's documents folder.
//
// One PDF page per board page, first to last: the screen's area at offset (0, 0) and zoom 100,
// grown to hold all of the page's ink, at 0.75 point per pixel, on the board's background. Lines
// are stroked with round ends at the width the board draws them, fans are filled as the board
// fills them (triangles about the middle of their bounds), in the board's order: the frozen
// chunks, then the active chunk. A page that shows the screen under its ink has that picture
// under the ink as an image, at its pixel size from the page's origin. The "导出PDF" item of the move tool's
// options strip calls startPdfExport, which copies the pages on the user-interface thread (chunk lists only:
// chunks are shared and never changed while shared) and leaves the document and the file to a worker. The
// tivexport tool builds its document through the same buildPdfDocument.
#pragma once

#include "board/canvas/canvas_model.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The folder inside the documents folder that every export goes to.
inline constexpr const char* exportFolderName = "TivSlate";

// What an export draws, copied from the board when the export starts.
struct ExportInk {
    std::vector<std::vector<ChunkRef>> pages;
    // The picture under each page's ink, as many as there are pages or none; null for a page
    // without one.
    std::vector<std::shared_ptr<const ScreenPicture>> pictures;
    // Pages whose picture is read from its file in `pictureFolder` as the page is drawn (the
    // board holds it no longer), so the document holds one picture's pixels at a time.
    std::vector<std::int32_t> pictureFiles;
    std::filesystem::path pictureFolder;
    bool whiteBoard = false;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
};

// A page's rectangle in board pixels, in whole pixels: left and top inside, right and bottom
// just outside.
struct ExportArea {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

// The screen (0, 0) to (W, H), grown to the outer edges of every line (with its round ends) and
// every fan that the board draws on the page.
ExportArea exportPageArea(const std::vector<ChunkRef>& chunks, std::int32_t screenWidth,
                          std::int32_t screenHeight);
// 0.75 point per pixel; less on a page that would exceed the largest PDF page (14400 points a
// side), which is scaled down to fit whole.
double exportPointsPerPixel(const ExportArea& area);

// The document, its page streams compressed. False (and `document` empty) when it cannot be
// made (out of memory). Any thread.
bool buildPdfDocument(const ExportInk& ink, std::string& document);

// "TivSlate YYYY-MM-DD HH-MM-SS.pdf"; from the second attempt on " (N)" goes before ".pdf".
std::string exportFileName(const LocalDateTime& time, int attempt);

struct ExportOutcome {
    bool written = false;
    // The written file.
    std::filesystem::path file;
    // When nothing was written: the reason shown after "导出失败：".
    std::string failure;
};
// Writes the document into the folder "TivSlate" of the documents folder (made when missing)
// under the time's name. An existing file is never replaced: a taken name moves on to the next
// attempt's. Nothing is left behind when it fails. Any thread.
ExportOutcome saveExportDocument(const std::filesystem::path& documents, const LocalDateTime& time,
                                 std::string_view document);

// The whole board as an export draws it. User-interface thread.
ExportInk takeExportInk();
// The strip's "导出PDF": copies the board, shows the busy notice and starts the worker, which
// closes it again with "已导出到文档：" and the file, or "导出失败：" and the reason. A press while
// an export runs does nothing more. User-interface thread.
void startPdfExport();
// The worker's body: document, file, notices; then the next export may start.
void runPdfExport(const ExportInk& ink, const LocalDateTime& time);
