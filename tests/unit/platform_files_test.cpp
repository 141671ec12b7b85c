// platform_files_test.cpp: new files written whole and never over an existing one, with the
// reason when they cannot be, and the user's documents folder.
#include "platform/platform.hpp"

#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include "tests/support/programs.hpp"

#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Exercises writeNewFile and documentsFolder on the real file system, with everything they touch
// kept in scratch folders where that is possible. The write tests check the returned NewFileResult
// first, then the bytes on disk and the folder's listing, so a stray or half-written file fails
// them even when the result is right. The folder tests point HOME and XDG_CONFIG_HOME at a scratch
// home before the call and put both back afterwards. Links, permission bits and environment
// variables are tested outside Windows only; there the system's own documents folder is merely
// checked to exist.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(WriteNewFile, WritesTheWholeFileAndNeverReplacesOne) {
    ScratchFolder folder("write-new-file");
    const fs::path file = folder.path / "TivSlate 2026-12-21 01-40-00.pdf";
    // 1 << 20 is 1,048,576 bytes, so a write that stopped partway would show in the comparison of
    // the contents.
    EXPECT_EQ(writeNewFile(file, std::string(1 << 20, 'x')), NewFileResult::Written);
    EXPECT_EQ(readFile(file), std::string(1 << 20, 'x'));

    // A second write under the same name leaves the first file as it was, and nothing beside it.
    EXPECT_EQ(writeNewFile(file, "second"), NewFileResult::NameTaken);
    EXPECT_EQ(readFile(file), std::string(1 << 20, 'x'));
    EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{file.filename().string()});

    // Empty contents are a valid file: the result is Written and a file of length 0 exists, not a
    // refusal.
    EXPECT_EQ(writeNewFile(folder.path / "empty.pdf", ""), NewFileResult::Written);
    EXPECT_EQ(fs::file_size(folder.path / "empty.pdf"), 0u);

    // A folder under the name is not replaced either.
    fs::create_directory(folder.path / "taken");
    // Any result but Written will do here; which reason a folder under the name gives is left
    // open.
    EXPECT_NE(writeNewFile(folder.path / "taken", "x"), NewFileResult::Written);
    EXPECT_TRUE(fs::is_directory(folder.path / "taken"));

    // A missing parent folder has a result of its own and is not created on the way.
    EXPECT_EQ(writeNewFile(folder.path / "missing" / "a.pdf", "x"), NewFileResult::NoFolder);
    EXPECT_FALSE(fs::exists(folder.path / "missing"));
    // The three entries are the first file, empty.pdf and the folder "taken"; the refused writes
    // added none.
    EXPECT_EQ(folderEntries(folder.path).size(), 3u);
}

#ifndef _WIN32
TEST(WriteNewFile, APlantedLinkIsNeitherFollowedNorReplaced) {
    ScratchFolder folder("write-new-file-link");
    writeFile(folder.path / "elsewhere", "kept");
    // The link's target exists and has known contents, so a write through the link would change
    // "kept".
    fs::create_symlink(folder.path / "elsewhere", folder.path / "a.pdf");
    EXPECT_EQ(writeNewFile(folder.path / "a.pdf", "x"), NewFileResult::NameTaken);
    EXPECT_EQ(readFile(folder.path / "elsewhere"), "kept");
    EXPECT_TRUE(fs::is_symlink(folder.path / "a.pdf"));
    EXPECT_EQ(folderEntries(folder.path).size(), 2u);
}

TEST(WriteNewFile, AReadOnlyFolderIsRefusedWithNothingLeft) {
    ScratchFolder folder("write-new-file-read-only");
    // Without a write bit the folder can still be listed and searched, but no new name can be made
    // in it.
    fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const fs::path file = folder.path / "a.pdf";
    // Permission bits do not hold back a privileged user, so the write goes through
    // runUnprivileged. The callable hands back an int, hence the casts here and in the comparison.
    const int result = runUnprivileged([&] { return static_cast<int>(writeNewFile(file, "x")); });
    // The owner's rights return before the checks, so the folder is writable again even when one
    // of them fails.
    fs::permissions(folder.path, fs::perms::owner_all);
    EXPECT_EQ(result, static_cast<int>(NewFileResult::AccessDenied));
    EXPECT_TRUE(folderEntries(folder.path).empty());
}

namespace {

// Sets an environment variable for the scope, or removes it, and puts the old value back.
struct ScopedVariable {
    std::string name;
    // No value means that the variable was not set at all, which is not the same as set to an
    // empty string; the destructor needs the difference.
    std::optional<std::string> previous;

