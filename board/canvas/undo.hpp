// undo.hpp: the undo history of the shown page ("撤销").
//
// The pen records a snapshot at the first sample of every stroke, the square eraser at the
// first removal of a drag and erase-all before it clears a page; the toolbar's undo button
// puts the newest snapshot's chunks back. A snapshot is a page whose chunk list shares every
// chunk with the page it was taken from, so it costs the list and, once the page changes a
// chunk, that one chunk: never a copy of the whole page.
#pragma once

#include "board/canvas/canvas_model.hpp"

#include <cstddef>
#include <vector>

enum class SnapshotKind { Pen, Eraser, EraseAll };

// Pen and eraser snapshots keep the last 1000; erase-all ones may grow the history to 2000.
inline constexpr std::size_t strokeSnapshotLimit = 1000;
inline constexpr std::size_t eraseAllSnapshotLimit = 2000;

// Appends a snapshot of the current page to the undo history by the kind's capacity rule.
void recordSnapshot(SnapshotKind kind);
// Puts the newest snapshot's chunks into the current page and drops the snapshot; the page's
// offset and zoom stay. Nothing happens with an empty history.
void undo();

// The capacity rule alone: appends `snapshot` to `history`, dropping the oldest entry first
// when the kind's limit is reached.
void pushSnapshot(std::vector<Page>& history, Page snapshot, SnapshotKind kind);
