// stage_data_test.cpp: the data files that the build puts into the stage folder.
// Every pack entry and single image that the programs load must be there, load as an image of
// the size it is drawn from, and (for tinted icons) be white on transparent; the spectrum, the
// start sound and the repair archive must have the form their readers expect.
#include "assets/asset_pack.hpp"
#include "kit/sfml_compat.hpp"
#include "platform/platform.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path stageDir = TIVSLATE_STAGE_DIR;
const std::string packMarker = "IEIWWOYYBDDP:";

struct PackSpec {
    const char* file;
    std::vector<std::string> entries;
    unsigned side;
    bool tinted;
};

// The entries each program looks up by name, in the order it loads them.
const std::vector<PackSpec> packs = {
    {"Virodi.ToolBar.dll", {"pen.png", "erase.png", "move.png", "back.png", "more.png"}, 512, true},
    {"Virodi.PenCap.dll", {"Soft.png", "Hard.png", "Leaf.png"}, 512, true},
    {"Virodi.EraseCap.dll", {"EraseRect.png", "EraseLeaf.png"}, 512, true},
    {"Virodi.Erase.dll", {"templayer.png", "eraseall.png"}, 512, true},
    {"Virodi.Control.dll", {"exit.png", "child.png", "set.png"}, 512, true},
    {"Virodi.Min.dll", {"Min.png"}, 512, true},
    {"Virodi.Move.dll", {"reset.png", "export.png", "annotate.png"}, 512, true},
    {"Virodi.Starter.dll", {"start1.png", "start2.png", "start3.png"}, 256, false},
    {"Virodi.Set.TitleIcon.dll", {"Show.png", "Write.png", "Animation.png", "Start.png"}, 512, true},
    {"Virodi.Set.OptionIcon.dll",
     {"MainColor.png", "Msg.png", "White.png", "AA.png", "FixLine.png", "Save.png", "Animation.png",
      "AnimationModel.png", "Restore.png", "SafeStart.png", "DebugStart.png"},
     512,
     true},
    {"Virodi.Set.BarIcon.dll", {"Set.png", "Info.png"}, 512, true},
    {"Virodi.Set.InformationIcon.dll", {"User.png", "Ver.png", "Check.png", "Thank.png"}, 512, true},
};

struct ImageSpec {
    const char* file;
    unsigned side;
    bool tinted;
};

const std::vector<ImageSpec> singleImages = {
    {"Virodi.Icon.dll", 512, false}, {"Virodi.Ico.dll", 128, false},   {"Virodi.Set.Icon.dll", 512, false},
    {"Virodi.Open.dll", 512, true},  {"Virodi.Tag.dll", 512, true},    {"Virodi.Dll.dll", 512, true},
    {"Virodi.Safe.dll", 512, true},  {"Virodi.Color.dll", 512, false},
};

const std::vector<std::string> programs = {"TivSlate" TIVSLATE_PROGRAM_SUFFIX,
                                           "TivSlateSet" TIVSLATE_PROGRAM_SUFFIX,
                                           "TivSlateFix" TIVSLATE_PROGRAM_SUFFIX};

// Every file of the installation apart from the programs and the repair archive itself.
std::vector<std::string> dataFiles() {
    std::vector<std::string> files = {"Fonter.dll", "Start.wav"};
    for (const PackSpec& pack : packs)
        files.emplace_back(pack.file);
    for (const ImageSpec& image : singleImages)
        files.emplace_back(image.file);
    return files;
}

std::uint32_t le(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A folder of its own for one test, removed afterwards.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        path = fs::temp_directory_path() / ("stage_data_test_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() { fs::remove_all(path); }
};

// A tinted icon is white on transparent: the programs multiply it by their tint colour, so any
// other colour would shift the tint. Edges may be partly transparent, but stay white.
void expectWhiteOnTransparent(const sf::Image& image, const std::string& what) {
    const sf::Vector2u size = image.getSize();
    unsigned opaque = 0, offWhite = 0;
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x) {
            const sf::Color c = pixelAt(image, x, y);
            if (c.a == 255) ++opaque;
            if (c.a > 0 && std::min({c.r, c.g, c.b}) < 240) ++offWhite;
        }
    EXPECT_EQ(offWhite, 0u) << what << " has coloured pixels";
    // Something must be drawn, and it must be a shape, not a filled square.
    EXPECT_GT(opaque, size.x * size.y / 50) << what << " is nearly empty";
    EXPECT_LT(opaque, size.x * size.y * 3 / 4) << what << " is nearly a full square";
    EXPECT_EQ(pixelAt(image, 0, 0).a, 0) << what << " has no transparent corner";
}

