// backup.cpp: the saves of both threads into the backup file and the page file, the restore
// and the worker.
//
// The text is built and written outside the user-interface thread's frame where it can be:
// the worker formats its copy on its own thread, and the user-interface thread's part of an
// autosave is handing over chunk lists and comparing the other pages with the last save.
#include "board/services/backup.hpp"

#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "board/services/page_backup.hpp"
#include "board/services/page_pictures.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr std::int32_t saveNoticeId = 701;
constexpr std::int32_t restoreNoticeId = 703;
const sf::Color backupNoticeColor(239, 136, 190, 255);
constexpr int saveNoticeFrames = 400;
constexpr int restoreNoticeFrames = 300;
// How often the worker looks whether its copy has been handed over.
constexpr int handOverPollMilliseconds = 5;

// The page file's save sees the same page when the page holds the very same chunks.
bool samePage(const Page& a, const Page& b) {
    return a.chunks == b.chunks && a.offX == b.offX && a.offY == b.offY && a.zoom == b.zoom;
}

struct PageText {
    std::int32_t index = 0;
    Page page;
    std::string text;
};

// The page file's text from the save's own pages and the saved texts of the others. Holds
// `writing`.
std::string pageFileText(const BackupCopy& copy, std::uint64_t backupCheck) {
    const std::vector<SavedPage>& saved = app.backup.savedPages;
    std::size_t length = 0;
    for (const SavedPage& page : saved)
        length += page.text.size();
    std::string text = pageBackupHead(copy.pageCount, copy.pageIndex, backupCheck, app.backup.backupOnDisk);
    text.reserve(text.size() + length + 64);
    for (const SavedPage& page : saved)
        text += page.text;
    finishPageBackup(text);
    return text;
}

// Every page from the page file that belongs to the backup file.
void restorePages(PageBackup saved, const std::vector<std::int32_t>& pictures) {
    app.book.pages = std::move(saved.pages);
    app.book.current = saved.currentPage;
    app.book.lastIndex = static_cast<std::int32_t>(app.book.pages.size()) - 1;
    // A picture beside the page file belongs to its page; one of a page the file does not hold
    // is an older lesson's, which the next save removes.
    std::vector<std::int32_t> onDisk;
    for (const std::int32_t index : pictures)
        if (index <= app.book.lastIndex) {
            app.book.pages[static_cast<std::size_t>(index)].hasScreenPicture = true;
            onDisk.push_back(index);
        }
    const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
    app.backup.picturesOnDisk = std::move(onDisk);
}

bool pictureOnDisk(std::int32_t index) {
    const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
    const std::vector<std::int32_t>& onDisk = app.backup.picturesOnDisk;
    return std::find(onDisk.begin(), onDisk.end(), index) != onDisk.end();
}

// The pictures the copy carries that are not on disk yet, before the page file that names their
// pages; false when one could not be written (the next save tries it again).
bool writeNewPictures(const BackupCopy& copy, const std::filesystem::path& folder) {
    bool written = true;
    for (const PictureCopy& picture : copy.unwrittenPictures) {
        if (pictureOnDisk(picture.index)) continue;
        if (!writePagePicture(folder, picture.index, *picture.pixels)) {
            written = false;
            continue;
        }
        const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
        app.backup.picturesOnDisk.push_back(picture.index);
    }
    return written;
}

// After the backup file: the pictures of pages that no longer show one go.
void removeOldPictures(const BackupCopy& copy, const std::filesystem::path& folder) {
    removePagePicturesExcept(folder, copy.picturedPages);
    const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
    std::vector<std::int32_t>& onDisk = app.backup.picturesOnDisk;
    std::erase_if(onDisk, [&](std::int32_t index) {
        return std::find(copy.picturedPages.begin(), copy.picturedPages.end(), index) ==
               copy.picturedPages.end();
    });
}

} // namespace

// ---- Saving ----

