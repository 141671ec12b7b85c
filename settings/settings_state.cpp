// settings_state.cpp: the settings program's record, its notice list and the settings writer.
#include "settings/settings_state.hpp"

#include <algorithm>

// Holds the program's one settings record and the operations that change its notice list. Adding
// and removing both finish by restarting the height animation from the old count to the new one,
// so list and counts move together.
SettingsState settingsState;

namespace {

// Only the latest pair of counts is kept: two notices added in a row to an empty list leave 1 and
// 2, not 0 and 2.
void startNoticeAnimation(int before, int after) {
    settingsState.noticeCountBefore = before;
    settingsState.noticeCountAfter = after;
    settingsState.noticeFrame = 0;
}

} // namespace

void addNotice(std::string_view text, sf::Color color, int closable) {
    const int before = static_cast<int>(settingsState.notices.size());
    settingsState.notices.push_back(Notice{std::string(text), color, closable});
    startNoticeAnimation(before, before + 1);
}

bool isNoticeQueued(std::string_view text) {
    return std::any_of(settingsState.notices.begin(), settingsState.notices.end(),
                       [text](const Notice& notice) { return notice.text == text; });
}

void addNoticeOnce(std::string_view text, sf::Color color, int closable) {
    if (!isNoticeQueued(text)) addNotice(text, color, closable);
}

void removeNotice(std::size_t index) {
    if (index >= settingsState.notices.size()) return;
    // The index check has passed, so the list holds at least one notice and before - 1 cannot fall
    // below 0.
    const int before = static_cast<int>(settingsState.notices.size());
    settingsState.notices.erase(settingsState.notices.begin() + static_cast<std::ptrdiff_t>(index));
    startNoticeAnimation(before, before - 1);
}

bool writeSettings() {
    return writeUserSettingsFile(userSettingsFile, settingsState.settings);
}
