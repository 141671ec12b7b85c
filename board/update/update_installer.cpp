// update_installer.cpp: installing "Update.dll", the timetable's timer thread and the update
// screen with its slideshow, dots, title, progress and status line.
//
// Called by the welcome screen before anything else. Every entry replaces its file through a
// temporary file and a rename, so the running board keeps the font and program it opened. The timer thread
// only writes app.updateProgress (atomic) and app.updateStatusText (under app.updateStatusLock); the screen
// reads both once per frame on the user-interface thread.
#include "board/update/update_installer.hpp"

#include "assets/asset_pack.hpp"
#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "board/services/notifications.hpp"
#include "kit/scene.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

namespace {

// Extracts an update pack over the installation, loads the pictures its list names, and plays a
// slideshow until a timed sequence of progress figures has run out. The extraction is finished
// before the timer thread starts, so the figures follow the clock and measure no work. The loop
// passes the shared progress and status to drawUpdateScreen, which both advances the counters in
// UpdateScreen and draws from them; it must run once per frame, since animation is counted in
// frames. The ended figure starts a fade, and the full fade ends the loop.
constexpr std::int32_t updateFailedNoticeId = 730;

// An entry name of Update.ini names a file of the installation folder; one that is absolute or
// climbs out of it is no picture, and nothing of that name is read or deleted.
bool pictureNameIsSafe(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // A second character ':' marks a Windows drive prefix such as "C:", which would leave the
    // folder without a leading slash.
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    // Checks the name one component at a time, so "a/../b" is refused at its second part while
    // "a..b" passes. After the last component start becomes size + 1, which ends the loop.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0) return false;
        start = stop + 1;
    }
    return true;
}

sf::Color withAlpha(sf::Color color, int alpha) {
    // The clamp comes before the cast because a byte wraps: 260 would turn into 4, nearly
    // transparent.
    color.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    return color;
}

sf::Color updateBackground() {
    return app.settings.whiteBoard ? sf::Color(230, 230, 230, 255) : sf::Color(30, 30, 30, 255);
}

// The main colour, a little darker on the white board.
sf::Color textTone() {
    const sf::Color main = app.settings.mainColor;
    if (!app.settings.whiteBoard) return main;
    auto darker = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 0.8); };
    return sf::Color(darker(main.r), darker(main.g), darker(main.b), main.a);
}

void setStatusText(const char* text) {
    const std::lock_guard lock(app.updateStatusLock);
    app.updateStatusText = text;
}

void drawPicture(UpdatePicture& picture, int x, float scale, int alpha, int W, int V,
                 sf::RenderTarget& target) {
    // A picture that failed to load is skipped here but stays in the list, so the dots and the
    // timing still count it.
    if (!picture.loaded) return;
    const float yc = static_cast<float>(V / 2 - V / 20);
    // The alpha is stored in the picture's own texture record and stays there, so it is set again
    // on each draw.
    picture.texture.tint.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    drawTextureScaled(picture.texture, static_cast<float>(x), yc, scale, scale, target, 0.5f, 0.5f);

    const sf::Vector2u size = picture.texture.texture.getSize();
    const float sw = static_cast<float>(size.x) * scale;
    const float sh = static_cast<float>(size.y) * scale;
    // The frame around the picture fades with it and reaches alpha 150 when the picture is at 255.
    kitState.style.lineColor = withAlpha(textTone(), alpha * 150 / 255);
    kitState.style.lineWidth = static_cast<float>(V / 150);
    // The outline stands W/50 and V/50 outside the picture on each side, hence twice that in its
    // width and height.
    drawRoundRectOutline(static_cast<float>(x) - sw / 2 - static_cast<float>(W / 50),
                         yc - sh / 2 - static_cast<float>(V / 50), sw + static_cast<float>(W / 25),
                         sh + static_cast<float>(V / 25), static_cast<float>(V / 50), target);
}

