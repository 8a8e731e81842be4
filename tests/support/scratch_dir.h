#pragma once
// A scratch folder of a test's own, made anew with mkdtemp so that two test
// runs at the same time (two builds, ctest -j) never share one.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

inline std::filesystem::path make_scratch_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder " + pattern);
    return pattern;
}
