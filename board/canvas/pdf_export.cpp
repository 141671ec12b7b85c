// pdf_export.cpp: the pages' geometry on paper, the document through libharu, its file in the
// documents folder, and the export's worker and notices.
//
// The document is made in memory and handed to the platform layer's writeNewFile, which writes
// it beside its final name and gives it that name only when complete and only when no file has
// it yet. Runs on the export's worker (startPdfExport) and in the tivexport tool.
#include "board/canvas/pdf_export.hpp"

#include "board/canvas/eraser.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "board/services/page_pictures.hpp"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr double pointsPerPixel = 0.75;
// The largest and smallest page side a PDF reader accepts (libharu enforces both).
constexpr double largestPagePoints = 14400.0;
constexpr double smallestPagePoints = 3.0;
// After this many taken names the export gives up.
constexpr int nameAttempts = 100;

constexpr std::int32_t exportBusyNoticeId = 720;
constexpr std::int32_t exportNoticeId = 721;
const sf::Color exportNoticeColor(110, 200, 255, 255);
constexpr int exportNoticeFrames = 400;

// ---- Geometry of a page ----

struct Bounds {
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void add(double x, double y, double reach) {
        left = std::min(left, x - reach);
        top = std::min(top, y - reach);
        right = std::max(right, x + reach);
        bottom = std::max(bottom, y + reach);
    }
};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// The board draws nothing for a line without length.
bool drawnLine(const Segment& segment) {
    return segment.x0 != segment.x1 || segment.y0 != segment.y1;
}

// A fan's outline as the board fills it at offset (0, 0) and zoom 100: its centre truncated,
// then the end of every segment of the fan.
std::vector<Point> fanOutline(const std::vector<Segment>& segments, std::size_t first, std::size_t end) {
    std::vector<Point> outline;
    outline.reserve(end - first + 1);
    outline.push_back({std::trunc(static_cast<double>(segments[first].fanX)),
                       std::trunc(static_cast<double>(segments[first].fanY))});
    for (std::size_t k = first; k < end; ++k)
        outline.push_back({static_cast<double>(segments[k].x1), static_cast<double>(segments[k].y1)});
    return outline;
}

// Walks the page as the board draws it: frozen chunks in order, then the active chunk; a fan
// (of more than two points) goes out whole, a line segment alone.
template <typename OnLine, typename OnFan>
void walkPage(const std::vector<ChunkRef>& chunks, OnLine onLine, OnFan onFan) {
    for (std::size_t n = 0; n < chunks.size(); ++n) {
        const std::size_t i = n + 1 < chunks.size() ? n + 1 : 0;
        const std::vector<Segment>& segments = chunks[i]->segments;
        std::size_t k = 0;
        while (k < segments.size()) {
            if (isFanSegment(segments[k])) {
                const std::size_t end = fanEnd(segments, k);
                if (end - k + 1 > 2) onFan(segments, k, end);
                k = end;
                continue;
            }
            if (drawnLine(segments[k])) onLine(segments[k]);
            ++k;
        }
    }
}

// ---- The document ----

HPDF_REAL pdfReal(double value) {
    return static_cast<HPDF_REAL>(value);
}

HPDF_REAL channel(std::uint8_t value) {
    return static_cast<HPDF_REAL>(value) / 255.0f;
}

void HPDF_STDCALL recordError(HPDF_STATUS error, HPDF_STATUS, void* firstError) {
    auto* first = static_cast<HPDF_STATUS*>(firstError);
    if (*first == HPDF_OK) *first = error;
}

// Board pixels to the page's points: y grows upwards on paper.
struct PaperMap {
    ExportArea area;
    double scale = pointsPerPixel;

    double x(double boardX) const { return (boardX - static_cast<double>(area.left)) * scale; }
    double y(double boardY) const { return (static_cast<double>(area.bottom) - boardY) * scale; }
};

// The lines of one run of equal colour and width go into one path: a segment that starts where
// the previous one ended continues it (round joins make the same shape as round ends), any other
// starts a new piece. The path is stroked when the colour or width changes and before a fan.
struct LinePath {
    HPDF_Page page = nullptr;
    bool open = false;
    bool styled = false;
    sf::Color color;
    float width = 0.0f;
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;

    void stroke() {
        if (open) HPDF_Page_Stroke(page);
        open = false;
    }
};