void expectImage(const fs::path& path, unsigned side, bool tinted) {
    sf::Image image;
    ASSERT_TRUE(image.loadFromFile(path.string())) << path;
    EXPECT_EQ(image.getSize(), sf::Vector2u(side, side)) << path;
    if (tinted) {
        expectWhiteOnTransparent(image, path.filename().string());
    }
}

struct ZipEntry {
    std::uint32_t size = 0;
    std::uint32_t madeBy = 0;
    std::uint32_t mode = 0;
};

// A zip archive's central directory read by hand, independently of the tool that wrote it;
// empty, with a failure, when it cannot be read.
std::map<std::string, ZipEntry> zipEntries(const std::string& zip) {
    std::map<std::string, ZipEntry> entries;
    const std::size_t end = zip.size() < 22 ? std::string::npos : zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) {
        ADD_FAILURE() << "no end of central directory";
        return entries;
    }
    const std::uint32_t count = le(zip, end + 10, 2);
    std::size_t at = le(zip, end + 16, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || zip.substr(at, 4) != std::string("PK\x01\x02", 4)) {
            ADD_FAILURE() << "central directory entry " << i << " is broken";
            return {};
        }
        const std::uint32_t nameLength = le(zip, at + 28, 2), extraLength = le(zip, at + 30, 2),
                            commentLength = le(zip, at + 32, 2);
        const std::string name = zip.substr(at + 46, nameLength);
        entries[name] = {le(zip, at + 24, 4), le(zip, at + 4, 2) >> 8, le(zip, at + 38, 4) >> 16};
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

} // namespace

TEST(StageData, StageFolderHoldsTheProgramsAndEveryDataFile) {
    std::vector<std::string> expected = dataFiles();
    expected.insert(expected.end(), programs.begin(), programs.end());
    expected.emplace_back("Repair.dll");
    for (const std::string& name : expected) {
        EXPECT_TRUE(fs::is_regular_file(stageDir / name)) << name;
        EXPECT_GT(fs::file_size(stageDir / name), 0u) << name;
    }
    // The default installation carries no update.
    EXPECT_FALSE(fs::exists(stageDir / "Update.dll"));
}

TEST(StageData, NoProgramHoldsThePackTerminatorSoAnUpdateCanCarryIt) {
    for (const std::string& name : programs) {
        const std::string program = readFile(stageDir / name);
        ASSERT_FALSE(program.empty()) << name;
        EXPECT_EQ((program + '\n').find(assetPackTerminator()), std::string::npos) << name;
    }
}

TEST(StageData, EveryPackEntryExtractsAndLoadsAtItsSize) {
    for (const PackSpec& pack : packs) {
        SCOPED_TRACE(pack.file);
        ScratchDir scratch;
        ASSERT_TRUE(extractAssetPack((stageDir / pack.file).string(), scratch.path.string(), packMarker));
        std::set<std::string> extracted;
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path))
            extracted.insert(entry.path().filename().string());
        EXPECT_EQ(extracted, std::set<std::string>(pack.entries.begin(), pack.entries.end()));
        for (const std::string& entry : pack.entries)
            expectImage(scratch.path / entry, pack.side, pack.tinted);
    }
}

TEST(StageData, SingleImagesLoadAtTheirSize) {
    for (const ImageSpec& image : singleImages)
        expectImage(stageDir / image.file, image.side, image.tinted);
}

