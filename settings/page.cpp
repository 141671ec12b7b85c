// page.cpp: the settings page and the about page, drawn and handled once per frame.
//
// Called by the settings program's frame loop. Every change is applied to settingsState at
// once and written to "User.ini" with all ten keys; the board takes it at its next start,
// which the restart banner offers while the board runs. Positions are whole window pixels.
#include "settings/page.hpp"

#include "kit/color_picker.hpp"
#include "kit/easing.hpp"
#include "kit/input.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"
#include "settings/frame.hpp"
#include "settings/restart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Draws the window's two pages frame by frame and turns pointer input into changed settings.
// drawSettingsPage drives a frame: it steps and draws the notices, moves the list by slide, drag
// or wheel, passes a short press to the tap handlers, clamps the list, then paints rows, scroll
// indicator, header and side bar. The step functions and scroll limits work on the state they are
// given, while the drawing helpers read settingsState and share the kit's style. The option table
// ties drawing to taps: a row's number picks its icon and, for a switch, its setting through
// optionSwitch.
const std::array<OptionRow, optionRowCount> optionTable = {{
    {"显示设置：", "Title", true, 0, OptionControl::None},
    {"主题颜色", "TivSlate呈现的主题颜色", false, 0, OptionControl::Swatch},
    {"通知显示", "TivSlate会显示通知信息，关闭此选项将会阻止TivSlate显示通知信息", false, 1,
     OptionControl::Switch},
    {"浅色模式", "开启浅色模式后，TivSlate将会使用浅色模式，包括启动时使用白板而不是黑板", false, 2,
     OptionControl::Switch},
    {"抗锯齿强度", "开启抗锯齿后，TivSlate将会使用更平滑的字体和图形，但可能会影响性能", false, 3,
     OptionControl::Stepper},
    {"书写设置：", "Title", true, 1, OptionControl::None},
    {"直线矫正", "TivSlate将会尝试矫正直线，但可能会轻微影响性能", false, 4, OptionControl::Switch},
    {"自动保存", "此选项可决定TivSlate是否要自动保存内容", false, 5, OptionControl::Switch},
    {"动画设置：", "Title", true, 2, OptionControl::None},
    {"动画效果", "显示动画效果，关闭此选项将会禁用所有动画效果", false, 6, OptionControl::Switch},
    {"动画模型", "TivSlate会显示动画模型，关闭此选项将会隐藏它", false, 7, OptionControl::Switch},
    {"启动设置：", "Title", true, 3, OptionControl::None},
    {"还原TivSlate", "注意：此选项将会还原TivSlate的文件，这将会删除所有用户数据", false, 8,
     OptionControl::Chevron},
    {"安全模式", "注意：开启安全模式后，TivSlate将会阻止所有外部加载", false, 9, OptionControl::Switch},
    {"调试模式", "注意：调试模式仅供开发人员使用", false, 10, OptionControl::Switch},
}};