void addLine(LinePath& path, const PaperMap& map, const Segment& segment, sf::Color color) {
    const float width = drawnLineWidth(segment, 1.0f);
    if (!path.styled || color != path.color || width != path.width) {
        path.stroke();
        HPDF_Page_SetRGBStroke(path.page, channel(color.r), channel(color.g), channel(color.b));
        HPDF_Page_SetLineWidth(path.page, pdfReal(static_cast<double>(width) * map.scale));
        path.styled = true;
        path.color = color;
        path.width = width;
    }
    if (!path.open || segment.x0 != path.lastX || segment.y0 != path.lastY)
        HPDF_Page_MoveTo(path.page, pdfReal(map.x(segment.x0)), pdfReal(map.y(segment.y0)));
    HPDF_Page_LineTo(path.page, pdfReal(map.x(segment.x1)), pdfReal(map.y(segment.y1)));
    path.open = true;
    path.lastX = segment.x1;
    path.lastY = segment.y1;
}

// The board fills a fan as SFML fills a convex shape: a triangle from the middle of the outline's
// bounds to each side, the last side closing the outline. Turned the same way round, the triangles
// fill as one path under the non-zero rule, their union, without seams between them.
void fillFan(HPDF_Page page, const PaperMap& map, const std::vector<Point>& outline, sf::Color color) {
    Bounds bounds;
    for (const Point& point : outline)
        bounds.add(point.x, point.y, 0.0);
    const Point middle{bounds.left + (bounds.right - bounds.left) / 2.0,
                       bounds.top + (bounds.bottom - bounds.top) / 2.0};
    HPDF_Page_SetRGBFill(page, channel(color.r), channel(color.g), channel(color.b));
    bool any = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Point a = outline[i];
        Point b = outline[(i + 1) % outline.size()];
        const double turn = (a.x - middle.x) * (b.y - middle.y) - (a.y - middle.y) * (b.x - middle.x);
        if (turn == 0.0) continue;
        if (turn < 0.0) std::swap(a, b);
        HPDF_Page_MoveTo(page, pdfReal(map.x(middle.x)), pdfReal(map.y(middle.y)));
        HPDF_Page_LineTo(page, pdfReal(map.x(a.x)), pdfReal(map.y(a.y)));
        HPDF_Page_LineTo(page, pdfReal(map.x(b.x)), pdfReal(map.y(b.y)));
        HPDF_Page_ClosePath(page);
        any = true;
    }
    if (any) HPDF_Page_Fill(page);
}

// The picture at its pixel size from the page's origin, its colours as they are: an image of
// eight-bit RGB, which the document compresses like the page streams.
void drawPicture(HPDF_Doc pdf, HPDF_Page page, const PaperMap& map, const ScreenPicture& picture) {
    const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (count == 0 || picture.rgba.size() != count * 4) return;
    std::vector<HPDF_BYTE> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] = picture.rgba[i * 4 + c];
    HPDF_Image image =
        HPDF_LoadRawImageFromMem(pdf, rgb.data(), static_cast<HPDF_UINT>(picture.width),
                                 static_cast<HPDF_UINT>(picture.height), HPDF_CS_DEVICE_RGB, 8);
    if (image == nullptr) return;
    HPDF_Page_DrawImage(page, image, pdfReal(map.x(0.0)), pdfReal(map.y(picture.height)),
                        pdfReal(picture.width * map.scale), pdfReal(picture.height * map.scale));
}

void drawPage(HPDF_Doc pdf, const std::vector<ChunkRef>& chunks, const ScreenPicture* picture,
              const ExportInk& ink) {
    PaperMap map;
    // A picture larger than the screen (taken on a larger one) shows whole.
    const std::int32_t width =
        picture != nullptr ? std::max(ink.screenWidth, picture->width) : ink.screenWidth;
    const std::int32_t height =
        picture != nullptr ? std::max(ink.screenHeight, picture->height) : ink.screenHeight;
    map.area = exportPageArea(chunks, width, height);
    map.scale = exportPointsPerPixel(map.area);
    const double pageWidth = static_cast<double>(map.area.right - map.area.left) * map.scale;
    const double pageHeight = static_cast<double>(map.area.bottom - map.area.top) * map.scale;

    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(page, pdfReal(pageWidth));
    HPDF_Page_SetHeight(page, pdfReal(pageHeight));
    const sf::Color background = boardBackgroundFor(ink.whiteBoard);
    HPDF_Page_SetRGBFill(page, channel(background.r), channel(background.g), channel(background.b));
    HPDF_Page_Rectangle(page, 0, 0, pdfReal(pageWidth), pdfReal(pageHeight));
    HPDF_Page_Fill(page);
    if (picture != nullptr) drawPicture(pdf, page, map, *picture);

    HPDF_Page_SetLineCap(page, HPDF_ROUND_END);
    HPDF_Page_SetLineJoin(page, HPDF_ROUND_JOIN);
    LinePath path;
    path.page = page;
    walkPage(
        chunks,
        [&](const Segment& segment) {
            addLine(path, map, segment,
                    inkColorFor(ink.whiteBoard, segment.red, segment.green, segment.blue));
        },
        [&](const std::vector<Segment>& segments, std::size_t first, std::size_t end) {
            path.stroke();
            const Segment& lead = segments[first];
            fillFan(page, map, fanOutline(segments, first, end),
                    inkColorFor(ink.whiteBoard, lead.red, lead.green, lead.blue));
        });
    path.stroke();
}

