// fuzz_support.hpp: what the fuzz targets share: a scratch folder of the process, the files
// below a folder, writing the input to a file and failing so that libFuzzer keeps the input.
//
// Each target checks more than "no crash": that the reader wrote nothing outside its folder,
// and where the format allows it, that what it read survives being written and read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

// Relative path of everything below a folder: folders as "name/", links as "name@", files
// with their contents.
using FileTree = std::map<std::string, std::string>;

// A fresh folder of this process (on /dev/shm where there is one, so that the flushes of the
// atomic writers cost nothing), made on the first call and removed when the process ends.
const fs::path& fuzzFolder();

// Everything below root.
FileTree treeOf(const fs::path& root);
// The names directly in the folder, folders as "name/", are exactly these.
bool holdsOnly(const fs::path& folder, const std::set<std::string>& names);

void writeInput(const fs::path& path, const std::uint8_t* data, std::size_t size);
void writeText(const fs::path& path, const std::string& text);
std::string readText(const fs::path& path);

// Ends the run with the message when fault is true; libFuzzer then saves the input.
void failIf(bool fault, const char* what);
