// start_probe.cpp: a Windows program that records how it was started, for the platform tests of
// program starts: the number of its arguments and its working directory, into the file "ran"
// of that directory (written as "ran.tmp" first, so the test never reads half a line).
#include <filesystem>
#include <fstream>

int main(int argc, char**) {
    namespace fs = std::filesystem;
    std::ofstream("ran.tmp", std::ios::binary) << argc - 1 << ' ' << fs::current_path().string() << '\n';
    std::error_code error;
    fs::rename("ran.tmp", "ran", error);
    return error ? 1 : 0;
}
