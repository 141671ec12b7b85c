// tool_assets.cpp: the icon slots and their loading from the asset packs or, in safe mode,
// from the one safe-mode image.
#include "board/toolbar/tool_assets.hpp"

#include "assets/asset_pack.hpp"
#include "board/records/app_state.hpp"
#include "board/services/crash.hpp"
#include "board/toolbar/extension_shortcuts.hpp"
#include "board/toolbar/extensions.hpp"
#include "board/toolbar/options_strip.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/toolbar.hpp"
#include "platform/platform.hpp"

#include <cstdio>

namespace {

// A pack that cannot be extracted, or a file of it that does not load, is fatal with the pack's name.
void loadPack(const char* pack, const char* const* names, KitTexture* slots, int count,
              sf::RenderWindow& window) {
    if (!loadPackTextures(pack, names, slots, count)) reportFatal(pack, window);
}

// The packs in the order they are opened, each with its files in slot order, then the two
// single images.
void loadAllPacks(ToolIcons& icons, sf::RenderWindow& window) {
    static constexpr const char* tools[] = {"pen.png", "erase.png", "move.png", "back.png", "more.png"};
    static constexpr const char* penTips[] = {"Soft.png", "Hard.png", "Leaf.png"};
    static constexpr const char* eraserShapes[] = {"EraseRect.png", "EraseLeaf.png"};
    static constexpr const char* eraserActions[] = {"templayer.png", "eraseall.png"};
    static constexpr const char* control[] = {"exit.png", "child.png", "set.png"};
    static constexpr const char* minimise[] = {"Min.png"};
    static constexpr const char* move[] = {"reset.png", "export.png", "annotate.png"};
    loadPack(toolbarPackFile, tools, icons.toolIcons.data(), 5, window);
    loadPack("Virodi.PenCap.dll", penTips, icons.penTipIcons.data(), 3, window);
    loadPack("Virodi.EraseCap.dll", eraserShapes, icons.eraserShapeIcons.data(), 2, window);
    loadPack("Virodi.Erase.dll", eraserActions, icons.eraserActionIcons.data(), 2, window);
    loadPack("Virodi.Control.dll", control, icons.controlIcons.data(), 3, window);
    loadPack("Virodi.Min.dll", minimise, &icons.minimiseIcon, 1, window);
    KitTexture moveIcons[3];
    loadPack("Virodi.Move.dll", move, moveIcons, 3, window);
    icons.moveResetIcon = moveIcons[0];
    icons.moveExportIcon = moveIcons[1];
    icons.moveAnnotateIcon = moveIcons[2];
    if (!loadTexture(icons.openIcon, openIconFile)) reportFatal(openIconFile, window);
    if (!loadTexture(icons.pinIcon, pinIconFile)) reportFatal(pinIconFile, window);
}

// Safe mode opens no pack: every slot shows the one image.
void loadSafeIcons(ToolIcons& icons, sf::RenderWindow& window) {
    KitTexture safe;
    if (!loadTexture(safe, safeIconFile)) reportFatal(safeIconFile, window);
    for (KitTexture& slot : icons.toolIcons)
        slot = safe;
    for (KitTexture& slot : icons.penTipIcons)
        slot = safe;
    for (KitTexture& slot : icons.eraserShapeIcons)
        slot = safe;
    for (KitTexture& slot : icons.eraserActionIcons)
        slot = safe;
    for (KitTexture& slot : icons.controlIcons)
        slot = safe;
    icons.minimiseIcon = safe;
    icons.moveResetIcon = safe;
    icons.moveExportIcon = safe;
    icons.moveAnnotateIcon = safe;
    icons.openIcon = safe;
    icons.pinIcon = safe;
}

void tintIcons(ToolIcons& icons, const PanelColors& colors) {
    const sf::Color white(255, 255, 255, 255);
    for (KitTexture& icon : icons.toolIcons)
        icon.tint = colors.iconTint;
    for (KitTexture& icon : icons.penTipIcons)
        icon.tint = colors.iconTint;
    for (KitTexture& icon : icons.eraserShapeIcons)
        icon.tint = colors.iconTint;
    for (KitTexture& icon : icons.eraserActionIcons)
        icon.tint = colors.iconTint;
    icons.controlIcons[0].tint = white;
    icons.controlIcons[1].tint = colors.iconTint;
    icons.controlIcons[2].tint = colors.iconTint;
    icons.minimiseIcon.tint = colors.iconTint;
    icons.moveResetIcon.tint = colors.iconTint;
    icons.moveExportIcon.tint = colors.iconTint;
    icons.moveAnnotateIcon.tint = colors.iconTint;
    icons.openIcon.tint = white;
    icons.pinIcon.tint = white;
    // The pen and the soft pen start selected.
    icons.toolIcons[toolbarPen].tint = colors.highlightColor;
    icons.penTipIcons[softPenKind].tint = colors.highlightColor;
}

} // namespace

bool loadPackTextures(const std::string& pack, const char* const* names, KitTexture* textures, int count) {
    const bool extracted = extractAssetPack(pack, "", std::string(AssetPack::marker));
    bool loaded = extracted;
    for (int i = 0; i < count; ++i) {
        if (extracted) loaded = loadTexture(textures[i], names[i]) && loaded;
        std::remove(names[i]);
    }
    return loaded;
}

void loadToolbarAssets(sf::RenderWindow& window) {
    const ScreenSize screen = screenSize();
    setupPanels(screen.width, screen.height);
    // The user's extensions and their pinned shortcuts; safe mode reads no list and has none,
    // but its launch notice too must wait below the screen.
    if (!app.settings.safeMode && loadExtensionList() == ExtensionListLoad::FolderFailed)
        reportFatal(extensionsFolder, window);
    app.shortcuts = layoutExtensionShortcuts(app.extensions.entries, app.panels.layout);
    ToolIcons& icons = toolIcons();
    if (app.settings.safeMode)
        loadSafeIcons(icons, window);
    else
        loadAllPacks(icons, window);
    tintIcons(icons, app.panels.colors);
    resetToolbar();
    resetOptionsStrip();
}