BackupCopy takeBackupCopy() {
    BackupCopy copy;
    const Page& current = currentPage();
    copy.chunks = current.chunks;
    copy.pageIndex = app.book.current;
    copy.offX = current.offX;
    copy.offY = current.offY;
    copy.zoom = current.zoom;
    copy.pageCount = app.book.pages.size();
    const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
    const std::vector<SavedPage>& saved = app.backup.savedPages;
    for (std::size_t i = 0; i < app.book.pages.size(); ++i)
        if (static_cast<std::int32_t>(i) != app.book.current &&
            (i >= saved.size() || !samePage(saved[i].page, app.book.pages[i])))
            copy.otherPages.push_back({static_cast<std::int32_t>(i), app.book.pages[i]});
    for (std::size_t i = 0; i < app.book.pages.size(); ++i)
        if (app.book.pages[i].hasScreenPicture) copy.picturedPages.push_back(static_cast<std::int32_t>(i));
    const std::vector<std::int32_t>& onDisk = app.backup.picturesOnDisk;
    for (const auto& [index, held] : app.screenPictures.held)
        if (held.pixels && std::find(onDisk.begin(), onDisk.end(), index) == onDisk.end())
            copy.unwrittenPictures.push_back({index, held.pixels});
    copy.sequence = ++app.backup.copiesTaken;
    return copy;
}

BackupResult writeBackupCopy(const BackupCopy& copy, const std::filesystem::path& path) {
    const std::string lines = backupText(copy.chunks);
    const std::uint64_t backupCheck = textCheck(lines);
    std::vector<PageText> texts;
    texts.reserve(copy.otherPages.size() + 1);
    Page current;
    current.chunks = copy.chunks;
    current.offX = copy.offX;
    current.offY = copy.offY;
    current.zoom = copy.zoom;
    texts.push_back({copy.pageIndex, current, pageSection(copy.pageIndex, current)});
    for (const PageCopy& other : copy.otherPages)
        texts.push_back({other.index, other.page, pageSection(other.index, other.page)});

    const std::lock_guard<std::mutex> lock(app.backup.writing);
    {
        // A copy taken after this one left out the pages that this one carries: only the
        // newest copy may bring the saved texts up to date.
        const std::lock_guard<std::mutex> pagesLock(app.backup.savedPagesLock);
        if (copy.sequence < app.backup.newestWritten || copy.sequence != app.backup.copiesTaken)
            return BackupResult::Superseded;
        std::vector<SavedPage>& saved = app.backup.savedPages;
        saved.resize(copy.pageCount);
        for (PageText& page : texts)
            saved[static_cast<std::size_t>(page.index)] = {std::move(page.page), std::move(page.text)};
    }
    // The pictures, then the page file: a kill before the backup's rename leaves it beside the
    // backup file it names as the one it replaces, and every page it holds beside its picture.
    const std::filesystem::path folder = path.parent_path();
    const bool picturesWritten = writeNewPictures(copy, folder);
    const bool pagesWritten =
        replaceFileAtomically(folder / pageBackupFileName, pageFileText(copy, backupCheck));
    if (!replaceFileAtomically(path, lines)) return BackupResult::Failed;
    app.backup.backupOnDisk = backupCheck;
    app.backup.newestWritten = copy.sequence;
    if (pagesWritten) removeOldPictures(copy, folder);
    return pagesWritten && picturesWritten ? BackupResult::Written : BackupResult::Failed;
}

void reportBackupResult(BackupResult result) {
    if (result == BackupResult::Written)
        postNotification(saveNoticeId, "已自动保存内容", notificationInformation, backupNoticeColor,
                         saveNoticeFrames);
    else if (result == BackupResult::Failed)
        postNotification(saveNoticeId, "自动保存失败：无法打开文件", notificationError, backupNoticeColor,
                         saveNoticeFrames);
}

bool saveBackup() {
    const BackupResult result = writeBackupCopy(takeBackupCopy(), backupFileName);
    reportBackupResult(result);
    return result == BackupResult::Written;
}

