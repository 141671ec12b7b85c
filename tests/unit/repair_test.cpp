// repair_test.cpp: the repair program's worker against real archives in a scratch installation
// (a changed file restored, a missing archive, a hostile archive, a huge entry under a memory
// limit), its font copy, and the texts and geometry of its window.
#include "repair/repair.hpp"

#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#endif

namespace fs = std::filesystem;

namespace {

const RepairTimings noWaits{0, 0, 0, 0, 0, 0};

struct RepairWorker : testing::Test {
    ScratchFolder folder{"repair"};
    fs::path install = folder.path / "install";
    std::optional<WorkingDirectory> inInstall;
    RepairState state;

    void SetUp() override {
        fs::create_directories(install);
        inInstall.emplace(install);
    }
};

} // namespace

TEST_F(RepairWorker, RestoresAChangedFileAndGivesTheArchiveItsNameBack) {
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    writeFile(install / "User.ini", "kept");
    ASSERT_TRUE(writeZipFile(install / "Repair.dll",
                             {{"Virodi.ToolBar.dll", "the real pack"}, {"TivSlate", "board", 0755}}));

    EXPECT_TRUE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "the real pack");
    EXPECT_EQ(readFile(install / "TivSlate"), "board");
    EXPECT_EQ(readFile(install / "User.ini"), "kept");
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, AnArchiveThatAKilledRunLeftUnderItsOtherNameIsUsedAndNamedBack) {
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    ASSERT_TRUE(writeZipFile(install / "Repair.zip", {{"Virodi.ToolBar.dll", "the real pack"}}));
    EXPECT_TRUE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "the real pack");
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, WithoutAnArchiveItFailsAndChangesNothing) {
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    EXPECT_FALSE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "damaged");
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, AHostileArchiveWritesNothingOutsideAndKeepsItsName) {
    ASSERT_TRUE(
        writeZipFile(install / "Repair.dll", {{"Fonter.dll", "font"}, {"../escaped.txt", "outside"}}));
    EXPECT_FALSE(restoreInstallation(state, noWaits));
    EXPECT_FALSE(fs::exists(folder.path / "escaped.txt"));
    EXPECT_FALSE(fs::exists(install / "Fonter.dll"));
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, ABrokenArchiveFailsAndKeepsItsName) {
    writeFile(install / "Repair.dll", "PK not really a zip");
    EXPECT_FALSE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Repair.dll"), "PK not really a zip");
}

TEST_F(RepairWorker, ACloseWhileTheArchiveIsRenamedWaitsForItsName) {
    ASSERT_TRUE(writeZipFile(install / "Repair.dll", {{"a.txt", "a"}}));
    // The window's side: it takes the name lock before it ends the process, so the worker
    // cannot rename the archive away while the process ends, or the process ends while it is.
    std::unique_lock naming(state.archiveName);
    std::thread worker([&] { restoreInstallation(state, noWaits); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "a.txt"));
    naming.unlock();
    worker.join();
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_TRUE(fs::exists(install / "a.txt"));
}

TEST_F(RepairWorker, TheFontIsCopiedIntoTempAgainWheneverTheCopyDiffersAndOpenedFromThere) {
    fs::copy_file(TIVSLATE_STAGE_DIR "/Fonter.dll", install / "Fonter.dll");
    const std::string font = readFile(install / "Fonter.dll");
    EXPECT_TRUE(prepareRepairFont());
    EXPECT_EQ(readFile(install / "temp/Fonter.ttf"), font);
    // A second run finds the copy and still has its font; a copy that is the font stays the same file.
    const auto copied = fs::last_write_time(install / "temp/Fonter.ttf");
    EXPECT_TRUE(prepareRepairFont());
    EXPECT_EQ(fs::last_write_time(install / "temp/Fonter.ttf"), copied);
    // What a copy cut short by a full disk left, empty or half, is copied again.
    for (const std::string& left : {std::string(), font.substr(0, font.size() / 2)}) {
        kitState.uiFont = sf::Font();
        writeFile(install / "temp/Fonter.ttf", left);
        EXPECT_TRUE(prepareRepairFont());
        EXPECT_EQ(readFile(install / "temp/Fonter.ttf"), font);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(install / "temp"), fs::directory_iterator()), 1)
        << "a temporary file was left";
    // Without the font the texts stay invisible; nothing fails loudly. The open font lets go of
    // its file first, since Windows removes no open file.
    kitState.uiFont = sf::Font();
    fs::remove_all(install / "temp");
    fs::remove(install / "Fonter.dll");
    EXPECT_FALSE(prepareRepairFont());
}

