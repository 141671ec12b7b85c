// board_notices.hpp: the texts of the board's queued notifications, oldest first, for the unit
// tests that check what a part of the board told the user.
#pragma once

#include "board/records/app_state.hpp"

#include <mutex>
#include <string>
#include <vector>

inline std::vector<std::string> noticeTexts() {
    const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
    std::vector<std::string> texts;
    for (const Notification& entry : app.notificationQueue.entries)
        texts.push_back(entry.text);
    return texts;
}
