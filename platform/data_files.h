#pragma once
// File access: the program's data files (fonts, digit glyphs, title pictures)
// are looked for in the working directory first and then in the data
// directory that the build or the installation puts beside the program.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace ondulor {

struct DataFiles {
    // Searched in order; a name found in an earlier directory wins.
    std::vector<std::filesystem::path> directories;
};

// The working directory, then <program dir>/data (a build tree), then
// <program dir>/../share/ondulor (an installation).
DataFiles default_data_files();

std::optional<std::filesystem::path> find_data_file(const DataFiles& files, std::string_view name);

// Every "*.fon" file of the first directory that holds any, sorted by name so
// that the fonts are registered in the same order on every machine.
std::vector<std::filesystem::path> find_font_files(const DataFiles& files);

// The whole file, or nothing when it cannot be read. Files above max_bytes are refused.
std::optional<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path,
                                                        std::size_t max_bytes = 1 << 20);

// Record r (1-based) of a file of fixed-length records: bytes
// length·(r − 1) … length·r − 1. A short last record gives what there is;
// nothing when the file cannot be opened or ends before the record begins.
std::optional<std::vector<std::uint8_t>> read_record(const std::filesystem::path& path,
                                                    std::size_t length, int record);

}  // namespace ondulor
