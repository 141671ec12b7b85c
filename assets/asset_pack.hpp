// asset_pack.hpp: the reader of asset packs, the container of the programs' pictures.
// Called by the board's toolbar and welcome screen, the update installer and the settings program.
#pragma once

#include <string>

// Writes every entry of the pack as a file of its own under outputDir (empty: the working
// directory). True when the pack was read to its end with every entry complete.
bool extractAssetPack(const std::string& packPath, const std::string& outputDir, const std::string& marker);