namespace {

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

struct PageColors {
    // The two palettes below fill these fields by position, so a field added or moved here needs
    // the same change in both of them.
    sf::Color card;
    sf::Color cardUnderPointer;
    sf::Color text;
    sf::Color description;
    sf::Color knob;
    sf::Color scrollIndicator;
    sf::Color header;
    sf::Color sideBar;
};

const PageColors lightColors = {sf::Color(240, 240, 240, 200), sf::Color(230, 230, 230, 200),
                                sf::Color(0, 0, 0, 255),       sf::Color(100, 100, 100, 255),
                                sf::Color(220, 220, 220, 230), sf::Color(170, 170, 170, 255),
                                sf::Color(240, 240, 240, 230), sf::Color(240, 240, 240, 240)};
const PageColors darkColors = {sf::Color(60, 60, 60, 200),    sf::Color(80, 80, 80, 200),
                               sf::Color(255, 255, 255, 255), sf::Color(200, 200, 200, 255),
                               sf::Color(40, 40, 40, 230),    sf::Color(100, 100, 100, 255),
                               sf::Color(40, 40, 40, 230),    sf::Color(60, 60, 60, 240)};
// This colour and the switch outline are the same in light and dark mode, so they stay outside the
// palettes.
const sf::Color warningDescription = sf::Color(255, 100, 100, 255);
const sf::Color switchOutline = sf::Color(150, 150, 150, 255);

// The choice follows settingsState.lightMode, not settings.whiteBoard, which is the value the
// light mode row flips. Flipping that row therefore does not recolour the page by itself.
const PageColors& pageColors() {
    return settingsState.lightMode ? lightColors : darkColors;
}

// ---------------------------------------------------------------------------------------------
// Drawing helpers
// ---------------------------------------------------------------------------------------------

float f(int value) {
    return static_cast<float>(value);
}

unsigned textSize(int size) {
    // A negative size would wrap to a huge unsigned value, so it becomes 0 first.
    return static_cast<unsigned>(std::max(0, size));
}

// Both edges count as inside: x = 100 with w = 50 accepts 100 to 150.
bool pointerWithin(sf::Vector2i pointer, int x, int y, int w, int h) {
    return pointer.x >= x && pointer.x <= x + w && pointer.y >= y && pointer.y <= y + h;
}

// Centres the text vertically on y; alignX decides which part of it sits at x. Alignment, colour
// and size are kit state and stay set after the call, so a later drawText must set its own.
void drawLabel(float x, float y, std::string_view text, int size, TextAlign alignX, sf::Color color,
               sf::RenderTarget& target) {
    setTextAlign(alignX, TextAlign::Center);
    setTextColorAndSize(color, textSize(size));
    drawText(x, y, text, target);
}

void drawIcon(const KitTexture& icon, int x, int y, int size, float anchorX, sf::RenderTarget& target) {
    // A size of 512 gives scale 1, and 54 gives about 0.105. The vertical anchor of 0.5 puts y at
    // the icon's middle, so callers pass a row's centre rather than its top.
    const float scale = f(size) / 512.0f;
    drawTextureScaled(icon, f(x), f(y), scale, scale, target, anchorX, 0.5f);
}

void line(int x1, int y1, int x2, int y2, sf::RenderTarget& target) {
    drawLine(f(x1), f(y1), f(x2), f(y2), target);
}

// The card under every option, about row and notice; lighter while the pointer is on it.
void drawCard(const PageLayout& l, int top, int height, int radius, sf::Vector2i pointer,
              sf::RenderTarget& target) {
    const PageColors& colors = pageColors();
    // Cards scroll beneath the header, so a pointer on the header must not light up a card hidden
    // under it. The tested width ends at the same right margin as contentWidth, apart from
    // rounding.
    const bool under =
        pointerWithin(pointer, l.contentLeft, top, l.width - l.screenWidth / 30 - l.contentLeft, height) &&
        !onHeader(l, pointer.y);
    kitState.style.fillColor = under ? colors.cardUnderPointer : colors.card;
    fillRoundRect(f(l.contentLeft), f(top), f(l.contentWidth), f(height), f(radius), target);
}

void drawChevronRight(const PageLayout& l, int centre, sf::RenderTarget& target) {
    drawLabel(f(28 * l.width / 30), f(centre), ">", l.screenWidth / 30, TextAlign::Right, pageColors().text,
              target);
}

bool boardRunning() {
    // Looks for the board's window by its title, so a board process with no such window counts as
    // not running.
    return findWindowByTitle(boardWindowTitle) != 0;
}

// ---------------------------------------------------------------------------------------------
// Notices
// ---------------------------------------------------------------------------------------------

// Draws the cards; a press on a close cross removes its notice, a press on the restart banner
// restarts the board.
void drawNotices(const PageLayout& l, sf::Vector2i pointer, sf::RenderTarget& target) {
    SettingsState& s = settingsState;
    const PageColors& colors = pageColors();
    // Notices act on the frame the button goes down, unlike rows and side bar buttons, which wait
    // for the release that stepPointer reports as a tap.
    const bool pressed = kitState.input.leftPressed;
    const int step = l.noticeGap + l.noticeHeight;
    for (std::size_t i = 0; i < s.notices.size(); ++i) {
        const Notice& notice = s.notices[i];
        // Notices start at listOffset itself and so scroll with the list. The rows begin below
        // them because drawSettingsPage adds noticeAreaHeight to the same offset.
        const int top = s.listOffset + static_cast<int>(i) * step;
        const int centre = top + l.noticeHeight / 2;
        drawCard(l, top, l.noticeHeight, l.noticeHeight / 6, pointer, target);

        // A reference to the kit's shared style, so the colour, width and round caps set here
        // outlast this card. The cross further down changes colour and width again but keeps the
        // caps.
        DrawStyle& style = kitState.style;
        style.lineColor = notice.color;
        style.lineWidth = f(l.screenWidth / 125);
        style.lineCap = LineCap::Round;
        const int barX = l.contentLeft + l.screenWidth / 200;
        line(barX, top + l.screenHeight / 100, barX, top + l.noticeHeight - l.screenHeight / 100, target);
        drawLabel(f(l.contentLeft + l.screenWidth / 30), f(centre), notice.text, l.screenWidth / 70,
                  TextAlign::Left, colors.text, target);

        // Covers the vertical test only; each branch below adds its own horizontal range.
        const bool onCard = pointer.y >= top && pointer.y <= top + l.noticeHeight && !onHeader(l, pointer.y);
        if (notice.closable == 1) {
            // The cross is centred on m, with arms of c pixels. The area that takes the press is
            // much wider: in a window 1500 wide on a screen 1920 wide, m is 1381 and presses count
            // from x = 1306 to beyond the right edge, which suits a finger.
            const int m = 14 * l.width / 15 - l.screenWidth / 100;
            const int c = l.screenWidth / 150;
            style.lineColor = colors.text;
            style.lineWidth = f(l.screenWidth / 300);
            line(m - c, centre - c, m + c, centre + c, target);
            line(m - c, centre + c, m + c, centre - c, target);
            if (pressed && onCard && pointer.x >= m - l.width / 20 && pointer.x <= m + 3 * l.width / 20) {
                removeNotice(i);
                // Leaves at once, because the list has just changed under `notice` and the loop
                // index. Cards further down are not drawn again until the next frame.
                return;
            }
        } else if (notice.text == restartBannerNotice) {
            drawChevronRight(l, centre, target);
            if (pressed && onCard && pointer.x >= l.contentLeft &&
                pointer.x <= l.width - l.screenWidth / 30) {
                restartBoard();
                // Leaves for the same reason as after a removal: nothing here may rely on the list
                // once the restart has been tried.
                return;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------------------------

void drawSwitch(const PageLayout& l, int option, bool on, int centre, sf::RenderTarget& target) {
    SettingsState& s = settingsState;
    DrawStyle& style = kitState.style;
    const int rh = l.rowHeight;
    const int sw = l.screenWidth;
    // The measures put the knob inside the track in both positions. On a screen 1920 wide the
    // track runs from 192 to 116 pixels left of the window's right edge, and the knob's centre
    // lies 137 pixels from that edge when on and 171 when off.
    const float trackX = f(l.width - sw / 10);
    const float trackY = f(centre - rh / 6);
    // An off switch has no fill, so the card shows through its track.
    if (on) {
        style.fillColor = s.settings.mainColor;
        fillRoundRect(trackX, trackY, f(sw / 25), f(rh / 3), f(rh / 6), target);
    }
    style.lineColor = switchOutline;
    style.lineWidth = f(sw / 960);
    drawRoundRectOutline(trackX, trackY, f(sw / 25), f(rh / 3), f(rh / 6), target);

    // One frame counter serves all switches, so just the option changed last can animate. The
    // others pass 21, which switchKnob treats as being at rest.
    const bool animating = option == s.lastChangedOption && s.switchFrame <= 20;
    const SwitchKnob knob = switchKnob(on, animating ? s.switchFrame : 21, rh, sw);
    // Without animations the counter jumps to 20 and stays there, which is the last step of the
    // curve. The counter advances only when this row is drawn, so a row scrolled out of the window
    // resumes where it stopped.
    if (animating) s.switchFrame = s.settings.enableAnimation ? s.switchFrame + 1 : 20;
    style.fillColor = pageColors().knob;
    drawCircleOutline(f(l.width - sw / 14) - knob.offset, f(centre), knob.radius, target);
}

void drawStepper(const PageLayout& l, int centre, sf::RenderTarget& target) {
    const PageColors& colors = pageColors();
    const std::string label = "OGAA " + std::to_string(settingsState.settings.antialiasing) + "x";
    drawLabel(f(27 * l.width / 30), f(centre), label, l.screenWidth / 70, TextAlign::Right, colors.text,
              target);
    DrawStyle& style = kitState.style;
    style.lineColor = colors.text;
    style.lineWidth = f(l.screenWidth / 300);
    // The arrow tips lie 2 * u above and below the centre. With a row height of 108, u is 15 and
    // the tips are 30 pixels away. The up arrow lies in the upper half and the down arrow in the
    // lower, matching the halves steppedAntialiasing tests.
    const int u = l.rowHeight / 7;
    const int s = 2 * u / 3;
    const int x0 = 28 * l.width / 30;
    line(x0, centre - 2 * u, x0 - s, centre - u, target);
    line(x0, centre - 2 * u, x0 + s, centre - u, target);
    line(x0, centre + 2 * u, x0 - s, centre + u, target);
    line(x0, centre + 2 * u, x0 + s, centre + u, target);
}

void drawOptionRow(const PageLayout& l, const OptionRow& row, int top, sf::Vector2i pointer,
                   sf::RenderTarget& target) {
    SettingsState& s = settingsState;
    const PageColors& colors = pageColors();
    const int rh = l.rowHeight;
    const int centre = top + rh / 2;
    const int sw = l.screenWidth;
    drawCard(l, top, rh, rh / 8, pointer, target);
    setTextAlign(TextAlign::Left, TextAlign::Center);
    setTextColorAndSize(colors.text, textSize(sw / 75));
    drawText(f(l.width / 5), f(top + 2 * rh / 5), row.title, target);
    setTextAlign(TextAlign::Left, TextAlign::Bottom);
    // The comparison relies on the numbering in optionTable: restoreOption and the numbers above
    // it get the warning colour. An ordinary option added to the table needs a smaller number.
    setTextColorAndSize(row.number >= restoreOption ? warningDescription : colors.description,
                        textSize(sw / 100));
    drawText(f(l.width / 5), f(top + 4 * rh / 5), row.description, target);
    // Options index optionIcons by their number, while headers use their own numbering into
    // sectionIcons. `icons` must already hold a value, which drawSettingsPage ensures before any
    // row is drawn.
    drawIcon(s.icons->optionIcons[static_cast<std::size_t>(row.number)], l.contentLeft + sw / 100, centre,
             sw / 35, 0.0f, target);

    switch (row.control) {
    case OptionControl::Swatch:
        kitState.style.fillColor = s.settings.mainColor;
        fillRoundRect(f(26 * l.width / 30 - rh / 4), f(centre - rh / 4), f(rh / 2), f(rh / 2), f(rh / 8),
                      target);
        drawChevronRight(l, centre, target);
        break;
    case OptionControl::Chevron:
        drawChevronRight(l, centre, target);
        break;
    case OptionControl::Stepper:
        drawStepper(l, centre, target);
        break;
    case OptionControl::Switch:
        // optionSwitch returns null for a number it does not know, so a table row with a Switch
        // control needs a case there before it can be drawn.
        drawSwitch(l, row.number, *optionSwitch(s.settings, row.number), centre, target);
        break;
    case OptionControl::None:
        break;
    }
}

void drawSettingsRows(const PageLayout& l, int listTop, sf::Vector2i pointer, sf::RenderTarget& target) {
    const int step = l.rowGap + l.rowHeight;
    for (int k = 0; k < optionRowCount; ++k) {
        const OptionRow& row = optionTable[static_cast<std::size_t>(k)];
        // tapSettingsRows computes the same tops from the same listTop. The two formulas must
        // change together, or taps land on the wrong row.
        const int top = listTop + k * step;
        // Rows outside the window cost the software renderer as much as visible ones.
        if (top > l.height || top + l.rowHeight < 0) continue;
        if (row.header) {
            const int centre = top + l.rowHeight / 2;
            drawLabel(f(l.width / 5), f(centre), row.title, l.screenWidth / 50, TextAlign::Left,
                      pageColors().text, target);
            drawIcon(settingsState.icons->sectionIcons[static_cast<std::size_t>(row.number)], l.contentLeft,
                     centre, l.screenWidth / 30, 0.0f, target);
        } else {
            drawOptionRow(l, row, top, pointer, target);
        }
    }
}

void drawAboutRows(const PageLayout& l, int listTop, sf::Vector2i pointer, sf::RenderTarget& target) {
    const int step = l.rowGap + l.rowHeight;
    // The row index also picks the icon, so aboutRows and aboutIcons must keep the same order.
    for (std::size_t k = 0; k < aboutRows.size(); ++k) {
        const int top = listTop + static_cast<int>(k) * step;
        const int centre = top + l.rowHeight / 2;
        drawCard(l, top, l.rowHeight, l.rowHeight / 8, pointer, target);
        drawLabel(f(l.width / 5), f(centre), aboutRows[k], l.screenWidth / 75, TextAlign::Left,
                  pageColors().text, target);
        drawIcon(settingsState.icons->aboutIcons[k], l.contentLeft + l.screenWidth / 100, centre,
                 l.screenWidth / 35, 0.0f, target);
        if (static_cast<int>(k) == downloadRow) drawChevronRight(l, centre, target);
    }
}

// ---------------------------------------------------------------------------------------------
// Scroll indicator, header, side bar
// ---------------------------------------------------------------------------------------------

void drawScrollIndicator(const PageLayout& l, sf::RenderTarget& target) {
    // The limits are worked out afresh because they depend on the page and on the notice area,
    // which may still be moving.
    const ScrollLimits limits = scrollLimits(settingsState, l);
    const int h = l.height;
    // With no room to scroll the indicator rests at its top.
    const int span = limits.top - limits.bottom;
    // A falling listOffset moves the bar down, because the term is subtracted. With h = 1000, span
    // = 1100 and an offset of -400, y0 is 250 + 550 * 400 / 1100 = 450, and the bar reaches 700.
    // The span is tested first because it is the divisor.
    const int y0 = span == 0 ? h / 4 : h / 4 - (4 * h / 5 - h / 4) * settingsState.listOffset / span;
    kitState.style.lineColor = pageColors().scrollIndicator;
    kitState.style.lineWidth = f(l.screenWidth / 300);
    const int x = l.width - l.screenWidth / 100;
    line(x, y0, x, y0 + h / 4, target);
}

void drawHeader(const PageLayout& l, sf::RenderTarget& target) {
    const PageColors& colors = pageColors();
    // The fill spans the full width and is as high as layout.headerHeight. Both are a ninth of the
    // screen height and must stay equal, since onHeader blocks taps by the latter.
    kitState.style.fillColor = colors.header;
    fillRect(0.0f, 0.0f, f(l.width), f(l.screenHeight / 9), target);
    const float scale = f(l.screenWidth / 20) / 512.0f;
    drawTextureScaled(settingsState.icons->windowIcon, f(l.width / 20), f(l.screenHeight / 18), scale, scale,
                      target, 0.5f, 0.5f);
    drawLabel(f(2 * l.width / 15), f(l.screenHeight / 15),
              settingsState.safeMode ? "设置（安全模式）" : "设置", l.screenWidth / 50, TextAlign::Left,
              colors.text, target);
}

void drawSideBar(const PageLayout& l, sf::RenderTarget& target) {
    SettingsState& s = settingsState;
    kitState.style.fillColor = pageColors().sideBar;
    fillRoundRect(f(l.width / 50), f(l.screenHeight / 8), f(l.width / 14), f(l.height - l.screenHeight / 7),
                  f(l.screenHeight / 70), target);
    for (std::size_t p = 0; p < s.buttonSlides.size(); ++p) {
        ButtonSlide& slide = s.buttonSlides[p];
        // A slide runs over frames 0 to 30. With animations off the counter goes to 30 after its
        // first frame and stays, so the same end value is worked out again each frame.
        if (slide.frame <= 30) {
            slide.current = slide.from + static_cast<int>(easeOutPower(f(slide.frame) / 30.0f, 8) *
                                                          f(slide.to - slide.from));
            slide.frame = s.settings.enableAnimation ? slide.frame + 1 : 30;
        }
        const int iconY = l.screenHeight / 6 + static_cast<int>(p) * l.height / 10;
        drawIcon(s.icons->sideBarIcons[p], l.width / 35 + slide.current, iconY, l.screenWidth / 35, 0.0f,
                 target);
        // Only the current page's button gets the marker line. The second test guards the division
        // below, which would be by zero on a screen narrower than 50 pixels.
        if (static_cast<int>(p) != s.currentPage || l.screenWidth / 50 == 0) continue;
        // The marker grows with the button's slide. On a 1920 x 1080 screen a button fully out has
        // current = 19, so d = 36 * 19 / 38 = 18 and the line is 36 pixels long.
        const int d = (l.screenHeight / 30) * slide.current / (l.screenWidth / 50);
        kitState.style.lineColor = s.settings.mainColor;
        kitState.style.lineWidth = f(l.screenWidth / 200);
        line(l.width / 30, iconY - d, l.width / 30, iconY + d, target);
    }
}

void startButtonSlide(ButtonSlide& slide, int to) {
    // Starts from where the button is now, so a slide interrupted halfway turns round without a
    // jump.
    slide = ButtonSlide{slide.current, to, slide.current, 0};
}

// ---------------------------------------------------------------------------------------------
// Taps
// ---------------------------------------------------------------------------------------------

void pickMainColor(sf::RenderWindow& window) {
    SettingsState& s = settingsState;
    ColorPickerOptions options;
    // The picker draws its frames through the same driver as this window, and pickColor returns
    // only with the chosen colour. The page's own frame therefore stands still until then.
    options.runFrame = settingsFrame;
    options.iconFile = s.safeMode ? "" : "Virodi.Set.Icon.dll";
    // The picker's window has the same desktop behind it as this one.
    options.backdrop = !s.lightMode ? sf::Color(20, 20, 20, 200)
                       : s.backdrop ? sf::Color(240, 240, 240, 100)
                                    : lightPageBackground;
    options.fadingCrosshair = true;
    options.touchPointer = false;
    options.themeColor = s.settings.mainColor;
    options.pickButtonAlpha = s.settings.mainColor.a;
    options.safeMode = s.safeMode;
    options.owner = nativeHandle(window);
    const sf::Color before = s.settings.mainColor;
    const sf::Color picked = pickColor(before, options);
    // The file keeps red, green and blue; the theme colour is always opaque.
    s.settings.mainColor = sf::Color(picked.r, picked.g, picked.b, 255);
    // An unchanged colour is still written, but brings no saved notice and no restart banner; only
    // a failed write is reported.
    if (s.settings.mainColor == before) {
        if (!writeSettings()) addNoticeOnce(saveFailedNotice, failureColor, 1);
        return;
    }
    // The board is looked up after the picker has closed, so the notice fits the state at that
    // moment, not the one when the picker opened.
    runChangeSteps(colorOption, boardRunning());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Table, measures and curves
// ---------------------------------------------------------------------------------------------

bool* optionSwitch(UserSettings& settings, int option) {
    // The numbers are those of optionTable. The colour, antialiasing and restore rows have no bool
    // behind them and give null, as do unknown numbers. The pointer leads into the given settings,
    // so writing through it changes them directly.
    switch (option) {
    case 1:
        return &settings.enableMsg;
    case 2:
        return &settings.whiteBoard;
    case 4:
        return &settings.fixLine;
    case 5:
        return &settings.enableSave;
    case 6:
        return &settings.enableAnimation;
    case 7:
        return &settings.enableAnimationCharacterModel;
    case 9:
        return &settings.safeMode;
    case 10:
        return &settings.debugMode;
    default:
        return nullptr;
    }
}

PageLayout pageLayout(const SettingsState& state, int width, int height) {
    PageLayout l;
    l.width = width;
    l.height = height;
    l.screenWidth = state.screenWidth;
    l.screenHeight = state.screenHeight;
    l.rowGap = state.rowGap;
    l.rowHeight = state.rowHeight;
    l.noticeHeight = l.screenHeight / 13;
    l.noticeGap = l.screenHeight / 60;
    l.contentLeft = 2 * width / 15;
    // Leaves a right margin of screenWidth / 30. With a window 1500 wide and a screen 1920 wide,
    // contentLeft is 200 and contentWidth is 1300 - 64 = 1236, so cards end at 1436. Horizontal
    // positions follow the window, while row and notice heights follow the screen and do not
    // change on a resize.
    l.contentWidth = 13 * width / 15 - l.screenWidth / 30;
    l.controlLeft = 13 * width / 15;
    l.headerHeight = l.screenHeight / 9;
    return l;
}

// ---------------------------------------------------------------------------------------------
// Steps of a frame
// ---------------------------------------------------------------------------------------------

void startSettingsPage() {
    SettingsState& s = settingsState;
    s.currentPage = 0;
    // The target depends on screenWidth, so the screen size must be in settingsState before this
    // call.
    startButtonSlide(s.buttonSlides[0], s.screenWidth / 100);
    // Zero starts the list's slide-in, and applyScrollLimits stays idle until that ends.
    s.entryFrame = 0;
}

void stepNoticeArea(SettingsState& state, const PageLayout& layout) {
    // Frames 0 to 30 animate; 31 means at rest.
    if (state.noticeFrame > 30) return;
    const int step = layout.noticeGap + layout.noticeHeight;
    // Without animations the area jumps to its end and rests there.
    if (!state.settings.enableAnimation) {
        state.noticeAreaHeight = state.noticeCountAfter * step;
        state.noticeFrame = 31;
        return;
    }
    const float t = f(state.noticeFrame) / 30.0f;
    // Moves from the height of the old count towards that of the new one. On a screen 1080 high a
    // step is 18 + 83 = 101, so going from one notice to two moves the area from 101 towards 202
    // and pushes the rows down with it.
    state.noticeAreaHeight =
        state.noticeCountBefore * step +
        static_cast<int>(easeOutPower(t, 5) * f((state.noticeCountAfter - state.noticeCountBefore) * step));
    ++state.noticeFrame;
}

void stepSlideIn(SettingsState& state, const PageLayout& layout) {
    if (state.entryFrame > 30) return;
    const int rest = 2 * layout.height / 11;
    const int start = layout.height / 3;
    const float t = f(state.entryFrame) / 30.0f;
    state.listOffset =
        start + static_cast<int>(easeOutPower(t, 5) * f(rest - layout.screenHeight / 60 - start));
    ++state.entryFrame;
}

bool stepPointer(SettingsState& state, bool held, int pressY, int pointerY, int wheel) {
    bool tap = false;
    int velocity = state.velocity;
    if (held) {
        state.pressFrames = std::min(50, state.pressFrames + 1);
        // pressY is above 0 only in the frame of a new press. Measuring from it counts movement
        // between the press and this frame, and 0 in previousPointerY means there is no earlier
        // point to measure from.
        if (pressY >= 1) state.previousPointerY = pressY;
        if (state.previousPointerY >= 1) {
            const int d = pointerY - state.previousPointerY;
            state.listOffset += d;
            if (d != 0) velocity = d;
        }
        state.previousPointerY = pointerY;
    } else {
        state.previousPointerY = 0;
        // A tap is a press held for 1 to 6 frames and is reported once, on the first frame after
        // release, because pressFrames is then cleared. The cap of 50 above merely stops the
        // counter from growing during a long hold.
        tap = state.pressFrames >= 1 && state.pressFrames <= 6;
        state.pressFrames = 0;
    }
    if (wheel != 0) {
        // A wheel value of 120 moves the list 40 pixels at once and sets the velocity to 20. The
        // friction below makes that 18, 16 and so on down to 2, another 90 pixels, if no limit
        // stops the list.
        state.listOffset += wheel / 3;
        velocity = wheel / 6;
    }
    // Friction takes 2 per frame towards zero. Values from -2 to 2 become 0 at once, so the
    // velocity cannot swing from one sign to the other.
    if (velocity > 2)
        velocity -= 2;
    else if (velocity < -2)
        velocity += 2;
    else
        velocity = 0;
    state.velocity = velocity;
    state.listOffset += velocity;
    return tap;
}

ScrollLimits scrollLimits(const SettingsState& state, const PageLayout& layout) {
    ScrollLimits limits;
    limits.top = 2 * layout.height / 11;
    limits.bottom = 9 * layout.height / 11 - state.noticeAreaHeight;
    // Only the settings page subtracts its rows. At a height of 1100 with 15 rows of 126 pixels
    // and no notices, top is 200 and bottom is 900 - 1890 = -990.
    if (state.currentPage == 0) limits.bottom -= optionRowCount * (layout.rowGap + layout.rowHeight);
    // Content that fits may still be pulled up a little.
    if (limits.top < limits.bottom) limits.bottom = limits.top - layout.screenHeight / 15;
    return limits;
}

void applyScrollLimits(SettingsState& state, const PageLayout& layout) {
    // The slide-in starts at a third of the height, below the top limit of two elevenths. Clamping
    // during it would cut off the start of the movement.
    if (state.entryFrame <= 30) return;
    const ScrollLimits limits = scrollLimits(state, layout);
    state.listOffset = std::clamp(state.listOffset, limits.bottom, limits.top);
}

int steppedAntialiasing(int value, int tapY, int rowTop, int rowHeight) {
    // The upper half raises the value up to maximumAntialiasing, the lower half lowers it down to
    // 0. For a row at 300 with height 108 the middle is 354, so a tap at y = 400 turns 4 into 3.
    const int middle = rowTop + rowHeight / 2;
    if (tapY >= rowTop && tapY <= middle) value = std::min(maximumAntialiasing, value + 1);
    if (tapY >= middle && tapY <= rowTop + rowHeight) value = std::max(0, value - 1);
    return value;
}

SwitchKnob switchKnob(bool on, int frame, int rowHeight, int screenWidth) {
    // The offset is measured leftwards from the on position: 0 is on, `travel` is off.
    const float travel = f(screenWidth / 55);
    const float restRadius = f(rowHeight / 9);
    if (frame > 20) return {on ? 0.0f : travel, restRadius};
    const float t = f(frame) / 20.0f;
    const float smallRadius = f(rowHeight / 13);
    SwitchKnob knob;
    knob.radius = smallRadius + easeOutPower(t, 5) * (restRadius - smallRadius);
    if (on) {
        knob.offset = travel - easeOutPower(t, 5) * travel;
    } else {
        const float eased =
            t < 0.5f ? 0.5f * std::pow(2.0f * t, 5.0f) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - t), 5.0f);
        knob.offset = travel * eased;
    }
    return knob;
}

void runChangeSteps(int option, bool boardRunning) {
    SettingsState& s = settingsState;
    // Set before the write, so the switch animates even when saving fails. The changed value then
    // stays in memory and goes out with the next successful write.
    s.lastChangedOption = option;
    s.switchFrame = 0;
    // A change that did not reach the file must not be reported as saved.
    if (!writeSettings()) {
        addNoticeOnce(saveFailedNotice, failureColor, 1);
        return;
    }
    addNoticeOnce(boardRunning ? savedNeedsRestartNotice : savedNotice, savedColor, 1);
    // The banner is added with closable 0, so drawNotices gives it a chevron and the restart
    // action instead of a close cross.
    if (boardRunning) addNoticeOnce(restartBannerNotice, restartBannerColor, 0);
}

void restoreInstallation() {
    // The marker is created before the repair program starts, so it is already there when that
    // program runs. Failing to create it does not stop the start.
    if (std::FILE* marker = std::fopen(restoreMarker, "w")) std::fclose(marker);
    if (startInstalledProgram(repairProgram)) endProcess(0);
    // The board must not quit for a repair that never comes.
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing; the notice below appears
    // either way.
    std::filesystem::remove(restoreMarker, ignored);
    addNoticeOnce(restoreFailedNotice, failureColor, 1);
}

bool onHeader(const PageLayout& layout, int y) {
    return y < layout.headerHeight;
}

void tapSettingsRows(int x, int y, const PageLayout& layout, int listTop, sf::RenderWindow& window) {
    // Only the strip right of controlLeft, about the last two fifteenths of the window, reacts. A
    // tap on a row's title or description does nothing.
    if (x < layout.controlLeft || x > layout.width || onHeader(layout, y)) return;
    SettingsState& s = settingsState;
    const int rh = layout.rowHeight;
    for (int k = 0; k < optionRowCount; ++k) {
        const OptionRow& row = optionTable[static_cast<std::size_t>(k)];
        const int top = listTop + k * (layout.rowGap + rh);
        if (row.header || y < top || y > top + rh) continue;
        if (row.number == colorOption) {
            pickMainColor(window);
        } else if (row.number == antialiasingOption) {
            const int before = s.settings.antialiasing;
            s.settings.antialiasing = steppedAntialiasing(before, y, top, rh);
            // At either end of the range the value may not change; then nothing is written and no
            // notice appears.
            if (s.settings.antialiasing != before) runChangeSteps(row.number, boardRunning());
        } else if (row.number == restoreOption) {
            restoreInstallation();
        } else {
            // The pointer is not null here: the three numbers without a bool were handled by the
            // branches above, and the table's remaining options have a case in optionSwitch.
            bool* setting = optionSwitch(s.settings, row.number);
            *setting = !*setting;
            runChangeSteps(row.number, boardRunning());
        }
        return;
    }
}

void tapSideBar(int x, int y, const PageLayout& layout) {
    SettingsState& s = settingsState;
    for (int p = 0; p < static_cast<int>(s.buttonSlides.size()); ++p) {
        ButtonSlide& slide = s.buttonSlides[static_cast<std::size_t>(p)];
        // The tested square moves with the sliding icon. On a screen 1920 wide it is 54 pixels,
        // starting 27 above the icon's centre, because drawIcon anchors at the middle.
        const int left = layout.width / 35 + slide.current;
        const int top = layout.screenHeight / 6 - layout.screenWidth / 70 + p * (layout.height / 10);
        const int size = layout.screenWidth / 35;
        if (p == s.currentPage || x < left || x > left + size || y < top || y > top + size) continue;
        // Must run before currentPage changes, as it still needs the old index to send that button
        // back.
        startButtonSlide(s.buttonSlides[static_cast<std::size_t>(s.currentPage)], 0);
        s.currentPage = p;
        startButtonSlide(slide, layout.screenWidth / 100);
        s.entryFrame = 0;
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------------------------

void drawSettingsPage(sf::RenderWindow& window, int width, int height) {
    SettingsState& s = settingsState;
    // Empty slots draw nothing.
    if (!s.icons) s.icons.emplace();
    // A height of 0 means the rows are not measured yet. The sizes come from the screen: a height
    // of 1080 gives a gap of 18 and rows of 108.
    if (s.rowHeight == 0) {
        s.rowGap = s.screenHeight / 60;
        s.rowHeight = s.screenHeight / 10;
    }
    const PageLayout layout = pageLayout(s, width, height);
    const sf::Vector2i pointer = pointerPosition(window);

    stepNoticeArea(s, layout);
    drawNotices(layout, pointer, window);
    // Taken before the slide-in and pointer steps change listOffset, and used for both the tap
    // test and the drawing below, so a tap meets the rows where this frame draws them. The
    // movement shows in the next frame.
    const int listTop = s.listOffset + s.noticeAreaHeight + layout.rowGap;
    kitState.style.lineWidth = f(layout.screenWidth / 960);
    stepSlideIn(s, layout);

    const InputRecord& input = kitState.input;
    const bool held = input.leftPressed || input.leftHeld;
    // Outside the press frame pressY is passed as 0, which tells stepPointer that no new press
    // began.
    if (stepPointer(s, held, input.leftPressed ? input.pressY : 0, pointer.y, input.wheel)) {
        if (s.currentPage == 0) {
            tapSettingsRows(pointer.x, pointer.y, layout, listTop, window);
        } else if (pointer.x >= layout.controlLeft && !onHeader(layout, pointer.y) &&
                   pointer.y >= listTop + downloadRow * (layout.rowGap + layout.rowHeight) &&
                   pointer.y <=
                       listTop + downloadRow * (layout.rowGap + layout.rowHeight) + layout.rowHeight) {
            openDocument(downloadPageAddress);
        }
        // Called for taps on both pages, since the side bar is always visible. It may change
        // currentPage, which is why the page is read again before the rows are drawn.
        tapSideBar(pointer.x, pointer.y, layout);
    }

    // Runs after everything that moves the list this frame, so the scroll indicator below works
    // with an offset inside the limits unless the slide-in is still going.
    applyScrollLimits(s, layout);
    if (s.currentPage == 0)
        drawSettingsRows(layout, listTop, pointer, window);
    else
        drawAboutRows(layout, listTop, pointer, window);
    drawScrollIndicator(layout, window);
    // The header and side bar come last so that they cover rows scrolled beneath them.
    drawHeader(layout, window);
    drawSideBar(layout, window);
}
