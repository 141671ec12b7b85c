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

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Where the icons come from, in the order they are opened: each pack with its files in slot
// order, then the two single images (a source without entries).
struct IconSource {
    // The pack to extract, or the image itself when entries is empty. The pointer is copied into
    // each picture's source for failure messages, so it must outlive the pictures, as string
    // literals do.
    const char* file;
    std::vector<const char*> entries;
};

// The order here is a contract with iconSlots: pictures and slots are paired by position alone.
// The sources give 5 + 3 + 2 + 2 + 3 + 1 + 3 + 1 + 1 = 21 pictures, so a new entry needs a slot at
// the same place.
const std::vector<IconSource>& iconSources() {
    static const std::vector<IconSource> sources = {
        {toolbarPackFile, {"pen.png", "erase.png", "move.png", "back.png", "more.png"}},
        {"Virodi.PenCap.dll", {"Soft.png", "Hard.png", "Leaf.png"}},
        {"Virodi.EraseCap.dll", {"EraseRect.png", "EraseLeaf.png"}},
        {"Virodi.Erase.dll", {"templayer.png", "eraseall.png"}},
        {"Virodi.Control.dll", {"exit.png", "child.png", "set.png"}},
        {"Virodi.Min.dll", {"Min.png"}},
        {"Virodi.Move.dll", {"reset.png", "export.png", "annotate.png"}},
        {openIconFile, {}},
        {pinIconFile, {}},
    };
    return sources;
}

// Every slot, in the order of the sources' pictures.
std::vector<KitTexture*> iconSlots(ToolIcons& icons) {
    // Swapping two groups here would put pictures into the wrong slots without an error, because
    // loadToolIcons compares only the two totals.
    std::vector<KitTexture*> slots;
    for (KitTexture& icon : icons.toolIcons)
        slots.push_back(&icon);
    for (KitTexture& icon : icons.penTipIcons)
        slots.push_back(&icon);
    for (KitTexture& icon : icons.eraserShapeIcons)
        slots.push_back(&icon);
    for (KitTexture& icon : icons.eraserActionIcons)
        slots.push_back(&icon);
    for (KitTexture& icon : icons.controlIcons)
        slots.push_back(&icon);
    for (KitTexture* icon : {&icons.minimiseIcon, &icons.moveResetIcon, &icons.moveExportIcon,
                             &icons.moveAnnotateIcon, &icons.openIcon, &icons.pinIcon})
        slots.push_back(icon);
    return slots;
}

// Runs only after the last slot is filled: safe mode copies a whole KitTexture over each slot,
// which would overwrite a tint set earlier.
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
    // Slot 0 holds exit.png, which gets white instead of the theme's tint, as the open and pin
    // icons do below.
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
    // These two assignments must follow the loops, which give the same slots the plain icon tint.
    // The tip needs the highlight as well, because the toolbar draws the pen button with the tip's
    // icon.
    icons.penTipIcons[softPenKind].tint = colors.highlightColor;
}

} // namespace

// Does not stop at the first failure, so that no extracted file stays behind in the working
// directory. With three names of which the second fails to read, loaded goes true, false, false,
// yet all three files are removed. Both arrays must hold count elements.
bool readPackImages(const std::string& pack, const char* const* names, sf::Image* images, int count) {
    const bool extracted = extractAssetPack(pack, "", std::string(AssetPack::marker));
    bool loaded = extracted;
    for (int i = 0; i < count; ++i) {
        // The load stands left of &&, so a file is still read after an earlier one has failed.
        if (extracted) loaded = images[i].loadFromFile(names[i]) && loaded;
        // Runs after a failed extraction too, which may have left some of the files; the result is
        // ignored, so a file that was never written does no harm.
        std::remove(names[i]);
    }
    return loaded;
}

// All images are read before the first texture is made, so a pack that fails leaves the textures
// untouched. A failure while making textures leaves the earlier ones filled.
bool loadPackTextures(const std::string& pack, const char* const* names, KitTexture* textures, int count) {
    std::vector<sf::Image> images(static_cast<std::size_t>(count));
    if (!readPackImages(pack, names, images.data(), count)) return false;
    for (int i = 0; i < count; ++i)
        if (!loadTextureImage(textures[i], images[static_cast<std::size_t>(i)])) return false;
    return true;
}

