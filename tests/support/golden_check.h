#pragma once
// Comparing a run's files with the goldens kept as files: pictures by their
// decoded pixels (the compressed bytes depend on the zlib at hand), any other
// file (print jobs, traces) by its bytes. A difference leaves the actual file,
// and for a picture a diff picture, in a failure folder, and is told as a
// sentence that names the first differing pixel, byte or line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "headless/png_file.h"

namespace ondulor::testing {

// The first pixel where two pictures of the same size differ, and how many do.
struct PixelDifference {
    int x = 0;
    int y = 0;
    int golden = 0;
    int actual = 0;
    long count = 0;
};
std::optional<PixelDifference> first_pixel_difference(const Png8& golden, const Png8& actual);

// The golden with the differing pixels in red: equal pixels white where the
// golden shows its most common value (the background), light grey elsewhere.
std::optional<std::string> write_diff_png(const Png8& golden, const Png8& actual,
                                          const std::filesystem::path& path);

// One file against its golden. On a difference copies the actual file to
// failure_dir (a picture also gets NAME.diff.png beside it) and returns what
// differs; nothing when they are equal.
std::optional<std::string> compare_golden_file(const std::filesystem::path& actual,
                                               const std::filesystem::path& golden,
                                               const std::filesystem::path& failure_dir);

// Every file of a run's folder against the golden folder, by relative path:
// missing and extra files too. One sentence per difference.
std::vector<std::string> compare_golden_folder(const std::filesystem::path& actual_dir,
                                               const std::filesystem::path& golden_dir,
                                               const std::filesystem::path& failure_dir);

// Makes the golden folder hold the run's files: changed and new ones copied,
// ones the run no longer writes removed, equal ones (a picture with the same
// pixels) left as they are.
void replace_golden_folder(const std::filesystem::path& actual_dir, const std::filesystem::path& golden_dir);

// Two outputs that must be equal, by the same rules; nothing when they are.
std::optional<std::string> compare_outputs(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace ondulor::testing