// The program icons are pictures of their own, not tinted shapes: most of them is coloured.
TEST(StageData, ProgramIconsAreInColour) {
    for (const char* file : {"Virodi.Icon.dll", "Virodi.Ico.dll", "Virodi.Set.Icon.dll"}) {
        sf::Image icon;
        ASSERT_TRUE(icon.loadFromFile((stageDir / file).string())) << file;
        const sf::Vector2u size = icon.getSize();
        unsigned coloured = 0;
        for (unsigned y = 0; y < size.y; ++y)
            for (unsigned x = 0; x < size.x; ++x) {
                const sf::Color c = pixelAt(icon, x, y);
                if (c.a == 255 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 40) ++coloured;
            }
        EXPECT_GT(coloured, size.x * size.y / 2) << file;
    }
}

// The picker maps the pointer to texel (floor((x - mx) / s * 512), floor((y - my) / s * 512)) and
// darkens the pixel with its slider, so the picture must hold the hues across and the
// saturations down, fully opaque.
TEST(StageData, SpectrumHasHueAcrossAndFadesToWhiteDown) {
    sf::Image spectrum;
    ASSERT_TRUE(spectrum.loadFromFile((stageDir / "Virodi.Color.dll").string()));
    ASSERT_EQ(spectrum.getSize(), sf::Vector2u(512, 512));

    const auto hueOf = [](sf::Color c) {
        const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
        const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
        if (hi == lo) return 0.0;
        double h = hi == r   ? std::fmod((g - b) / (hi - lo), 6.0)
                   : hi == g ? (b - r) / (hi - lo) + 2.0
                             : (r - g) / (hi - lo) + 4.0;
        if (h < 0) h += 6.0;
        return h * 60.0;
    };

    // Top row: fully saturated, hue rising steadily from red through the whole circle.
    double previous = -1.0;
    for (unsigned x = 0; x < 512; ++x) {
        const sf::Color c = pixelAt(spectrum, x, 0);
        ASSERT_EQ(std::max({c.r, c.g, c.b}), 255) << x;
        ASSERT_EQ(std::min({c.r, c.g, c.b}), 0) << x;
        const double hue = hueOf(c);
        ASSERT_GE(hue, previous) << x;
        EXPECT_NEAR(hue, x * 360.0 / 512.0, 1.5) << x;
        previous = hue;
    }
    const struct {
        unsigned x;
        sf::Color colour;
    } landmarks[] = {{0, sf::Color(255, 0, 0)}, {128, sf::Color(128, 255, 0)}, {256, sf::Color(0, 255, 255)}};
    for (const auto& mark : landmarks)
        EXPECT_EQ(pixelAt(spectrum, mark.x, 0), mark.colour) << mark.x;

    // Down each column the hue stays and the colour fades to white in the bottom row.
    for (unsigned x = 0; x < 512; x += 37) {
        int previousLow = -1;
        for (unsigned y = 0; y < 512; ++y) {
            const sf::Color c = pixelAt(spectrum, x, y);
            ASSERT_EQ(c.a, 255);
            ASSERT_EQ(std::max({c.r, c.g, c.b}), 255) << x << "," << y;
            ASSERT_GE(std::min({c.r, c.g, c.b}), previousLow) << x << "," << y;
            previousLow = std::min({c.r, c.g, c.b});
            if (y < 400) {
                EXPECT_NEAR(hueOf(c), hueOf(pixelAt(spectrum, x, 0)), 2.0) << x << "," << y;
            }
        }
        EXPECT_EQ(pixelAt(spectrum, x, 511), sf::Color::White) << x;
    }
}