ToolIconImages readToolIconImages(bool safeMode) {
    ToolIconImages read;
    if (safeMode) {
        read.images.push_back({safeIconFile, {}});
        // The picture is pushed before it is read, so on failure the list still holds an empty
        // image; failedSource is what tells the caller.
        if (!read.images.back().image.loadFromFile(safeIconFile)) read.failedSource = safeIconFile;
        return read;
    }
    std::vector<sf::Image> images;
    for (const IconSource& source : iconSources()) {
        const int count = source.entries.empty() ? 1 : static_cast<int>(source.entries.size());
        // Starts each source with fresh images, since those of the previous source have been moved
        // from.
        images.assign(static_cast<std::size_t>(count), sf::Image());
        const bool loaded = source.entries.empty()
                                ? images.front().loadFromFile(source.file)
                                : readPackImages(source.file, source.entries.data(), images.data(), count);
        // The packs after a failure stay unopened, as the fatal error ends the start.
        if (!loaded) {
            read.failedSource = source.file;
            return read;
        }
        // One picture per image, each with its pack's name, so that an index into read.images is
        // also the index of the slot. A source that failed adds none.
        for (sf::Image& image : images)
            read.images.push_back({source.file, std::move(image)});
    }
    return read;
}

void loadToolbarAssets(sf::RenderWindow& window, const ToolIconImages& read) {
    const ScreenSize screen = screenSize();
    // Must come first: the shortcuts' layout and resetToolbar below compute from
    // app.panels.layout.
    setupPanels(screen.width, screen.height);
    // The user's extensions and their pinned shortcuts; safe mode reads no list and has none,
    // but its launch notice too must wait below the screen.
    if (!app.settings.safeMode && loadExtensionList() == ExtensionListLoad::FolderFailed)
        reportFatal(extensionsFolder, window);
    app.shortcuts = layoutExtensionShortcuts(app.extensions.entries, app.panels.layout);
    // A failed read is only recorded by readToolIconImages, which has no window; here it is
    // reported, before any slot is filled.
    if (read.failedSource) reportFatal(read.failedSource, window);
    resetToolbar();
    resetOptionsStrip();
}

// Continues where the last call stopped. With 21 slots and a count of 4 the calls end at slots 4,
// 8, 12, 16, 20 and 21, and the sixth returns true. A count of 0 makes no progress.
bool loadToolIcons(sf::RenderWindow& window, ToolIconImages& read, std::size_t count) {
    ToolIcons& icons = toolIcons();
    const std::vector<KitTexture*> slots = iconSlots(icons);
    // A call after the end changes nothing, so it cannot reset tints that tool changes have set
    // since.
    if (read.loadedSlots >= slots.size()) return true;
    if (app.settings.safeMode) {
        KitTexture safe;
        if (read.images.empty() || !loadTextureImage(safe, read.images.front().image))
            reportFatal(safeIconFile, window);
        for (KitTexture* slot : slots)
            *slot = safe;
        read.loadedSlots = slots.size();
    } else {
        if (read.images.size() != slots.size()) reportFatal(toolbarPackFile, window);
        const std::size_t end = std::min(slots.size(), read.loadedSlots + count);
        // The loop variable is a reference to read.loadedSlots, so the progress is kept for the
        // next call without a separate store.
        for (std::size_t& i = read.loadedSlots; i < end; ++i)
            if (!loadTextureImage(*slots[i], read.images[i].image))
                reportFatal(read.images[i].source, window);
    }
    if (read.loadedSlots < slots.size()) return false;
    tintIcons(icons, app.panels.colors);
    return true;
}

void loadToolbarAssets(sf::RenderWindow& window) {
    ToolIconImages read = readToolIconImages(app.settings.safeMode);
    loadToolbarAssets(window, read);
    // The picture count equals the slot count in normal mode, so one call fills everything; in
    // safe mode it is 1, but that branch ignores it.
    loadToolIcons(window, read, read.images.size());
}
