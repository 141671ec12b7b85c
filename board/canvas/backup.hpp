// backup.hpp: the backup file of the current page and the autosave worker.
//
// "TivSlateBackUpFile" holds the current page's segments, one text line each: chunk index,
// the two end points, the colour and the width. The worker saves it ten foreground seconds
// after the last pen sample; the marker path of the main loop (and the minimise wait) save it
// on the user-interface thread just before the board ends; the initialisation reads it back.
//
// The worker never reads the page itself: it asks the user-interface thread, which hands it
// the page's chunk list at the top of a frame (serveBackupCopy). Chunks are shared and never
// changed while shared, so the copy costs the list and stays consistent while the page moves
// on. Saves are serialised and numbered by the moment of their copy: an older copy never
// replaces a newer one. Each save writes a temporary file beside the backup and renames it
// over it, so a crash or a kill in the middle leaves the previous backup whole.
#pragma once

#include "board/canvas/canvas_model.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* backupFileName = "TivSlateBackUpFile";
// Chunk indices of a restored record run from 0 to this, less one. A record outside ends the
// reading like any other bad value, so a damaged index cannot grow the chunk list without
// bound (100,000 chunks are far beyond any page: the board freezes a chunk per 1000 segments).
inline constexpr std::int32_t backupChunkLimit = 100000;
// The file is a text file of the system that writes it.
#if defined(_WIN32)
inline constexpr std::string_view backupLineEnd = "\r\n";
#else
inline constexpr std::string_view backupLineEnd = "\n";
#endif
// Worker ticks (seconds in front) between the last pen sample and the save.
inline constexpr std::int32_t autosaveDelayTicks = 10;

// ---- The file's text ----

// One line: nine numbers separated by single spaces, the width in the shortest general form
// with six significant digits (7, 4.66667, 10.5), and the line end.
void appendBackupLine(std::string& text, std::size_t chunkIndex, const Segment& segment);
std::string backupText(const std::vector<ChunkRef>& chunks);
// Reads records of nine white-space separated numbers until the first one that is incomplete
// or malformed (or whose chunk index is outside 0..backupChunkLimit - 1); the records before
// it stay. Chunks missing before an index are empty. Segments come back as line segments of
// layer 0. At least one chunk.
std::vector<ChunkRef> parseBackupText(std::string_view text);

// ---- Saving ----

// A page's chunks as a save writes them, numbered by when they were taken.
struct BackupCopy {
    std::vector<ChunkRef> chunks;
    std::uint64_t sequence = 0;
};

// What the worker and the user-interface thread share for the saves.
struct BackupExchange {
    // Guards the request and the handed copy.
    std::mutex handOver;
    bool copyRequested = false;
    bool copyReady = false;
    BackupCopy copy;
    // Numbers the copies; user-interface thread only.
    std::uint64_t copiesTaken = 0;
    // One save writes the file at a time, and never an older copy over a newer one.
    std::mutex writing;
    std::uint64_t newestWritten = 0;
    // Published by the main loop every frame: the board's window has the focus.
    std::atomic<bool> boardInFront = false;
};

enum class BackupResult { Written, Failed, Superseded };

// The current page's chunks, numbered. User-interface thread.
BackupCopy takeBackupCopy();
// Writes the copy to `path` through a temporary file beside it and a rename; nothing is
// written when a newer copy has been written already. Any thread.
BackupResult writeBackupCopy(const BackupCopy& copy, const std::string& path);
// Posts what the save came to: saved, or failed (also a write, flush or rename error).
void reportBackupResult(BackupResult result);
// The save of the marker path and the minimise wait: copies the current page and writes the
// backup at once, on the user-interface thread. True when the file holds the page.
bool saveBackup();
// Called by the main loop at the top of every frame: hands a copy of the current page to a
// waiting worker.
void serveBackupCopy();
// A normal end: deletes the backup, and no save still under way may bring it back.
void discardBackup();

// ---- Restoring ----

// Reads the backup into the current page, at offset (0, 0) and zoom 100, and says so. A
// missing file is silent.
void restoreBackup();

// ---- The worker ----

// One worker tick, after its second of sleep: counts down while the board is in front and
// says whether the page is to be saved now (taking the unsaved mark with it, so ink drawn
// during the save marks the page again).
bool autosaveTick(bool boardInFront);
// The worker's side of the hand-over: asks for a copy of the current page and waits until the
// user-interface thread has handed it over.
BackupCopy awaitBackupCopy();
// The worker's body, forever: sleep a second, tick, save through the user-interface thread.
void autosaveLoop();
// Starts the worker on a detached thread; false (with a notice) when no thread can be made.
bool startAutosave();
