// files.hpp: reading and writing whole files in tests.
#pragma once

#include <filesystem>
#include <string>

// The file's bytes, or an empty string when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Creates or replaces the file with exactly these bytes, creating its folders first.
void writeFile(const std::filesystem::path& path, const std::string& contents);
