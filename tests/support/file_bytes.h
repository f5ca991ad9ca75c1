#pragma once

// Reading and writing whole files in tests, as bytes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_files {

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a file anew, with the folders above it that are missing.
inline void put(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace testing_files
