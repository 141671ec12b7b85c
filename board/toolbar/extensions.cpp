// extensions.cpp: reading and writing "Extensions/Extension.ini", and the entries' icons.
//
// Called by the toolbar's asset loading (the reader) and by the extension launcher (the writer).
#include "board/toolbar/extensions.hpp"

#include "board/records/app_state.hpp"
#include "platform/platform.hpp"

#include "kit/image_effects.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

namespace {

// Compared character by character because std::isspace is undefined for negative values, which the
// bytes of non-ASCII names can have where char is signed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads white-space separated tokens as a text stream does.
struct TokenReader {
    // The tokens are views into this text, so it must outlive them.
    std::string_view text;
    std::size_t at = 0;

    void skipBlanks() {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    }
    // Skips blanks first, so a final line break does not pass for more content. The position
    // moves, but the following next() returns the same token either way.
    bool atEnd() {
        skipBlanks();
        return at == text.size();
    }
    // The next token, or empty at the end of the text.
    std::string_view next() {
        skipBlanks();
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at]))
            ++at;
        return text.substr(start, at - start);
    }
};

// Loads each picture file once: the same file, however it is named, gives the same icon.
struct IconLoader {
    // The list that receives the pictures. Entries refer to them by index, so pictures already
    // loaded must not be removed or reordered.
    ExtensionList& list;
    std::int32_t side = 0;
    // By the file's name made plain; -1 for a file that did not load.
    std::unordered_map<std::string, std::int32_t> loaded;

    std::int32_t load(const std::string& path) {
        // Paths are compared by spelling alone, without touching the disk: "Extensions/a/../x.png"
        // and "Extensions/x.png" share one key.
        const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
        if (const auto found = loaded.find(key); found != loaded.end()) return found->second;
        std::int32_t index = static_cast<std::int32_t>(list.icons.size());
        // The picture is loaded in its place at the end of the list and taken off again on
        // failure, so earlier indices stay right.
        list.icons.emplace_back();
        if (!loadTextureWithin(list.icons.back(), path, side)) {
            list.icons.pop_back();
            index = -1;
        }
        // Failures are remembered too, so a broken picture that many entries name is tried once.
        loaded.emplace(key, index);
        return index;
    }
};

} // namespace

std::int32_t extensionIconSide(const PanelLayout& layout) {
    return std::max(layout.screenWidth / 10, 2 * layout.button / 3);
}

// The pointer refers into the list and ends with it: loadExtensionList clears the icons.
KitTexture* extensionIcon(ExtensionList& list, std::int32_t icon) {
    if (icon < 0 || icon >= static_cast<std::int32_t>(list.icons.size())) return nullptr;
    return &list.icons[static_cast<std::size_t>(icon)];
}

// -------------------------------------------------------------------------------------------------
// The file's text

std::vector<ExtensionRecord> parseExtensionList(std::string_view text) {
    std::vector<ExtensionRecord> records;
    TokenReader reader{text};
    while (true) {
        // Line breaks mean nothing more than blanks here: a record is simply the next four tokens,
        // so no field can contain a space. "Calc c.png calc.exe true Note n.png" gives a pinned
        // Calc and a Note with an empty path, unpinned.
        const std::string_view name = reader.next();
        if (name.empty() || name == "END" || reader.atEnd()) break;
        ExtensionRecord record;
        record.name = name;
        record.imagePath = reader.next();
        record.applicationPath = reader.next();
        // Exactly "true" pins; "True", other words and a missing field all leave the entry
        // unpinned.
        record.pinned = reader.next() == "true";
        records.push_back(std::move(record));
    }
    return records;
}

void appendExtensionLine(std::string& text, const ExtensionRecord& record) {
    text += record.name;
    text += ' ';
    text += record.imagePath;
    // Writing the flag without a path would shift the fields: "Note n.png false" would read back
    // with "false" as the application path.
    if (!record.applicationPath.empty()) {
        text += ' ';
        text += record.applicationPath;
        text += record.pinned ? " true" : " false";
    }
    text += extensionLineEnd;
}

// Only parsed entries are written, so text that stood after an "END" is gone after the first save.
// An empty list gives an empty text, which reads back as an empty list.
std::string extensionListText(const std::vector<ExtensionEntry>& entries) {
    std::string text;
    for (const ExtensionEntry& entry : entries)
        appendExtensionLine(text, entry.record);
    return text;
}

// "END" has to come first, or the column line would be read as an extension called NAME.
std::string defaultExtensionListText() {
    std::string text = "END";
    text += extensionLineEnd;
    text += "NAME ImgPath ApplicationPath IsTag";
    text += extensionLineEnd;
    return text;
}

// -------------------------------------------------------------------------------------------------
// Reading and writing the file

ExtensionListLoad loadExtensionList() {
    ExtensionList& list = app.extensions;
    list.entries.clear();
    list.icons.clear();
    // Stays false on the early returns for an unreadable file or a missing folder, which makes
    // saveExtensionList refuse to overwrite anything.
    list.writable = false;

    std::ifstream file(extensionListPath, std::ios::binary);
    if (!file.is_open()) {
        std::error_code error;
        // Kept as it is: a list the board cannot read now is still the user's list.
        if (std::filesystem::exists(extensionListPath, error) || error) return ExtensionListLoad::Unreadable;
        std::filesystem::create_directories(extensionsFolder, error);
        // An error is accepted when the folder is there all the same.
        if (error && !std::filesystem::is_directory(extensionsFolder, error))
            return ExtensionListLoad::FolderFailed;
        replaceFileAtomically(extensionListPath, defaultExtensionListText());
        list.writable = true;
        return ExtensionListLoad::DefaultCreated;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    IconLoader icons{list, extensionIconSide(app.panels.layout), {}};
    for (ExtensionRecord& record : parseExtensionList(text)) {
        ExtensionEntry& entry = list.entries.emplace_back();
        entry.record = std::move(record);
        // An entry that names no picture does not get the fallback icon; that is kept for pictures
        // that failed to load.
        if (entry.record.imagePath.empty()) continue;
        entry.icon = icons.load(extensionsFolder + entry.record.imagePath);
        // Goes through the same loader, so the fallback is loaded at most once. If it fails too,
        // the index stays -1 and extensionIcon returns nullptr.
        if (entry.icon < 0) entry.icon = icons.load(extensionFallbackIcon);
    }
    list.writable = true;
    return ExtensionListLoad::Read;
}

bool saveExtensionList() {
    if (!app.extensions.writable) return false;
    return replaceFileAtomically(extensionListPath, extensionListText(app.extensions.entries));
}
