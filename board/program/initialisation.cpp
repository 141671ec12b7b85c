// initialisation.cpp: the board's set-up before the splash, in its fixed order, and the start-up
// notices with the greeting.
#include "board/program/initialisation.hpp"

#include "board/canvas/touch.hpp"
#include "board/program/main_loop.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/notifications.hpp"
#include "board/toolbar/control_centre.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "kit/kit_state.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <charconv>
#include <utility>

namespace {

// Unpacks a notice record into a posting call, so the list builders below stay free of side
// effects and can be tested by their return value.
void post(const StartupNotice& notice) {
    postUnaskedNotification(notice.id, notice.text, notice.kind, notice.color, notice.duration);
}

} // namespace

std::vector<StartupNotice> safeModeNotices() {
    static const char* const blocked[] = {"Virodi.ToolBar.dll",        "Virodi.PenCap.dll",
                                          "Virodi.EraseCap.dll",       "Virodi.Erase.dll",
                                          "Virodi.Control.dll",        "Virodi.Min.dll",
                                          "Virodi.Move.dll",           "Virodi.Click.dll",
                                          "Virodi.Color.dll",          "Virodi.Set.BarIcon.dll",
                                          "Virodi.Set.Icon.dll",       "Virodi.Set.InformationIcon.dll",
                                          "Virodi.Set.OptionIcon.dll", "Virodi.Set.TitleIcon.dll",
                                          "Virodi.Starter.dll",        "Update.dll"};
    const sf::Color red(255, 0, 0, 255);
    std::vector<StartupNotice> notices;
    // Ids run on through the whole list: the 16 packs take 150 to 165 and the two release checks
    // 166 and 167, so a pack added to the list shifts the last two.
    std::int32_t id = 150;
    for (const char* pack : blocked)
        notices.push_back(
            {id++, std::string("安全终端：已阻止外部链接：") + pack + "。", notificationWarning, red, 250});
    notices.push_back({id++, "终端：检索发布版本失败", notificationWarning, red, 300});
    notices.push_back({id++, "安全终端：疑似外部链接检索信息，已被阻止", notificationWarning, red, 500});
    return notices;
}

std::vector<StartupNotice> previewNotices(const std::string& channel, const std::string& version) {
    const std::string build = channel + "  " + version;
    // All three share id 150, which the developer notice and the first safe mode notice also use,
    // so the id alone does not tell them apart.
    return {
        {150, "注意：当前版本为不稳定的预览版本：" + build, notificationWarning, sf::Color(255, 50, 50, 255),
         500},
        {150, "终端：检索版本为预览版本：" + build, notificationInformation, sf::Color(160, 100, 255, 255),
         500},
        {150, "终端：检索发布版本失败", notificationWarning, sf::Color(255, 0, 0, 255), 500},
    };
}

std::string greetingFor(int hour) {
    // Catches the -1 that clockTextHour gives for unreadable text; the chain below would otherwise
    // greet it as early morning.
    if (hour < 0 || hour > 23) return "";
    // Upper bounds are inclusive and rely on the tests before them, so their order matters: 11
    // fails the test for 10 and gets the lunch greeting, and 20 to 23 fall through to the last
    // line.
    if (hour <= 5) return "凌晨好，";
    if (hour <= 10) return "上午好，";
    if (hour <= 12) return "唔，该吃午饭了，";
    if (hour <= 16) return "下午好，";
    if (hour <= 19) return "要吃晚饭啦，";
    return "晚上好，";
}

int clockTextHour(const std::string& clockText) {
    int hour = -1;
    // At most two characters are parsed, fewer if the text is shorter, so the end stays inside the
    // string: "09:30" gives 9, "7:05" stops at the colon with 7, and empty text gives -1.
    const char* end = clockText.data() + std::min<std::size_t>(clockText.size(), 2);
    const auto [stop, error] = std::from_chars(clockText.data(), end, hour);
    if (error != std::errc() || stop == clockText.data()) return -1;
    return hour;
}

void postStartupNotices() {
    if (app.settings.safeMode) {
        for (const StartupNotice& notice : safeModeNotices())
            post(notice);
        // The dark shade of the warning colour, on either board.
        app.accentColor = notificationAccentColor(sf::Color(200, 0, 0, 255), false);
        app.toastBackground = app.accentColor;
    }
    if (app.channel != "Alpha") {
        for (const StartupNotice& notice : previewNotices(app.channel, app.version))
            post(notice);
        // Runs after the safe mode block, so with both in force the preview colour is the accent
        // that stays.
        app.accentColor = notificationAccentColor(sf::Color(255, 50, 50, 255), false);
        app.toastBackground = app.accentColor;
    }
    if (app.settings.debugMode)
        post({150, "开发者模式" + app.version, notificationInformation, sf::Color(255, 255, 100, 255), 500});

    // The hour as the clock shows it.
    const LocalDateTime now = localDateTime();
    // Formatting and parsing back keeps the greeting on the hour the clock displays: 9 becomes
    // "09:05" and reads as 9 again.
    const std::string greeting = greetingFor(clockTextHour(formatClockText(now.hour, now.minute)));
    if (!greeting.empty())
        postUnaskedNotification(200, greeting + currentUserName(), notificationInformation,
                                app.settings.mainColor, 450);
}

void initialiseBoard(sf::RenderWindow& window, const ToolIconImages& icons, ReadBackup backup) {
    setupNotificationLayout();
    const ScreenSize screen = screenSize();
    loadToolbarAssets(window, icons);
    setupControlCentre();
    // The canvas culls and captures against the screen; the shortest straightened line grows
    // with it.
    app.screenWidth = screen.width;
    app.screenHeight = screen.height;
    // Reads app.screenScale, which must have its final value by now; a later change of scale would
    // not reach this length.
    app.lineCorrection.minLength = fixLineBaseLength * app.screenScale;
    restoreBackup(std::move(backup));
    // Before the autosave worker starts, which reads it.
    app.nativeWindow = nativeHandle(window);
    // Safe mode keeps autosave off even where saving is enabled. The start follows restoreBackup,
    // so the worker does not run while the restored pages are put in place.
    if (app.settings.enableSave && !app.settings.safeMode) startAutosave();
    kitState.touchAlgorithm = boardTouchAlgorithm;
    // The kit gets the flag's address, not a copy, so a later toggleDeveloperMode shows through
    // it; app.settings must stay where it is.
    kitState.developerMode = &app.settings.debugMode;
    postStartupNotices();
}

void initialiseBoard(sf::RenderWindow& window) {
    ToolIconImages icons = readToolIconImages(app.settings.safeMode);
    // The backup is moved on into the set-up, while the icons go by const reference and are still
    // whole for the call below.
    initialiseBoard(window, icons, readBackup());
    loadToolIcons(window, icons, icons.images.size());
}