#ifndef _WIN32
namespace {

void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A zip archive of one deflated entry of `blocks` MiB of zero bytes, small on disk. After a full
// flush the compressor starts afresh, so every MiB of zeros after the first compresses to the
// same bytes, and the archive is written from two compressed MiB and a checksum put together.
bool writeZeroArchive(const fs::path& path, const std::string& name, std::uint64_t blocks) {
    const std::string zeros(1 << 20, '\0');
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<unsigned char> out(1 << 20);
    const auto compress = [&](const std::string& input, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        return std::string(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    };
    const std::string first = compress(zeros, Z_FULL_FLUSH);
    const std::string next = compress(zeros, Z_FULL_FLUSH);
    const bool repeats = compress(zeros, Z_FULL_FLUSH) == next;
    const std::string end = compress(std::string(), Z_FINISH);
    deflateEnd(&stream);
    if (!repeats) return false;

    const uLong blockCrc =
        crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    uLong crc = 0;
    for (std::uint64_t i = 0; i < blocks; ++i)
        crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(zeros.size()));
    const std::uint64_t size = blocks * zeros.size();
    const std::uint64_t packed = first.size() + (blocks - 1) * next.size() + end.size();

    // Local header, data, central directory and its end, with 32-bit sizes (below 4 GiB).
    std::string header;
    const auto fields = [&](std::string& out32) {
        putLittleEndian(out32, 20, 2);   // version needed
        putLittleEndian(out32, 0, 2);    // flags
        putLittleEndian(out32, 8, 2);    // deflated
        putLittleEndian(out32, 0, 2);    // time
        putLittleEndian(out32, 0x21, 2); // 1 January 1980
        putLittleEndian(out32, crc, 4);
        putLittleEndian(out32, packed, 4);
        putLittleEndian(out32, size, 4);
        putLittleEndian(out32, name.size(), 2);
        putLittleEndian(out32, 0, 2); // no extra field
    };
    putLittleEndian(header, 0x04034b50, 4);
    fields(header);
    header += name;
    std::string directory;
    putLittleEndian(directory, 0x02014b50, 4);
    putLittleEndian(directory, 20, 2); // made by
    fields(directory);
    putLittleEndian(directory, 0, 2); // comment
    putLittleEndian(directory, 0, 2); // disk
    putLittleEndian(directory, 0, 2); // internal attributes
    putLittleEndian(directory, 0, 4); // external attributes
    putLittleEndian(directory, 0, 4); // offset of the local header
    directory += name;
    std::string tail;
    putLittleEndian(tail, 0x06054b50, 4);
    putLittleEndian(tail, 0, 4);
    putLittleEndian(tail, 1, 2);
    putLittleEndian(tail, 1, 2);
    putLittleEndian(tail, directory.size(), 4);
    putLittleEndian(tail, header.size() + packed, 4);
    putLittleEndian(tail, 0, 2);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << header << first;
    for (std::uint64_t i = 1; i < blocks; ++i)
        file << next;
    file << end << directory << tail;
    return static_cast<bool>(file);
}

// The sanitizers' shadow memory takes more address space than any limit would leave.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// The address space this process takes now, in bytes.
std::uint64_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

TEST_F(RepairWorker, AHugeEntryUnderAMemoryLimitFailsWithTheRepairsCodeAndLeavesTheOldFile) {
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    ASSERT_TRUE(writeZeroArchive(install / "Repair.dll", "Virodi.ToolBar.dll", 3072)) << "no 3 GiB archive";
    EXPECT_LT(fs::file_size(install / "Repair.dll"), 16u << 20);

    // The worker in a child with a little more memory than it has now, far below the entry, and
    // files of at most 8 MiB, so the entry cannot be written out either.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!sanitized) {
            const rlimit memory{addressSpaceInUse() + (256u << 20), RLIM_INFINITY};
            setrlimit(RLIMIT_AS, &memory);
        }
        const rlimit files{8u << 20, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &files);
        std::signal(SIGXFSZ, SIG_IGN);
        RepairState childState;
        runRepairWorker(childState, noWaits);
        const RepairStatus status = repairStatus(childState.done, childState.succeeded);
        _exit(status.text == "修复失败，错误代码：0xc000740" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the repair ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the repair did not fail with its code";
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "damaged");
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
    EXPECT_EQ(std::distance(fs::directory_iterator(install), fs::directory_iterator()), 2)
        << "a temporary file was left";
}
#endif

TEST(RepairWindow, StatusTextsAndColours) {
    const RepairStatus running = repairStatus(false, false);
    EXPECT_EQ(running.text, "TivSlate正在自主修复");
    EXPECT_EQ(running.color, sf::Color(255, 255, 255, 255));
    const RepairStatus success = repairStatus(true, true);
    EXPECT_EQ(success.text, "修复成功，准备重新启动。");
    EXPECT_EQ(success.color, sf::Color(100, 255, 100, 255));
    const RepairStatus failure = repairStatus(true, false);
    EXPECT_EQ(failure.text, "修复失败，错误代码：0xc000740");
    EXPECT_EQ(failure.color, sf::Color(255, 100, 100, 255));
}

TEST(RepairWindow, GeometryOnAFullHdScreen) {
    const ScreenSize size = repairWindowSize({1920, 1080});
    EXPECT_EQ(size.width, 768);
    EXPECT_EQ(size.height, 216);
    const RepairLayout layout = repairLayout(768, 216);
    EXPECT_EQ(layout.textX, 384);
    EXPECT_EQ(layout.textY, 72);
    EXPECT_EQ(layout.textSize, 38u);
    EXPECT_EQ(layout.trackX1, 192);
    EXPECT_EQ(layout.trackX2, 576);
    EXPECT_EQ(layout.trackY, 129);
    EXPECT_EQ(layout.trackWidth, 2);
    EXPECT_EQ(layout.segmentWidth, 10);
}

TEST(RepairWindow, TheBarRunsInTheStatusColourOnceDone) {
    sf::RenderTexture texture;
    ASSERT_TRUE(createRenderTexture(texture, 768, 216));
    auto barPixel = [&](bool done, bool succeeded, int easeValue, unsigned x) {
        texture.clear(sf::Color(30, 30, 30, 255));
        drawRepairWindow(repairStatus(done, succeeded), done, easeValue, texture);
        texture.display();
        return pixelAt(texture.getTexture().copyToImage(), x, 129);
    };
    // At 50 the segment covers 320 to 448 of the track (192 to 576); elsewhere the grey track shows.
    EXPECT_EQ(barPixel(false, false, 50, 400), sf::Color(255, 255, 255, 255));
    EXPECT_EQ(barPixel(true, true, 50, 400), sf::Color(100, 255, 100, 255));
    EXPECT_EQ(barPixel(true, false, 50, 400), sf::Color(255, 100, 100, 255));
    EXPECT_EQ(barPixel(true, false, 50, 250), sf::Color(100, 100, 100, 255));
}
