// shell.cpp: the settings program's start-up, icon loading and frame loop.
//
// Called by main(). The program edits
// "User.ini" for the board, so its start-up reads the file before anything else and its
// colours, icons and background stay as read until it is started again.
#include "settings/shell.hpp"

#include "assets/asset_pack.hpp"
#include "kit/input.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"
#include "settings/frame.hpp"
#include "settings/page.hpp"
#include "settings/settings_state.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>

namespace {

constexpr const char* programIconFile = "Virodi.Set.Icon.dll";
constexpr const char* safeIconFile = "Virodi.Safe.dll";
constexpr const char* fontFile = "Fonter.dll";

// ---------------------------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------------------------

// The icons are white; the light page draws them black.
void tintForLightPage(KitTexture& slot) {
    if (settingsState.lightMode) slot.tint = sf::Color(0, 0, 0, 255);
}

// A loaded file is deleted, so that only the packs stay in the installation; a failed load
// leaves the slot empty (its tint untouched) and the file where it is.
void loadExtractedIcon(KitTexture& slot, const char* file) {
    if (!loadTexture(slot, file)) return;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    tintForLightPage(slot);
}

template <std::size_t N>
void loadPackIcons(const char* pack, std::initializer_list<const char*> entries,
                   std::array<KitTexture, N>& slots) {
    // A missing pack leaves its slots empty; the page draws nothing for them.
    extractAssetPack(pack, "", std::string(AssetPack::marker));
    std::size_t slot = 0;
    for (const char* entry : entries)
        if (slot < N) loadExtractedIcon(slots[slot++], entry);
}

// The safe image is a white shield, which the light page's cards would swallow.
void loadSafeIcon(KitTexture& slot) {
    if (loadTexture(slot, safeIconFile)) tintForLightPage(slot);
}

template <std::size_t N>
void loadSafeIcons(std::array<KitTexture, N>& slots) {
    for (KitTexture& slot : slots)
        loadSafeIcon(slot);
}

void createSettingsWindow(sf::RenderWindow& window) {
    const SettingsWindowSize size = settingsWindowSize(settingsState.screenWidth, settingsState.screenHeight);
    createKitWindow(window, size.width, size.height, "TivSlateSetting",
                    sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close, sf::ContextSettings());
    if (settingsState.safeMode) return;
    setWindowIconFromFile(window, programIconFile);
    // Where the desktop composes one, its translucent backdrop shows through the page.
    settingsState.backdrop = setWindowBackdrop(nativeHandle(window));
}

// The kit's style as this program starts drawing.
void resetDrawStyle() {
    DrawStyle& style = kitState.style;
    style = DrawStyle{};
    style.fillColor = sf::Color(0, 0, 0, 255);
    style.lineColor = sf::Color(0, 0, 0, 255);
    style.textColor = sf::Color(0, 0, 0, 255);
    style.alignX = TextAlign::Left;
    style.alignY = TextAlign::Top;
    style.lineCap = LineCap::Round;
    style.lineWidth = 1.0f;
    style.wholePixelLineWidth = true;
    style.filledCircleOutline = true;
}

void settingsTouchAlgorithm(const std::vector<TouchMessage>& messages, InputRecord& input) {
    applyFingerTouch(messages, settingsState.touch, input);
}

void drawBackground(sf::RenderTarget& target, sf::Vector2u size) {
    const SettingsState& s = settingsState;
    const SettingsBackground background = settingsBackground(s.safeMode, s.lightMode, s.backdrop);
    target.clear(background.clear);
    if (background.veil.a == 0 || size.x == 0 || size.y == 0) return;
    kitState.style.fillColor = background.veil;
    fillRect(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y), target);
}

} // namespace

SettingsBackground settingsBackground(bool safeMode, bool lightMode, bool backdrop) {
    const sf::Color none(0, 0, 0, 0);
    if (lightMode && (safeMode || !backdrop)) return {lightPageBackground, none};
    if (safeMode) return {sf::Color(150, 150, 150, 255), none};
    return {none, lightMode ? sf::Color(240, 240, 240, 100) : sf::Color(20, 20, 20, 210)};
}

SettingsWindowSize settingsWindowSize(int screenWidth, int screenHeight) {
    SettingsWindowSize size{2 * screenWidth / 3, 2 * screenHeight / 3};
    if (size.width < 1) size.width = 800;
    if (size.height < 1) size.height = 600;
    return size;
}

void loadSettingsIcons() {
    const bool safeMode = settingsState.safeMode;
    SettingsIcons& s = settingsState.icons.emplace();
    if (safeMode) {
        loadSafeIcon(s.windowIcon);
        loadSafeIcons(s.sectionIcons);
        loadSafeIcons(s.optionIcons);
        loadSafeIcons(s.sideBarIcons);
        loadSafeIcons(s.aboutIcons);
        return;
    }
    loadTexture(s.windowIcon, programIconFile);
    // Two packs hold an "Animation.png": each is loaded and deleted before the next pack is
    // extracted, so each slot gets its own pack's picture.
    loadPackIcons("Virodi.Set.TitleIcon.dll", {"Show.png", "Write.png", "Animation.png", "Start.png"},
                  s.sectionIcons);
    loadPackIcons("Virodi.Set.OptionIcon.dll",
                  {"MainColor.png", "Msg.png", "White.png", "AA.png", "FixLine.png", "Save.png",
                   "Animation.png", "AnimationModel.png", "Restore.png", "SafeStart.png", "DebugStart.png"},
                  s.optionIcons);
    loadPackIcons("Virodi.Set.BarIcon.dll", {"Set.png", "Info.png"}, s.sideBarIcons);
    loadPackIcons("Virodi.Set.InformationIcon.dll", {"User.png", "Ver.png", "Check.png", "Thank.png"},
                  s.aboutIcons);
}

int runSettingsProgram() {
    SettingsState& s = settingsState;
    readUserSettingsFile(userSettingsFile, s.settings);
    s.lightMode = s.settings.whiteBoard;
    s.safeMode = s.settings.safeMode;
    const ScreenSize screen = screenSize();
    s.screenWidth = screen.width;
    s.screenHeight = screen.height;
    resetDrawStyle();
    kitState.touchAlgorithm = settingsTouchAlgorithm;

    sf::RenderWindow window;
    createSettingsWindow(window);
    const sf::Vector2u minimumSize = window.getSize();
    loadSettingsIcons();
    if (findWindowByTitle(boardWindowTitle) == 0) addNotice(boardNotRunningNotice, boardNotRunningColor, 1);
    startSettingsPage();
    // Without the font texts stay invisible; the page still works.
    openUiFont(fontFile);

    while (window.isOpen() && !kitState.exitRequested) {
        settingsFrame(60, window);
        if (kitState.exitRequested) break;
        const sf::Vector2u size = keepMinimumSize(window, minimumSize);
        drawBackground(window, size);
        drawSettingsPage(window, static_cast<int>(size.x), static_cast<int>(size.y));
    }
    window.close();
    return 0;
}