TEST(StageData, StartSoundIsPcmWave) {
    const std::string wav = readFile(stageDir / "Start.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_EQ(wav.substr(12, 4), "fmt ");
    EXPECT_EQ(le(wav, 16, 4), 16u);
    EXPECT_EQ(le(wav, 20, 2), 1u); // PCM
    const std::uint32_t channels = le(wav, 22, 2), rate = le(wav, 24, 4), bits = le(wav, 34, 2);
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(bits, 16u);
    EXPECT_EQ(le(wav, 28, 4), rate * channels * bits / 8);
    EXPECT_EQ(le(wav, 32, 2), channels * bits / 8);
    EXPECT_EQ(wav.substr(36, 4), "data");
    const std::uint32_t dataBytes = le(wav, 40, 4);
    ASSERT_EQ(dataBytes, wav.size() - 44);

    const double seconds = static_cast<double>(dataBytes) / (rate * 2);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 2.0);
    int peak = 0;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
        peak = std::max(peak, std::abs(static_cast<std::int16_t>(le(wav, at, 2))));
    EXPECT_GT(peak, 32767 / 3) << "too quiet to hear";
    EXPECT_LT(peak, 32767) << "clipped";
    // It starts from silence and ends in it, without a click.
    EXPECT_LT(std::abs(static_cast<std::int16_t>(le(wav, 44, 2))), 100);
    EXPECT_LT(std::abs(static_cast<std::int16_t>(le(wav, wav.size() - 2, 2))), 100);
}

TEST(StageData, RepairArchiveHoldsTheProgramsAndDataFilesButNotItself) {
    auto entries = zipEntries(readFile(stageDir / "Repair.dll"));
    ASSERT_FALSE(entries.empty());

    std::vector<std::string> expected = dataFiles();
    expected.insert(expected.end(), programs.begin(), programs.end());
    EXPECT_EQ(entries.size(), expected.size());
    EXPECT_EQ(entries.count("Repair.dll"), 0u);
    for (const std::string& name : expected) {
        ASSERT_EQ(entries.count(name), 1u) << name;
        // Same size as the staged file: the archive is rebuilt whenever a file changes.
        EXPECT_EQ(entries[name].size, fs::file_size(stageDir / name)) << name;
    }
    for (const std::string& program : programs) {
        EXPECT_EQ(entries[program].madeBy, 3u) << program << " has no Unix attributes";
        EXPECT_NE(entries[program].mode & 0100, 0u) << program << " lost its executable bit";
    }
    EXPECT_EQ(entries["Fonter.dll"].mode & 0111, 0u);
}

