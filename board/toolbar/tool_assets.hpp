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

#include <SFML/Graphics/RenderWindow.hpp>

#include <array>
#include <string>

inline constexpr const char* toolbarPackFile = "Virodi.ToolBar.dll";
inline constexpr const char* openIconFile = "Virodi.Open.dll";
inline constexpr const char* pinIconFile = "Virodi.Tag.dll";
inline constexpr const char* safeIconFile = "Virodi.Safe.dll";
// The board window's icon, which the welcome screen shows too.
inline constexpr const char* programIconFile = "Virodi.Icon.dll";

// Extracts the pack into the working directory and loads the named files of it into the
// textures, deleting each file after loading (also when it failed to load). False when the
// pack could not be extracted or one file did not load. The welcome screen loads its
// pictures and the toolbar icons of its intro the same way.
bool loadPackTextures(const std::string& pack, const char* const* names, KitTexture* textures, int count);

// Once at initialisation: the layout units, the colours and the animation step from the
// screen and the settings, every icon slot in the order of the packs, the selection look
// (pen and soft pen selected) and the resting state of the toolbar and the options strip.
// A pack or an icon that cannot be loaded ends the program through the crash screen with the
// file's name.
void loadToolbarAssets(sf::RenderWindow& window);
