// extensions.hpp: the extension registry: the user's own programs, documents and links, listed
// in "Extensions/Extension.ini" under the working directory.
//
// The toolbar's asset loading reads the list once at initialisation (never in safe mode); the
// extension launcher writes it back whole each time it closes; the launcher and the pinned
// shortcuts beside the toolbar show and open the entries. The file's text rules are plain
// functions, so tests and the fuzzer call them without a window.
#pragma once

#include "board/records/panels.hpp"
#include "board/toolbar/panel_style.hpp"
#include "kit/textures.hpp"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The working directory is the installation folder for the whole run, so the folder is named
// relative to it; icon paths are appended to this text as they stand in the file.
inline constexpr const char* extensionsFolder = "Extensions/";
inline constexpr const char* extensionListPath = "Extensions/Extension.ini";
// One image, loaded directly, for an extension whose own icon does not load.
inline constexpr const char* extensionFallbackIcon = "Virodi.Dll.dll";
// The file is a text file of the system that writes it.
#if defined(_WIN32)
inline constexpr std::string_view extensionLineEnd = "\r\n";
#else
inline constexpr std::string_view extensionLineEnd = "\n";
#endif

// The records of the file's text, in order. A record is NAME, ImgPath, ApplicationPath, IsTag;
// the token "END" as a NAME ends the list, and so does a NAME that is the text's last token. A
// record cut short by the end of the text takes its missing fields empty.
std::vector<ExtensionRecord> parseExtensionList(std::string_view text);
// One record as the file holds it: the fields separated by single spaces, "true" or "false",
// and the line end. A record cut short (no application path, only ever the last) is written as
// far as it goes, so it reads back as it was.
void appendExtensionLine(std::string& text, const ExtensionRecord& record);
// The whole file for the list: one line per entry, no "END" and no column line.
std::string extensionListText(const std::vector<ExtensionEntry>& entries);
// The file made when there is none: "END", then the line that names the columns.
std::string defaultExtensionListText();

// The side of the square that icons are kept within: the largest they are drawn, the details
// pane's sw / 10 or a shortcut's 2B / 3. Smaller pictures keep their own size.
std::int32_t extensionIconSide(const PanelLayout& layout);
// The icon of that index, or nullptr for none.
KitTexture* extensionIcon(ExtensionList& list, std::int32_t icon);

enum class ExtensionListLoad { Read, DefaultCreated, Unreadable, FolderFailed };

// Fills app.extensions from the file and loads each entry's icon, each picture file once, at
// the size that app.panels.layout draws it. Without a file it creates
// the folder and the default file and leaves the list empty (FolderFailed when the folder
// cannot be made: the initialisation cannot go on). A file that exists but cannot be read is
// left as it is, and the list stays empty and is not written back.
ExtensionListLoad loadExtensionList();
// Replaces the file with the list, written whole through a temporary file, so an interrupted
// save leaves the old list. Nothing is written when the list is not writable; a failure is
// silent, as the launcher has no one to tell.
bool saveExtensionList();