// ---- The export's notices ----

std::string failureText(NewFileResult result) {
    switch (result) {
    case NewFileResult::NameTaken:
        return "文件名已被占用";
    case NewFileResult::NoFolder:
        return "找不到文档文件夹";
    case NewFileResult::AccessDenied:
        return "文档文件夹不可写入";
    case NewFileResult::DiskFull:
        return "磁盘空间不足";
    case NewFileResult::Written:
    case NewFileResult::Failed:
        break;
    }
    return "无法写入文件";
}

NewFileResult folderFailure(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
        error == std::errc::too_many_symbolic_link_levels)
        return NewFileResult::NoFolder;
    if (error == std::errc::permission_denied || error == std::errc::read_only_file_system ||
        error == std::errc::operation_not_permitted)
        return NewFileResult::AccessDenied;
    if (error == std::errc::no_space_on_device) return NewFileResult::DiskFull;
    return NewFileResult::Failed;
}

std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

void reportExport(const ExportOutcome& outcome) {
    retireNotifications(exportBusyNoticeId);
    if (outcome.written) {
        const std::filesystem::path shown = std::filesystem::path(exportFolderName) / outcome.file.filename();
        postNotification(exportNoticeId, "已导出到文档：" + utf8Text(shown), notificationInformation,
                         exportNoticeColor, exportNoticeFrames);
    } else {
        postNotification(exportNoticeId, "导出失败：" + outcome.failure, notificationError, exportNoticeColor,
                         exportNoticeFrames);
    }
}

} // namespace

// ---- Geometry of a page ----

ExportArea exportPageArea(const std::vector<ChunkRef>& chunks, std::int32_t screenWidth,
                          std::int32_t screenHeight) {
    Bounds bounds;
    bounds.add(0.0, 0.0, 0.0);
    bounds.add(std::max(screenWidth, 0), std::max(screenHeight, 0), 0.0);
    walkPage(
        chunks,
        [&](const Segment& segment) {
            const double reach = static_cast<double>(drawnLineWidth(segment, 1.0f)) / 2.0;
            bounds.add(segment.x0, segment.y0, reach);
            bounds.add(segment.x1, segment.y1, reach);
        },
        [&](const std::vector<Segment>& segments, std::size_t first, std::size_t end) {
            for (const Point& point : fanOutline(segments, first, end))
                bounds.add(point.x, point.y, 0.0);
        });
    ExportArea area;
    area.left = static_cast<std::int64_t>(std::floor(bounds.left));
    area.top = static_cast<std::int64_t>(std::floor(bounds.top));
    area.right = static_cast<std::int64_t>(std::ceil(bounds.right));
    area.bottom = static_cast<std::int64_t>(std::ceil(bounds.bottom));
    // A page is never thinner than the smallest page at full scale.
    const auto smallest = static_cast<std::int64_t>(std::ceil(smallestPagePoints / pointsPerPixel));
    area.right = std::max(area.right, area.left + smallest);
    area.bottom = std::max(area.bottom, area.top + smallest);
    return area;
}

double exportPointsPerPixel(const ExportArea& area) {
    const double longest = static_cast<double>(std::max(area.right - area.left, area.bottom - area.top));
    return std::min(pointsPerPixel, largestPagePoints / longest);
}

// ---- The document ----