#ifdef _WIN32
namespace {

// What a Windows program's headers say: the DLLs that it imports (those loaded at its start and
// those loaded on first use) and the names of its sections. `valid` is false for a file that is
// no 64-bit program.
struct ProgramImage {
    bool valid = false;
    std::vector<std::string> dlls;
    std::vector<std::string> sections;
    std::uint32_t symbols = 0;
};

ProgramImage readProgramImage(const std::string& file) {
    ProgramImage image;
    const auto at = [&file](std::size_t offset, int count) {
        return offset + static_cast<std::size_t>(count) <= file.size() ? le(file, offset, count) : 0u;
    };
    const auto text = [&file](std::size_t offset, std::size_t limit) {
        if (offset >= file.size()) return std::string();
        const std::string rest = file.substr(offset, limit);
        return rest.substr(0, rest.find('\0'));
    };
    if (file.size() < 0x40 || file.compare(0, 2, "MZ") != 0) return image;
    const std::size_t header = at(0x3C, 4);
    if (file.compare(header, 4, std::string("PE\0\0", 4)) != 0) return image;
    const std::size_t sectionCount = at(header + 6, 2);
    const std::size_t symbolTable = at(header + 12, 4);
    image.symbols = at(header + 16, 4);
    const std::size_t optional = header + 24;
    if (at(optional, 2) != 0x20B) return image;
    const std::size_t sectionTable = optional + at(header + 20, 2);
    // Long section names (the debugging sections') live in the string table after the symbols.
    const std::size_t strings = symbolTable + 18 * static_cast<std::size_t>(image.symbols);
    // Where an address of the loaded program lies in the file; past the end for an address whose
    // bytes the file does not hold (a section of zeros, or one that a symbols file left out).
    const auto fileOffset = [&](std::uint32_t address) -> std::size_t {
        for (std::size_t i = 0; i < sectionCount; ++i) {
            const std::size_t section = sectionTable + 40 * i;
            const std::uint32_t start = at(section + 12, 4);
            const std::uint32_t stored = at(section + 20, 4);
            if (stored != 0 && address >= start && address - start < at(section + 16, 4))
                return stored + (address - start);
        }
        return file.size();
    };
    for (std::size_t i = 0; i < sectionCount; ++i) {
        std::string name = text(sectionTable + 40 * i, 8);
        if (name.size() > 1 && name[0] == '/') name = text(strings + std::stoul(name.substr(1)), 256);
        image.sections.push_back(name);
    }
    // The import directory (entry 1, 20-byte records) and the delay-load one (entry 13, 32-byte
    // records), each ending in a record without a name.
    const struct {
        int entry;
        std::size_t recordSize;
        std::size_t nameOffset;
    } directories[] = {{1, 20, 12}, {13, 32, 4}};
    for (const auto& directory : directories) {
        const std::uint32_t address = at(optional + 112 + 8 * static_cast<std::size_t>(directory.entry), 4);
        if (address == 0) continue;
        for (std::size_t record = fileOffset(address); record < file.size(); record += directory.recordSize) {
            const std::uint32_t name = at(record + directory.nameOffset, 4);
            if (name == 0) break;
            image.dlls.push_back(text(fileOffset(name), 256));
        }
    }
    image.valid = true;
    return image;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

// The zip must run on a Windows with nothing else installed: its programs import only DLLs of
// Windows itself (zlib1.dll, which only wine brings along, is the fault this catches), and they
// carry no debugging information, which the symbols' own archive holds. The programs in the
// repair archive are the same files.
TEST(StageData, WindowsProgramsNeedOnlyWindowsAndCarryNoDebuggingInformation) {
    const std::set<std::string> windowsDlls = {"advapi32.dll", "dwmapi.dll",  "gdi32.dll",  "imm32.dll",
                                               "kernel32.dll", "msvcrt.dll",  "ole32.dll",  "oleaut32.dll",
                                               "opengl32.dll", "shell32.dll", "user32.dll", "winmm.dll"};
    ScratchDir unpacked;
    ASSERT_TRUE(extractZipArchive(stageDir.parent_path() / "TivSlate-win64.zip", unpacked.path / "zip"));
    ASSERT_TRUE(extractZipArchive(unpacked.path / "zip" / "Repair.dll", unpacked.path / "repair"));
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        const std::string file = readFile(unpacked.path / "zip" / program);
        // Compared, not printed: megabytes of escaped bytes would swamp the report.
        EXPECT_TRUE(readFile(unpacked.path / "repair" / program) == file)
            << "the repair archive's copy differs";
        const ProgramImage image = readProgramImage(file);
        ASSERT_TRUE(image.valid);
        EXPECT_NE(std::find(image.dlls.begin(), image.dlls.end(), "KERNEL32.dll"), image.dlls.end());
        for (const std::string& dll : image.dlls)
            EXPECT_EQ(windowsDlls.count(lowerCase(dll)), 1u) << dll << " is not part of Windows";
        EXPECT_EQ(image.symbols, 0u);
        for (const std::string& section : image.sections)
            EXPECT_NE(section.rfind(".debug", 0), 0u) << section;
        // The stripped program names its symbols' file, where a debugger looks for it.
        EXPECT_NE(std::find(image.sections.begin(), image.sections.end(), ".gnu_debuglink"),
                  image.sections.end());
    }
    const auto symbols = zipEntries(readFile(stageDir.parent_path() / "TivSlate-win64-symbols.zip"));
    for (const std::string& program : programs)
        EXPECT_EQ(symbols.count(program + ".debug"), 1u) << program;
}

// What a Windows user unpacks: the installation with its repair archive, and nothing else.
TEST(StageData, WindowsZipIsTheWholeInstallation) {
    const auto entries = zipEntries(readFile(stageDir.parent_path() / "TivSlate-win64.zip"));
    std::vector<std::string> expected = dataFiles();
    expected.insert(expected.end(), programs.begin(), programs.end());
    expected.emplace_back("Repair.dll");
    EXPECT_EQ(entries.size(), expected.size());
    for (const std::string& name : expected) {
        ASSERT_EQ(entries.count(name), 1u) << name;
        EXPECT_EQ(entries.at(name).size, fs::file_size(stageDir / name)) << name;
    }
}
#endif
