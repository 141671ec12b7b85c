// backup.hpp: the backup file of the current page, the page file of every page, and the
// autosave worker.
//
// "TivSlateBackUpFile" holds the current page's segments, one text line each: chunk index,
// the two end points, the colour and the width. "TivSlateBackUpPages" (page_backup.hpp) holds
// every page, with its offset and zoom, and says which one was current. Both are written at
// the same moments from the same copy: by the worker ten foreground seconds after the last
// change of the ink (thirty at the latest while it keeps changing), and on the user-interface
// thread by the marker watch of the frame driver (board/services/markers.hpp) just before the board
// ends. The initialisation reads them back; a normal end deletes both.
//
// The worker never reads the pages itself: it asks the user-interface thread, which hands it
// the current page's chunk list and the other pages that changed since the page file's text
// was last made, at the top of a frame (serveBackupCopy). Chunks are shared and never changed
// while shared, so the copy costs chunk lists and stays consistent while the pages move on; a
// page whose chunks, offset and zoom are the very ones of the last save keeps its text from
// then. Saves are serialised and numbered by the moment of their copy: an older copy never
// replaces a newer one. Each file is written to a temporary file beside it and renamed over
// it, the page file first, so a crash or a kill in the middle leaves a pair that restores.
#pragma once

#include "board/records/backup.hpp"
#include "board/records/ink.hpp"
#include "board/services/backup_text.hpp"
#include "board/services/page_backup.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* backupFileName = "TivSlateBackUpFile";
// Worker ticks (seconds in front) between the last change of the ink and the save.
inline constexpr std::int32_t autosaveDelayTicks = 10;
// However steadily the ink changes, it waits no longer than this many ticks for its save.
inline constexpr std::int32_t autosaveLongestWaitTicks = 30;

// ---- Saving ----

enum class BackupResult { Written, Failed, Superseded };

// The current page's chunks and the pages that changed since the page file's last save,
// numbered. User-interface thread.
BackupCopy takeBackupCopy();
// Writes the pictures of the screen not yet on disk (page_pictures.hpp) and the page file beside
// `path`, then the backup file to `path`, each through a temporary file beside it and a rename,
// and removes the pictures of pages that no longer show one. Nothing is written when a newer
// copy has been taken or written already. Failed when any file could not be written. Any thread.
BackupResult writeBackupCopy(const BackupCopy& copy, const std::filesystem::path& path);
// Posts what the save came to: saved, or failed (also a write, flush or rename error).
void reportBackupResult(BackupResult result);
// The save of the marker watch: copies the pages and writes both files at once, on the
// user-interface thread. True when the files hold the pages.
bool saveBackup();
// Called by the main loop at the top of every frame: hands a copy of the pages to a waiting
// worker.
void serveBackupCopy();
// A normal end: deletes both files and the pictures, and no save still under way may bring them
// back.
void discardBackup();

// Every change of the ink of a page (a segment, a finished stroke, an erasure, undo, erase-all,
// the virtual board's discarded ink) marks the board unsaved and puts the save off by
// autosaveDelayTicks. User-interface thread.
void markInkUnsaved();

// ---- Restoring ----

// What the two files hold, read and parsed apart from the board's state, so that the start-up
// reads them on a thread of its own while the window opens.
struct ReadBackup {
    // The backup file could be read: the board restores from it, and says so.
    bool found = false;
    // The check value of the backup file's text.
    std::uint64_t check = 0;
    // Every page, from a page file that belongs to the backup file, and the pages whose pictures
    // of the screen lie beside it.
    std::optional<PageBackup> pages;
    std::vector<std::int32_t> pictures;
    // Otherwise the backup file's segments alone, for the current page.
    std::vector<ChunkRef> chunks;
};

// Reads both files and lists the pictures beside them; touches nothing of the board's. Any
// thread.
ReadBackup readBackup();
// Brings back what the files held, and says so. With a page file that belongs to the backup
// file: every page at its offset and zoom, the same page current, and each page whose picture
// of the screen lies beside the page file showing it. Otherwise the backup file
// alone, into the current page at offset (0, 0) and zoom 100. A missing backup file is silent.
// User-interface thread.
void restoreBackup(ReadBackup read);
// Both at once.
void restoreBackup();

// ---- The worker ----

// One worker tick, after its second of sleep: counts down while the board is in front and
// says whether the page is to be saved now (taking the unsaved mark with it, so ink drawn
// during the save marks the page again): once the countdown has run out, or once the unsaved
// ink has waited autosaveLongestWaitTicks in front, however often it was put off.
bool autosaveTick(bool boardInFront);
// The worker's side of the hand-over: asks for a copy of the current page and waits until the
// user-interface thread has handed it over.
BackupCopy awaitBackupCopy();
// The worker's body, forever: sleep a second, tick, save through the user-interface thread.
void autosaveLoop();
// Starts the worker on a detached thread; false (with a notice) when no thread can be made.
bool startAutosave();
