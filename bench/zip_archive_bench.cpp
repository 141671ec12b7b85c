// zip_archive_bench.cpp: the repair program's restore, extracting the installation's own
// "Repair.dll" over a folder, against copying the same files there.
//
// Copying the staged files with std::filesystem::copy_file is the floor that extraction is
// measured against (the archive inflates what it stores compressed and writes every file under a
// temporary name first). Both read from the page cache; the folder is emptied outside the timing.
#include "platform/platform.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path stage = TIVSLATE_STAGE_DIR;

fs::path outputFolder() {
    return fs::temp_directory_path() / ("zip_archive_bench." + std::to_string(getpid()));
}

void emptyFolder(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
}

// The files the archive holds: every staged file but the archive itself.
std::vector<fs::path> stagedFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(stage))
        if (entry.is_regular_file() && entry.path().filename() != "Repair.dll") files.push_back(entry.path());
    return files;
}

void BM_ExtractRepairArchive(benchmark::State& state) {
    const fs::path output = outputFolder();
    const fs::path archive = stage / "Repair.dll";
    for (auto _ : state) {
        state.PauseTiming();
        emptyFolder(output);
        state.ResumeTiming();
        if (!extractZipArchive(archive, output)) state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(archive)));
    fs::remove_all(output);
}
BENCHMARK(BM_ExtractRepairArchive)->Unit(benchmark::kMillisecond);

void BM_CopyInstallationFiles(benchmark::State& state) {
    const fs::path output = outputFolder();
    const std::vector<fs::path> files = stagedFiles();
    for (auto _ : state) {
        state.PauseTiming();
        emptyFolder(output);
        state.ResumeTiming();
        for (const fs::path& file : files)
            fs::copy_file(file, output / file.filename());
    }
    fs::remove_all(output);
}
BENCHMARK(BM_CopyInstallationFiles)->Unit(benchmark::kMillisecond);

} // namespace