bool buildPdfDocument(const ExportInk& ink, std::string& document) {
    document.clear();
    HPDF_STATUS firstError = HPDF_OK;
    HPDF_Doc pdf = HPDF_New(recordError, &firstError);
    if (pdf == nullptr) return false;
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "TivSlate");
    for (std::size_t i = 0; i < ink.pages.size(); ++i) {
        const ScreenPicture* picture = i < ink.pictures.size() ? ink.pictures[i].get() : nullptr;
        ScreenPicture read;
        const auto index = static_cast<std::int32_t>(i);
        if (picture == nullptr &&
            std::find(ink.pictureFiles.begin(), ink.pictureFiles.end(), index) != ink.pictureFiles.end() &&
            readPagePicture(ink.pictureFolder, index, read))
            picture = &read;
        drawPage(pdf, ink.pages[i], picture, ink);
        if (firstError != HPDF_OK) break;
    }
    if (firstError == HPDF_OK) HPDF_SaveToStream(pdf);
    if (firstError == HPDF_OK) {
        HPDF_UINT32 size = HPDF_GetStreamSize(pdf);
        document.resize(size);
        // Read whole at once: asking for more than there is counts as an error.
        if (size > 0) HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(document.data()), &size);
        if (size != document.size()) firstError = HPDF_STREAM_EOF;
    }
    HPDF_Free(pdf);
    if (firstError != HPDF_OK) document.clear();
    return firstError == HPDF_OK;
}

// ---- The file ----

std::string exportFileName(const LocalDateTime& time, int attempt) {
    char name[96];
    std::snprintf(name, sizeof name, "TivSlate %04d-%02d-%02d %02d-%02d-%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    std::string text = name;
    if (attempt > 1) text += " (" + std::to_string(attempt) + ")";
    return text + ".pdf";
}

ExportOutcome saveExportDocument(const std::filesystem::path& documents, const LocalDateTime& time,
                                 std::string_view document) {
    ExportOutcome outcome;
    if (documents.empty()) {
        outcome.failure = failureText(NewFileResult::NoFolder);
        return outcome;
    }
    const std::filesystem::path folder = documents / exportFolderName;
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error) {
        // Something of that name may be there already: the folder itself, or a link that leads
        // nowhere, whose reason only a look at it tells.
        std::error_code lookError;
        if (!std::filesystem::is_directory(folder, lookError)) {
            const bool taken = error == std::errc::file_exists && lookError;
            outcome.failure = failureText(folderFailure(taken ? lookError : error));
            return outcome;
        }
    }
    NewFileResult result = NewFileResult::NameTaken;
    for (int attempt = 1; attempt <= nameAttempts && result == NewFileResult::NameTaken; ++attempt) {
        outcome.file = folder / exportFileName(time, attempt);
        result = writeNewFile(outcome.file, document);
    }
    outcome.written = result == NewFileResult::Written;
    if (!outcome.written) {
        outcome.file.clear();
        outcome.failure = failureText(result);
    }
    return outcome;
}

// ---- The export ----

ExportInk takeExportInk() {
    ExportInk ink;
    ink.pages.reserve(app.book.pages.size());
    for (const Page& page : app.book.pages)
        ink.pages.push_back(page.chunks);
    for (std::size_t i = 0; i < app.book.pages.size(); ++i) {
        if (!app.book.pages[i].hasScreenPicture) continue;
        const auto index = static_cast<std::int32_t>(i);
        const auto held = app.screenPictures.held.find(index);
        if (held != app.screenPictures.held.end() && held->second.pixels) {
            ink.pictures.resize(app.book.pages.size());
            ink.pictures[i] = held->second.pixels;
        } else {
            ink.pictureFiles.push_back(index);
        }
    }
    ink.whiteBoard = app.settings.whiteBoard;
    ink.screenWidth = app.screenWidth;
    ink.screenHeight = app.screenHeight;
    return ink;
}

void runPdfExport(const ExportInk& ink, const LocalDateTime& time) {
    ExportOutcome outcome;
    try {
        std::string document;
        if (buildPdfDocument(ink, document))
            outcome = saveExportDocument(documentsFolder(), time, document);
        else
            outcome.failure = "无法生成PDF文档";
    } catch (const std::bad_alloc&) {
        outcome = ExportOutcome{};
        outcome.failure = "内存不足";
    } catch (...) {
        // Whatever went wrong, the board goes on and says that the export failed.
        outcome = ExportOutcome{};
        outcome.failure = failureText(NewFileResult::Failed);
    }
    reportExport(outcome);
    app.pdfExportRunning.store(false);
}

void startPdfExport() {
    if (app.pdfExportRunning.exchange(true)) return;
    postNotification(exportBusyNoticeId, "正在导出PDF", notificationBusy, exportNoticeColor,
                     exportNoticeFrames);
    try {
        std::thread(runPdfExport, takeExportInk(), localDateTime()).detach();
    } catch (const std::system_error&) {
        ExportOutcome outcome;
        outcome.failure = "无法启动导出";
        reportExport(outcome);
        app.pdfExportRunning.store(false);
    }
}
