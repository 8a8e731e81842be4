#pragma once
// File access: the program's data files (fonts, digit glyphs, title pictures)
// are looked for in the working directory first and then in the data
// directory that the build or the installation puts beside the program.
// Each file is chosen on its own: the first copy that is sound is used, and a
// damaged copy is named on the console and passed over, so that a stray file
// in the working directory cannot spoil what the installation provides.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace ondulor {

struct DataFiles {
    // Searched in order; a name found in an earlier directory wins.
    std::vector<std::filesystem::path> directories;
};

// The folder of the running program (from /proc/self/exe), where the build
// tree and an installation keep what belongs to it; nothing when unknown.
std::optional<std::filesystem::path> program_directory();

// The working directory, then <program dir>/data (a build tree), then
// <program dir>/../share/ondulor (an installation).
DataFiles default_data_files();

std::optional<std::filesystem::path> find_data_file(const DataFiles& files, std::string_view name);

// Every "*.fon" file of the first directory that holds any, sorted by name so
// that the fonts are registered in the same order on every machine.
std::vector<std::filesystem::path> find_font_files(const DataFiles& files);

// The names of the "*.fon" files found in any of the directories, sorted.
std::vector<std::string> font_file_names(const DataFiles& files);

// What is wrong with the bytes of a data file, or nothing when they are sound.
using DataFileCheck = std::function<std::optional<std::string>(std::span<const std::uint8_t>)>;

struct ChosenDataFile {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};
struct DataFileChoice {
    std::optional<ChosenDataFile> file;  // nothing when no copy is sound
    std::vector<std::string> damaged;    // "PATH: what is wrong" of every copy passed over
};

// The first copy of `name`, in the order of the directories, that can be read
// (at most max_bytes) and that `check` finds sound. When one is found, every
// damaged copy before it is named on the console as passed over; when none
// is, the caller says what it goes on without (and may name the damaged ones).
DataFileChoice choose_data_file(const DataFiles& files, std::string_view name, std::size_t max_bytes,
                                const DataFileCheck& check, Console& console);

// The whole file, or nothing when it cannot be read. Files above max_bytes are refused.
std::optional<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path,
                                                        std::size_t max_bytes = 1 << 20);

// Record r (1-based) of a file of fixed-length records: bytes
// length·(r − 1) … length·r − 1. A short last record gives what there is;
// nothing when the file cannot be opened or ends before the record begins.
std::optional<std::vector<std::uint8_t>> read_record(const std::filesystem::path& path,
                                                    std::size_t length, int record);

}  // namespace ondulor
