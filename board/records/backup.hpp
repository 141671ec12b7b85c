// backup.hpp: the records of the saves that the autosave worker and the user-interface thread
// share: the copy of the pages a save writes, and the hand-over between the two threads.
#pragma once

#include "board/records/ink.hpp"
#include "platform/platform.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A page other than the current one, as a copy carries it.
struct PageCopy {
    std::int32_t index = 0;
    Page page;
};

// A page's picture of the screen that a save is to write.
struct PictureCopy {
    std::int32_t index = 0;
    std::shared_ptr<const ScreenPicture> pixels;
};

// The pages as a save writes them, numbered by when they were taken.
struct BackupCopy {
    // The current page's chunks: the backup file's content.
    std::vector<ChunkRef> chunks;
    std::uint64_t sequence = 0;
    // For the page file: where the current page is and how it is shown, the page count, and
    // the other pages whose text in the page file is out of date.
    std::int32_t pageIndex = 0;
    std::int32_t offX = 0;
    std::int32_t offY = 0;
    std::int32_t zoom = 100;
    std::size_t pageCount = 1;
    std::vector<PageCopy> otherPages;
    // Every page that shows a picture of the screen, and the pictures no save has written yet.
    std::vector<std::int32_t> picturedPages;
    std::vector<PictureCopy> unwrittenPictures;
};

// A page as the page file's last save wrote it: the chunks, offset and zoom, and its text.
struct SavedPage {
    Page page;
    std::string text;
};

// What the worker and the user-interface thread share for the saves.
struct BackupExchange {
    // Foreground worker ticks left before the page is saved; every change of the ink sets it.
    std::atomic<std::int32_t> autosaveCountdown = 0;
    std::atomic<bool> unsavedChanges = false;
    // Guards the request and the handed copy.
    std::mutex handOver;
    bool copyRequested = false;
    bool copyReady = false;
    BackupCopy copy;
    // One save writes the files at a time, and never an older copy over a newer one.
    std::mutex writing;
    std::uint64_t newestWritten = 0;
    // The check value of the backup file as it is on disk, if there is one (under `writing`).
    std::optional<std::uint64_t> backupOnDisk;
    // Guards the count of copies and the pages of savedPages; their texts and the list's length
    // change only under both locks, so a save that holds `writing` may read the texts.
    std::mutex savedPagesLock;
    std::uint64_t copiesTaken = 0;
    std::vector<SavedPage> savedPages;
    // The pages whose pictures of the screen are on disk beside the page file, under the same
    // lock: the saves add and remove them, the board lets go of the pixels written.
    std::vector<std::int32_t> picturesOnDisk;
    // Published by the main loop every frame: the board's window has the focus.
    std::atomic<bool> boardInFront = false;
    // Ticks in front since the unsaved mark was found set (the worker's own count).
    std::int32_t unsavedTicks = 0;
};