void runUpdateScreen(UpdateScreen& screen, sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    while (!kitState.exitRequested && window.isOpen()) {
        // The pump's read of the previous frame: the right button held ends the screen at once.
        if (isDown(kitState.desktop, AsyncKey::RightButton)) break;
        setTaskbarVisible(app.nativeWindow, !kitState.desktop.windowFocused);
        runFrame(60, window);
        target.clear(updateBackground());
        // Read once per pass, so the end test and the drawing work with the same figure even if
        // the timer thread writes in between.
        const int progress = app.updateProgress;
        if (progress == updateEndedProgress) {
            // The fade grows by 10 a frame and reaches 255 on the 26th; that full cover is still
            // drawn once before the next pass leaves the loop.
            if (screen.fade >= 255) break;
            screen.fade = std::min(screen.fade + 10, 255);
        }
        drawUpdateScreen(screen, progress, updateStatus(), target);
    }
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Installing

std::vector<std::string> readUpdatePictureNames(std::istream& list) {
    int count = 0;
    // A number too large for an int also fails, and the extraction then stores the largest int, so
    // the count is reset explicitly.
    if (!(list >> count)) count = 0;
    std::vector<std::string> names;
    std::string name;
    // The count is only an upper bound: a count of 5 followed by 3 names gives 3, and a negative
    // count gives none. Names end at whitespace.
    for (int i = 0; i < count && list >> name; ++i)
        names.push_back(name);
    return names;
}

bool isInstallationFile(const std::string& name) {
    std::string lower = name;
    // Lowers ASCII letters only, whatever the locale, and leaves the bytes of other characters as
    // they are.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const char* own : {"tivslate", "tivslateset", "tivslatefix", "user.ini", "start.wav"})
        if (lower == own) return true;
    return lower.ends_with(".dll") || lower.ends_with(".exe");
}

void takeUpdatePictures(std::istream& list, const std::vector<std::string>& carried,
                        const std::function<void(const std::string& file)>& take) {
    // Entries and list names may differ in the direction of their slashes; letter case still
    // counts here.
    const auto sameName = [](std::string a, std::string b) {
        std::replace(a.begin(), a.end(), '\\', '/');
        std::replace(b.begin(), b.end(), '\\', '/');
        return a == b;
    };
    for (const std::string& name : readUpdatePictureNames(list)) {
        if (!pictureNameIsSafe(name)) {
            take("");
            continue;
        }
        // The callback comes before the deletion, because the installer's callback loads the
        // picture from that very file.
        take(name);
        const bool fromThisPack = std::any_of(
            carried.begin(), carried.end(), [&](const std::string& entry) { return sameName(entry, name); });
        if (fromThisPack && !isInstallationFile(name)) std::remove(name.c_str());
    }
}

bool installUpdateFile(const std::filesystem::path& target, const std::string& contents) {
    // The pack keeps no modes: a program's file keeps the mark of the one it replaces.
    std::error_code error;
    // The overload with an error code does not throw on failure. A missing or unreadable target
    // yields a status that does not exist, so the new file is then written without the program
    // mark.
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    const bool program =
        std::filesystem::exists(status) &&
        (status.permissions() & std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
    return replaceFileAtomically(target, contents, program);
}

std::string updateFailureText(const std::string& failedEntry) {
    if (failedEntry.empty()) return "更新未能完整安装：无法读取更新包";
    return "更新未能完整安装：无法写入" + failedEntry;
}

std::string updateStatus() {
    const std::lock_guard lock(app.updateStatusLock);
    return app.updateStatusText;
}

void runUpdateTimetable(const std::function<void(int)>& sleep) {
    // One row of the timetable: what to publish, then how long to wait before the next row.
    struct Step {
        int progress;     // -1: unchanged
        const char* text; // nullptr: unchanged
        int sleepMs;
    };
    // The sleeps add up to 47000 ms. The busy text stays up from the second row through 100, which
    // is the stretch in which the screen shows a percentage.
    static constexpr Step timetable[] = {
        {0, "正在准备更新的文件", 5000},
        {-1, updateBusyText, 5000},
        {20, nullptr, 5000},
        {40, nullptr, 2000},
        {48, nullptr, 2000},
        {53, nullptr, 3000},
        {60, nullptr, 3000},
        {70, nullptr, 2000},
        {90, nullptr, 3000},
        {98, nullptr, 5000},
        {100, nullptr, 2000},
        {-1, "正在校验文件完整性", 7000},
        {updateVerifiedProgress, "更新完成", 3000},
    };
    // An exception leaving a thread's function would terminate the whole process, so none may pass
    // this block.
    try {
        for (const Step& step : timetable) {
            if (step.progress >= 0) app.updateProgress = step.progress;
            if (step.text != nullptr) setStatusText(step.text);
            sleep(step.sleepMs);
        }
    } catch (...) {
        // A text that could not be set: the timetable stops here, and the screen still ends.
    }
    // Set outside the try block so that both a full run and an aborted one reach it; the screen's
    // loop waits for this value to begin its fade.
    app.updateProgress = updateEndedProgress;
}

void runUpdateInstaller(const std::string& packName, sf::RenderWindow& window) {
    // Opening the pack only tests that it is there; without one the installer returns and changes
    // nothing.
    if (std::FILE* pack = std::fopen(packName.c_str(), "rb")) {
        std::fclose(pack);
    } else {
        return;
    }
    // Whatever the pack held before a failure stays installed, and the notice names the entry
    // where it stopped.
    const AssetPackExtraction extraction =
        extractAssetPackEntries(packName, "", std::string(AssetPack::marker), installUpdateFile);
    if (!extraction.complete)
        postNotification(updateFailedNoticeId, updateFailureText(extraction.failedEntry), notificationError,
                         sf::Color(255, 100, 100, 255), 400);

    UpdateScreen screen;
    {
        // The enclosing block closes the list before it is removed below, since Windows does not
        // delete a file that a standard stream holds open.
        std::ifstream list(updateListFile);
        if (!list) return;
        takeUpdatePictures(list, extraction.written, [&](const std::string& file) {
            // The place is taken before loading, so a failed picture keeps its index. The
            // reference is used only within this call, because the next emplace_back may move the
            // pictures.
            UpdatePicture& picture = screen.pictures.emplace_back();
            picture.loaded = !file.empty() && loadTexture(picture.texture, file);
        });
    }
    // The presence of the list decides whether the screen runs, so one left behind would also
    // count for a later pack that carries none.
    std::remove(updateListFile);

    // Progress and text are reset before the thread starts; an ended figure left from an earlier
    // run would otherwise fade the screen at once.
    app.updateProgress = 0;
    setStatusText("正在准备更新的文件");
    try {
        // The thread is detached because the right button or a close request can end the screen
        // early. It may outlive this call, so it refers to nothing local: the lambda captures
        // nothing and the timetable writes to app.
        std::thread(runUpdateTimetable, [](int ms) { sleepMilliseconds(ms); }).detach();
    } catch (const std::system_error&) {
        // Without its timer the screen would never end: the update is installed, so skip it.
        return;
    }
    // Needs the pictures in place, since it aims one pair of dot animations for each of them.
    startUpdateScreen(screen, static_cast<int>(window.getSize().x));
    runUpdateScreen(screen, window);
    // A close request ends just this screen; left set, it would still stand for whatever runs
    // next.
    kitState.exitRequested = false;
}

// -------------------------------------------------------------------------------------------------
// Screen steps

double easeInOutBack(double x) {
    // The constant 4.575 sets the overshoot: the curve gives about -0.22 at x = 0.25 and 1.22 at x
    // = 0.75, and both halves meet at 0.5.
    const double c2 = 3.0 * 1.525;
    if (x < 0.5) return std::pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2) / 2;
    return (std::pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
}

void retargetDot(DotAnimation& animation, float to) {
    // Starts from the value now shown, so a dot retargeted in mid-flight does not jump.
    animation.from = animation.current;
    animation.to = to;
    animation.frame = 0;
}

void advanceDot(DotAnimation& animation) {
    // Frames 0 to 30 are evaluated, so the last one has x = 1 and lands on the target; frame 31 is
    // the resting state.
    if (animation.frame >= 31) return;
    animation.current = animation.from + (animation.to - animation.from) *
                                             static_cast<float>(easeInOutBack(animation.frame / 30.0));
    animation.frame += 1;
}

namespace {

void placeDots(UpdateScreen& screen, int width) {
    for (std::size_t i = 0; i < screen.pictures.size(); ++i) {
        // The indices are cast to int before subtracting, since unsigned ones would wrap left of
        // the current dot. With width 1000 and picture 1 current, dots 0, 1 and 2 aim at -10, 0
        // and 10.
        const int offset = (static_cast<int>(i) - static_cast<int>(screen.current)) * width / 100;
        retargetDot(screen.pictures[i].dotOffset, static_cast<float>(offset));
        retargetDot(screen.pictures[i].dotSize, i == screen.current ? 100.0f : 0.0f);
    }
}

} // namespace

void startUpdateScreen(UpdateScreen& screen, int width) {
    screen.current = 0;
    screen.shownFrames = 0;
    screen.transitionFrame = 0;
    screen.fade = 0;
    screen.displayedProgress = 0;
    screen.progressFrame = 0;
    // With both texts empty, the first status counts as a change with no predecessor and simply
    // fades in.
    screen.shownStatus.clear();
    screen.previousStatus.clear();
    screen.statusFrame = 0;
    for (UpdatePicture& picture : screen.pictures) {
        // Cleared before placeDots, because retargeting keeps the current value as its start.
        picture.dotOffset = DotAnimation{};
        picture.dotSize = DotAnimation{};
    }
    placeDots(screen, width);
}

SlideFrame advanceSlideshow(UpdateScreen& screen, int width) {
    const std::size_t n = screen.pictures.size();
    SlideFrame slide;
    // An empty list must leave here: below, n - 1 would wrap and the modulo would divide by zero.
    if (n == 0) return slide;
    slide.incoming = screen.current;
    // The predecessor wraps round, so the first picture enters as the last one leaves. With a
    // single picture both indices are 0.
    slide.outgoing = screen.current == 0 ? n - 1 : screen.current - 1;
    const int W = width;
    if (screen.shownFrames < 300) {
        screen.shownFrames += 1;
        const int k = screen.transitionFrame;
        if (k <= 40) {
            const double t = k / 40.0;
            // Alpha follows t evenly, while place and size follow this quartic ease-out. For W =
            // 1000 and k = 20, t is 0.5 and e is 0.9375: the incoming picture has alpha 127 and x
            // = 518, on its way from 800 to 500.
            const double e = 1.0 - std::pow(1.0 - t, 4);
            screen.incomingAlpha = static_cast<int>(255 * t);
            screen.outgoingAlpha = static_cast<int>(255 - 255 * t);
            screen.outgoingX = static_cast<int>(W / 2 + (W / 5 - W / 2) * e);
            screen.incomingX = static_cast<int>(4 * W / 5 + (W / 2 - 4 * W / 5) * e);
            const auto widthOf = [&](std::size_t i) {
                const unsigned w = screen.pictures[i].texture.texture.getSize().x;
                // A texture that did not load has width 0; 1 keeps the scale divisions below
                // finite.
                return w > 0 ? static_cast<double>(w) : 1.0;
            };
            const double wq = widthOf(slide.outgoing);
            const double wp = widthOf(slide.incoming);
            // The scales are wanted widths divided by the texture's width: the outgoing picture
            // shrinks from W/2 to W/4 while the incoming one grows the other way.
            screen.outgoingScale = static_cast<float>((W / 2) / wq + ((W / 4) / wq - (W / 2) / wq) * e);
            screen.incomingScale = static_cast<float>((W / 4) / wp + ((W / 2) / wp - (W / 4) / wp) * e);
            screen.transitionFrame = k + 1;
        }
        // The counter is already one ahead here, so the outgoing picture is drawn for k = 0 to 29,
        // the last time at alpha 70.
        slide.drawOutgoing = screen.transitionFrame < 31;
    } else {
        screen.shownFrames = 0;
        // The slide's indices were taken before this turn, so this frame still draws the old
        // picture at rest, and its predecessor at alpha 0. The new transition begins with the next
        // call.
        screen.current = (screen.current + 1) % n;
        placeDots(screen, W);
        screen.transitionFrame = 0;
        slide.drawOutgoing = true;
    }
    return slide;
}

void advanceDisplayedProgress(UpdateScreen& screen, int progress) {
    // A new run begins only once the last has finished. A figure that changes during a run becomes
    // its target at once, with the old start kept.
    if (screen.displayedProgress != progress && screen.progressFrame > 60) {
        screen.progressStart = screen.displayedProgress;
        screen.progressFrame = 0;
    }
    if (screen.progressFrame <= 60) {
        // Most of the way is covered early: going from 0 to 20, frame 30 already shows 19, and
        // frame 60 gives exactly 20.
        const double eased = 1.0 - std::pow(1.0 - screen.progressFrame / 60.0, 8);
        screen.displayedProgress =
            static_cast<int>(screen.progressStart + (progress - screen.progressStart) * eased);
        screen.progressFrame += 1;
    } else {
        screen.displayedProgress = progress;
    }
}

StatusFade advanceStatus(UpdateScreen& screen, const std::string& status, int height) {
    if (status != screen.shownStatus) {
        screen.previousStatus = screen.shownStatus;
        screen.shownStatus = status;
        screen.statusFrame = 0;
    }
    const double x = screen.statusFrame / 60.0;
    double y = x < 0.5 ? 0.5 * std::pow(2 * x, 6) : 1.0 - 0.5 * std::pow(2 * (1 - x), 6);
    // The counter rests at 61, where x = 61/60 would bend the even power back just below 1 and
    // truncate the alpha to 254.
    if (x > 1) y = 1;
    const int V = height;
    StatusFade fade;
    if (!screen.previousStatus.empty() && screen.statusFrame >= 1) {
        fade.previousAlpha = static_cast<int>(255 * (1 - y));
        fade.previousLift = static_cast<int>(y * (V / 20));
    }
    // At the midpoint with a height of 1000 both lines have alpha 127, the old one 25 pixels above
    // the base line and the new one 25 below.
    fade.shownAlpha = static_cast<int>(255 * y);
    fade.shownDrop = static_cast<int>((1 - y) * (V / 20));
    if (screen.statusFrame <= 60) screen.statusFrame += 1;
    return fade;
}

// -------------------------------------------------------------------------------------------------
// Drawing

void drawUpdateScreen(UpdateScreen& screen, int progress, const std::string& status,
                      sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    const int W = static_cast<int>(size.x);
    const int V = static_cast<int>(size.y);
    const sf::Color tone = textTone();
    const sf::Color main = app.settings.mainColor;

    // Pictures
    const SlideFrame slide = advanceSlideshow(screen, W);
    if (!screen.pictures.empty()) {
        // The outgoing picture is drawn first, so the incoming one lies on top where they overlap.
        if (slide.drawOutgoing)
            drawPicture(screen.pictures[slide.outgoing], screen.outgoingX, screen.outgoingScale,
                        screen.outgoingAlpha, W, V, target);
        drawPicture(screen.pictures[slide.incoming], screen.incomingX, screen.incomingScale,
                    screen.incomingAlpha, W, V, target);
    }

    // Dots, and the ring that closes as the current picture's time runs out
    const int n = static_cast<int>(screen.pictures.size());
    kitState.style.fillColor = main;
    kitState.style.lineColor = main;
    for (int i = 0; i < n; ++i) {
        UpdatePicture& picture = screen.pictures[static_cast<std::size_t>(i)];
        advanceDot(picture.dotOffset);
        advanceDot(picture.dotSize);
        // The animated offset is added to a fixed spacing around the middle: with W = 1200, three
        // pictures and the second current, the dots settle at 568, 600 and 632.
        const float cx =
            static_cast<float>(W / 2) + picture.dotOffset.current + static_cast<float>((i - n / 2) * W / 60);
        const float cy = static_cast<float>(3 * V / 4);
        // The size animation adds to a base of 100 percent, so the current dot settles at twice
        // the radius of the others.
        const float grown = picture.dotSize.current + 100.0f;
        fillCircle(cx, cy, grown * static_cast<float>(W / 300) / 100.0f, target);
        if (static_cast<std::size_t>(i) == screen.current) {
            kitState.style.lineWidth = static_cast<float>(W / 500);
            // The sweep is in degrees: 150 of the 300 frames give 180.
            drawArc(cx, cy, grown * static_cast<float>(W / 200) / 100.0f, 0.0f,
                    static_cast<float>(screen.shownFrames * 360 / 300), target);
        }
    }

    // Title
    setTextAlign(TextAlign::Left, TextAlign::Top);
    setTextColorAndSize(sf::Color(tone.r, tone.g, tone.b, main.a), static_cast<unsigned>(W / 60));
    drawText(static_cast<float>(W / 50), static_cast<float>(V / 50),
             "TivSlate正在更新： " + app.channel + "  " + app.version, target);

    advanceDisplayedProgress(screen, progress);

    // Status line
    const float statusX = static_cast<float>(W / 2);
    const int baseY = 4 * V / 5 + V / 50;
    setTextAlign(TextAlign::Center, TextAlign::Bottom);
    setTextSize(static_cast<unsigned>(W / 70));
    // This also updates shownStatus, which the choice of bar below depends on, so it must come
    // first.
    const StatusFade fade = advanceStatus(screen, status, V);
    if (fade.previousAlpha >= 1)
        drawTextColored(statusX, static_cast<float>(baseY - fade.previousLift), screen.previousStatus,
                        withAlpha(tone, fade.previousAlpha), target);
    if (fade.shownAlpha >= 1)
        drawTextColored(statusX, static_cast<float>(baseY + fade.shownDrop), screen.shownStatus,
                        withAlpha(tone, fade.shownAlpha), target);

    // Progress bar, or the busy line while no figure is shown
    const float trackY = static_cast<float>(17 * V / 20);
    kitState.style.lineColor = sf::Color(150, 150, 150, 255);
    kitState.style.lineWidth = static_cast<float>(V / 200);
    drawLine(static_cast<float>(W / 10), trackY, static_cast<float>(9 * W / 10), trackY, target);
    if (screen.shownStatus == updateBusyText) {
        kitState.style.lineColor = tone;
        kitState.style.lineWidth = static_cast<float>(V / 100);
        drawLine(static_cast<float>(W / 10), trackY,
                 static_cast<float>(W / 10 + W * screen.displayedProgress / 125), trackY, target);
        drawTextColored(static_cast<float>(4 * W / 5), static_cast<float>(baseY),
                        std::to_string(screen.displayedProgress) + "%", tone, target);
    } else {
        drawBusyLine(W / 10, 9 * W / 10, 17 * V / 20, V / 100, target, tone);
    }

    // Drawn last, so the background colour gradually covers everything above and the screen ends
    // on a plain surface.
    if (screen.fade >= 1) {
        kitState.style.fillColor = withAlpha(updateBackground(), screen.fade);
        fillRect(0, 0, static_cast<float>(W), static_cast<float>(V), target);
    }
}
