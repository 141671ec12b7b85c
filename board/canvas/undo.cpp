// undo.cpp: snapshots with their capacity rules, and undo.
//
// Called by the pen, the square eraser, erase-all and the toolbar's undo button. Only the
// chunks of a snapshot are ever put back; the board's picture is captured again afterwards.
#include "board/canvas/undo.hpp"

#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"

#include <utility>

void pushSnapshot(std::vector<Page>& history, Page snapshot, SnapshotKind kind) {
    const std::size_t limit = kind == SnapshotKind::EraseAll ? eraseAllSnapshotLimit : strokeSnapshotLimit;
    // One entry goes, not all beyond the limit: after erase-all filled the history past 1000, a
    // stroke keeps it at the size it has.
    if (!history.empty() && history.size() >= limit) history.erase(history.begin());
    history.push_back(std::move(snapshot));
}

void recordSnapshot(SnapshotKind kind) {
    const Page& page = currentPage();
    Page snapshot;
    snapshot.chunks = page.chunks;
    // The pen keeps the whole page; the erasers keep the chunks with a default offset and zoom.
    // Undo reads only the chunks either way.
    if (kind == SnapshotKind::Pen) {
        snapshot.offX = page.offX;
        snapshot.offY = page.offY;
        snapshot.zoom = page.zoom;
    }
    pushSnapshot(app.book.undoHistory, std::move(snapshot), kind);
}

void undo() {
    if (app.book.undoHistory.empty()) return;
    Page& page = currentPage();
    clearPage(page);
    page.chunks = std::move(app.book.undoHistory.back().chunks);
    app.book.undoHistory.pop_back();
    app.picture.outOfDate = true;
    markInkUnsaved();
}
