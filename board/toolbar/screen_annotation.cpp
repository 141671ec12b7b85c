// screen_annotation.cpp: the "批注屏幕" sequence and its notices.
#include "board/toolbar/screen_annotation.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/frame.hpp"
#include "board/services/notifications.hpp"
#include "board/toolbar/minimise.hpp"
#include "kit/kit_state.hpp"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr std::int32_t annotationNoticeId = 740;
const sf::Color annotationNoticeColor(110, 200, 255, 255);
constexpr int annotationNoticeFrames = 400;

// In developer mode the notice also says what the system answered.
void postAnnotationFailure(const char* reason, const std::string& detail = {}) {
    std::string text = std::string("批注屏幕失败：") + reason;
    if (app.settings.debugMode && !detail.empty()) text += "（" + detail + "）";
    postNotification(annotationNoticeId, text, notificationError, annotationNoticeColor,
                     annotationNoticeFrames);
}

} // namespace

bool finishScreenAnnotation(ScreenPicture picture) {
    if (!picture.failure.empty() || picture.rgba.empty()) {
        postAnnotationFailure("无法截取屏幕", picture.failure);
        return false;
    }
    if (!openScreenPage(std::make_shared<const ScreenPicture>(std::move(picture)))) {
        postAnnotationFailure("页数已达上限");
        return false;
    }
    // The new page is saved like new ink, picture and all.
    markInkUnsaved();
    return true;
}

void annotateScreen(sf::RenderWindow& window) {
    if (app.book.lastIndex >= maxPageIndex) {
        postAnnotationFailure("页数已达上限");
        return;
    }
    const BoardDeparture departure = sendBoardAway(window);
    // Above the screen also where nothing takes the window to the taskbar (no window manager).
    window.setPosition({departure.home.x, -static_cast<int>(departure.size.y) - 1});
    for (std::int32_t i = 0; i < annotationSettleFrames && !kitState.exitRequested; ++i)
        runFrame(60, window);
    ScreenPicture picture = captureScreen();
    bringWindowToFront(app.nativeWindow);
    for (std::int32_t i = 0; i < annotationFocusFrames && !kitState.desktop.windowFocused &&
                             !kitState.exitRequested && window.isOpen();
         ++i)
        runFrame(60, window);
    bringBoardBack(window, departure);
    finishScreenAnnotation(std::move(picture));
}
