// tool_assets.hpp: the icons of the toolbar, the options strip, the control centre and the
// extension launcher, and loadToolbarAssets, which fixes the panels' layout and colours and
// fills every icon slot once at initialisation.
//
// Icons come out of the asset packs: each pack is extracted into the working directory, its
// files are loaded and deleted again. In safe mode no pack is opened and every slot shows the
// one image "Virodi.Safe.dll". A pack or icon that cannot be loaded is fatal.
#pragma once

#include "board/records/panels.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

inline constexpr const char* toolbarPackFile = "Virodi.ToolBar.dll";
inline constexpr const char* openIconFile = "Virodi.Open.dll";
inline constexpr const char* pinIconFile = "Virodi.Tag.dll";
inline constexpr const char* safeIconFile = "Virodi.Safe.dll";
// The board window's icon, which the welcome screen shows too.
inline constexpr const char* programIconFile = "Virodi.Icon.dll";

// Extracts the pack into the working directory and reads the named files of it into the
// images, deleting each file after reading (also when it failed to read). False when the pack
// could not be extracted or one file did not read. Needs no graphics context.
bool readPackImages(const std::string& pack, const char* const* names, sf::Image* images, int count);
// The same into textures. The welcome screen loads its pictures and the toolbar icons of its
// intro this way.
bool loadPackTextures(const std::string& pack, const char* const* names, KitTexture* textures, int count);

// The icons' pictures as their packs and files hold them, read apart from the graphics and the
// board's state, so that the start-up reads them on a thread of its own while the window opens.
struct ToolIconImages {
    struct Picture {
        // The pack or file it came from, which a failure names.
        const char* source = nullptr;
        sf::Image image;
    };
    // In the order of the icon slots; in safe mode the one picture of every slot.
    std::vector<Picture> images;
    // The pack or file that did not read; the sources after it were not opened.
    const char* failedSource = nullptr;
    // The slots that loadToolIcons has filled from the pictures so far.
    std::size_t loadedSlots = 0;
};
ToolIconImages readToolIconImages(bool safeMode);

// Once at initialisation: the layout units, the colours and the animation step from the
// screen and the settings, the extension shortcuts and the resting state of the toolbar and the
// options strip. A pack or an icon that could not be read ends the program through the crash
// screen with the file's name.
void loadToolbarAssets(sf::RenderWindow& window, const ToolIconImages& read);
// Fills the next `count` icon slots from their pictures (safe mode's one picture fills all of
// them at once), and with the last one gives the icons their colours (pen and soft pen
// selected); true once every slot is filled. The splash calls it between its frames, as the
// icons show only in the main loop. A picture that does not become a texture is fatal.
bool loadToolIcons(sf::RenderWindow& window, ToolIconImages& read, std::size_t count);
// Both, reading the pictures first and filling every slot.
void loadToolbarAssets(sf::RenderWindow& window);