void discardBackup() {
    const std::lock_guard<std::mutex> lock(app.backup.writing);
    app.backup.newestWritten = std::numeric_limits<std::uint64_t>::max();
    // The backup first: a page file left alone is never read.
    std::remove(backupFileName);
    std::remove(pageBackupFileName);
    removePagePicturesExcept({}, {});
    app.backup.backupOnDisk.reset();
    const std::lock_guard<std::mutex> pagesLock(app.backup.savedPagesLock);
    app.backup.picturesOnDisk.clear();
}

void serveBackupCopy() {
    const std::lock_guard<std::mutex> lock(app.backup.handOver);
    if (!app.backup.copyRequested || app.backup.copyReady) return;
    app.backup.copy = takeBackupCopy();
    app.backup.copyReady = true;
}

void markInkUnsaved() {
    app.backup.autosaveCountdown = autosaveDelayTicks;
    app.backup.unsavedChanges = true;
}

// ---- Restoring ----

ReadBackup readBackup() {
    ReadBackup read;
    std::string text;
    if (!readBackupFileText(backupFileName, text)) return read;
    read.found = true;
    read.check = textCheck(text);
    PageBackup saved;
    if (readPageBackupFile(pageBackupFileName, text, saved)) {
        read.pages = std::move(saved);
        read.pictures = pagePicturesIn({});
    } else {
        read.chunks = parseBackupText(text);
    }
    return read;
}

void restoreBackup(ReadBackup read) {
    if (!read.found) return;
    {
        const std::lock_guard<std::mutex> lock(app.backup.writing);
        app.backup.backupOnDisk = read.check;
    }
    if (read.pages) {
        restorePages(std::move(*read.pages), read.pictures);
    } else {
        Page& page = currentPage();
        clearPage(page);
        page.chunks = std::move(read.chunks);
        page.offX = 0;
        page.offY = 0;
        page.zoom = 100;
    }
    app.picture.outOfDate = true;
    postNotification(restoreNoticeId, "已从备份文件中恢复内容", notificationInformation, backupNoticeColor,
                     restoreNoticeFrames);
}

void restoreBackup() {
    restoreBackup(readBackup());
}

// ---- The worker ----

bool autosaveTick(bool boardInFront) {
    if (!boardInFront) return false;
    std::int32_t& waited = app.backup.unsavedTicks;
    if (app.backup.unsavedChanges.load()) waited += 1;
    if (app.backup.autosaveCountdown.load() > 0 && waited < autosaveLongestWaitTicks) {
        // Only this thread counts down, and the board only sets it back up, so it stays >= 0.
        app.backup.autosaveCountdown.fetch_sub(1);
        return false;
    }
    if (!app.backup.unsavedChanges.exchange(false)) return false;
    waited = 0;
    return true;
}

BackupCopy awaitBackupCopy() {
    {
        const std::lock_guard<std::mutex> lock(app.backup.handOver);
        app.backup.copyRequested = true;
    }
    for (;;) {
        sleepMilliseconds(handOverPollMilliseconds);
        const std::lock_guard<std::mutex> lock(app.backup.handOver);
        if (app.backup.copyReady) {
            app.backup.copyReady = false;
            app.backup.copyRequested = false;
            return std::move(app.backup.copy);
        }
    }
}

void autosaveLoop() {
    for (;;) {
        sleepMilliseconds(1000);
        if (!autosaveTick(app.backup.boardInFront.load())) continue;
        try {
            reportBackupResult(writeBackupCopy(awaitBackupCopy(), backupFileName));
        } catch (...) {
            // Out of memory for the text, or a lock that failed: this save is lost, not the board.
            reportBackupResult(BackupResult::Failed);
        }
    }
}

bool startAutosave() {
    try {
        std::thread(autosaveLoop).detach();
        return true;
    } catch (const std::system_error&) {
        postNotification(saveNoticeId, "自动保存失败：无法启动自动保存", notificationError, backupNoticeColor,
                         saveNoticeFrames);
        return false;
    }
}