    ScopedVariable(std::string variable, const std::optional<std::string>& value)
        : name(std::move(variable)) {
        // The old value is copied into a string before the change, since a later setenv or
        // unsetenv may invalidate the pointer that getenv gave.
        if (const char* old = std::getenv(name.c_str())) previous = old;
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ~ScopedVariable() {
        if (previous)
            setenv(name.c_str(), previous->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // A copy would put the old value back a second time, possibly over a change made in between.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
};

} // namespace

TEST(DocumentsFolder, TheUserFoldersThenDocumentsThenTheHomeFolder) {
    struct Case {
        const char* name;
        // The lines of ~/.config/user-dirs.dirs, or none for no file.
        std::optional<std::string> userDirs;
        // Created under the scratch home before the call. In the first case both Dokumente and
        // Documents exist, so the result shows that the user folder comes before the fallback.
        std::vector<std::string> folders;
        // Relative to the home folder; "" is the home folder itself.
        std::string expected;
    };
    const std::string absolute = "/absolute-documents";
    // The refused values name folders that do exist, Documents2 and Open, so getting the home
    // folder shows that the value was rejected and not merely missing on disk.
    const Case cases[] = {
        {"the user folder under $HOME",
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         {"Dokumente", "Documents"},
         "Dokumente"},
        {"indented, after comments",
         "# written by xdg-user-dirs-update\n  XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
         {"Papers"},
         "Papers"},
        {"quotes and backslashes escaped",
         "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\\\"\n",
         {"My \"Docs\\"},
         "My \"Docs\\"},
        {"a user folder that does not exist",
         "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n",
         {"Documents"},
         "Documents"},
        {"$HOME alone: the home folder", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", {"Documents"}, ""},
        {"a value that is not a path", "XDG_DOCUMENTS_DIR=\"Documents2\"\n", {"Documents2"}, ""},
        {"an unclosed value", "XDG_DOCUMENTS_DIR=\"$HOME/Open\n", {"Open"}, ""},
        {"no user folders file", std::nullopt, {"Documents"}, "Documents"},
        {"nothing at all", std::nullopt, {}, ""},
        {"an absolute user folder",
         "XDG_DOCUMENTS_DIR=\"" + absolute + "\"\n",
         {"absolute-documents"},
         "absolute-documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder home("documents-folder");
        for (const std::string& folder : c.folders)
            fs::create_directories(home.path / folder);
        // The empty string only gives the search below something to work on; whether a file is
        // written still depends on the optional itself.
        std::string userDirs = c.userDirs.value_or("");
        // The absolute case names a folder inside the scratch home.
        if (const std::size_t at = userDirs.find(absolute); at != std::string::npos)
            userDirs.replace(at, absolute.size(), (home.path / "absolute-documents").string());
        if (c.userDirs) writeFile(home.path / ".config" / "user-dirs.dirs", userDirs);
        const ScopedVariable homeVariable("HOME", home.path.string());
        // Removed so that a value from the tester's own session cannot lead the lookup away from
        // .config in the scratch home.
        const ScopedVariable configVariable("XDG_CONFIG_HOME", std::nullopt);
        // The home folder is compared by itself because joining a path with "" adds a trailing
        // separator, and the two paths would then be unequal.
        EXPECT_EQ(documentsFolder(), c.expected.empty() ? home.path : home.path / c.expected);
    }
}

TEST(DocumentsFolder, XdgConfigHomeHoldsTheUserFolders) {
    ScratchFolder home("documents-folder-config");
    fs::create_directories(home.path / "Documents");
    // Mine is named only by the file under settings, so getting it shows that XDG_CONFIG_HOME was
    // followed. It has to exist, as a missing user folder is passed over.
    fs::create_directories(home.path / "Mine");
    writeFile(home.path / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    writeFile(home.path / "settings" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Mine\"\n");
    const ScopedVariable homeVariable("HOME", home.path.string());
    {
        const ScopedVariable configVariable("XDG_CONFIG_HOME", (home.path / "settings").string());
        EXPECT_EQ(documentsFolder(), home.path / "Mine");
    }
    {
        // A relative value is no configuration folder.
        const ScopedVariable configVariable("XDG_CONFIG_HOME", "settings");
        EXPECT_EQ(documentsFolder(), home.path / "Documents");
    }
}
#else
TEST(DocumentsFolder, IsTheDocumentsKnownFolder) {
    const fs::path documents = documentsFolder();
    // Stops here on an empty path, which would make the folder check below fail with nothing
    // useful to print.
    ASSERT_FALSE(documents.empty());
    EXPECT_TRUE(fs::is_directory(documents)) << documents.string();
}
#endif
