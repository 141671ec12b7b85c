// virtual_board.cpp: opening and closing the temporary layer, and telling its ink apart.
//
// The layer number only grows, so the ink of the open layer is exactly the ink written since
// it opened, on whichever page. The stash restores only the page it was taken from.
#include "board/canvas/virtual_board.hpp"

#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/dialogs.hpp"
#include "board/services/notifications.hpp"

#include <algorithm>

namespace {

constexpr std::int32_t virtualBoardNoticeId = 103;
const sf::Color virtualBoardColor(160, 100, 255, 255);
constexpr int virtualBoardNoticeFrames = 250;

void copyPageInto(Page& target, const Page& source) {
    target.chunks = source.chunks;
    target.offX = source.offX;
    target.offY = source.offY;
    target.zoom = source.zoom;
}

} // namespace

bool currentLayerInk(const Segment& segment) {
    return app.book.normalBoard || segment.layer == app.book.layerGeneration;
}

bool removeLayerInk(Page& page, std::int32_t layer) {
    bool removed = false;
    auto ofLayer = [layer](const Segment& segment) { return segment.layer == layer; };
    for (std::size_t i = 0; i < page.chunks.size(); ++i) {
        const std::vector<Segment>& segments = chunkAt(page, i).segments;
        if (std::none_of(segments.begin(), segments.end(), ofLayer)) continue;
        std::vector<Segment>& edited = editChunk(page, i).segments;
        edited.erase(std::remove_if(edited.begin(), edited.end(), ofLayer), edited.end());
        removed = true;
    }
    return removed;
}

void openVirtualBoard() {
    if (!app.book.normalBoard) return;
    app.book.normalBoard = false;
    // Sharing the chunks costs the list: the page copies a chunk only when it changes it.
    app.book.virtualStash = currentPage();
    app.book.virtualStashPage = app.book.current;
    postNotification(virtualBoardNoticeId, "进入图层擦除", notificationInformation, virtualBoardColor,
                     virtualBoardNoticeFrames);
    app.book.layerGeneration += 1;
}

void closeVirtualBoard(int answer) {
    if (app.book.normalBoard) return;
    app.book.normalBoard = true;
    if (answer == discardVirtualInk) {
        for (std::size_t i = 0; i < app.book.pages.size(); ++i) {
            if (static_cast<std::int32_t>(i) == app.book.virtualStashPage) {
                clearPage(app.book.pages[i]);
                copyPageInto(app.book.pages[i], app.book.virtualStash);
            } else {
                removeLayerInk(app.book.pages[i], app.book.layerGeneration);
            }
        }
        app.picture.outOfDate = true;
        markInkUnsaved();
    }
    clearPage(app.book.virtualStash);
    postNotification(virtualBoardNoticeId, "退出图层擦除", notificationInformation, virtualBoardColor,
                     virtualBoardNoticeFrames);
}

void toggleVirtualBoard() {
    if (app.book.normalBoard) {
        openVirtualBoard();
        return;
    }
    DialogSpec question;
    question.title = "提示";
    question.message = "是否保留临时板书的内容";
    question.iconType = 4;
    question.sound = dialogSoundDefault;
    question.borderColor = sf::Color(150, 160, 255, 255);
    question.captionColor = question.borderColor;
    question.outlineColor = question.borderColor;
    question.buttonLabels = {"保留", "不保留"};
    closeVirtualBoard(showDialog(std::move(question)));
}
