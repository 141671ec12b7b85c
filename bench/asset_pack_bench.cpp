// asset_pack_bench.cpp: extracting a 100 MB asset pack against copying the same file.
//
// The pack holds four entries of 25 MB of random bytes. Copying the pack with
// std::filesystem::copy_file is the floor that extraction is measured against; both read a pack
// that sits in the page cache, and the files they wrote are removed outside the timing.
#include "assets/asset_pack.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t entryCount = 4;
constexpr std::size_t entrySize = 25u << 20;

struct BenchFolder {
    fs::path root;
    fs::path pack;
    std::size_t packSize = 0;
};

fs::path benchRoot() {
    return fs::temp_directory_path() / ("asset_pack_bench." + std::to_string(getpid()));
}

void removeFolder(const fs::path& root) {
    std::error_code error;
    fs::remove_all(root, error);
}

void removeBenchRoot() {
    removeFolder(benchRoot());
}

const BenchFolder& benchFolder() {
    static const BenchFolder folder = [] {
        BenchFolder made;
        made.root = benchRoot();
        fs::create_directories(made.root);
        std::atexit(removeBenchRoot);
        made.pack = made.root / "Big.dll";
        std::mt19937_64 random(1);
        std::string payload(entrySize, '\0');
        std::ofstream out(made.pack, std::ios::binary);
        for (std::size_t entry = 0; entry < entryCount; ++entry) {
            // 8 random bytes at a time; '_' becomes 'u' so no payload holds a terminator.
            for (std::size_t i = 0; i + 8 <= payload.size(); i += 8) {
                const std::uint64_t word = random();
                for (std::size_t b = 0; b < 8; ++b) {
                    const auto byte = static_cast<char>((word >> (8 * b)) & 0xff);
                    payload[i + b] = byte == '_' ? 'u' : byte;
                }
            }
            out << AssetPack::marker << "entry" << entry << ".bin\n"
                << payload << '\n'
                << assetPackTerminator();
        }
        out.close();
        made.packSize = static_cast<std::size_t>(fs::file_size(made.pack));
        return made;
    }();
    return folder;
}

void BM_ExtractPack(benchmark::State& state) {
    const BenchFolder& folder = benchFolder();
    const fs::path output = folder.root / "out";
    for (auto _ : state) {
        const bool extracted =
            extractAssetPack(folder.pack.string(), output.string(), std::string(AssetPack::marker));
        if (!extracted) state.SkipWithError("extraction failed");
        state.PauseTiming();
        removeFolder(output);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * folder.packSize));
}
BENCHMARK(BM_ExtractPack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyPack(benchmark::State& state) {
    const BenchFolder& folder = benchFolder();
    const fs::path copy = folder.root / "copy.dll";
    for (auto _ : state) {
        fs::copy_file(folder.pack, copy, fs::copy_options::overwrite_existing);
        state.PauseTiming();
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * folder.packSize));
}
BENCHMARK(BM_CopyPack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
