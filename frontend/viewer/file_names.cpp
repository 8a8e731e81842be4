/*
 * Builds numbered names and probes the working directory from 1 upward until one is unused.
 */
#include "viewer/file_names.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ondulor {

std::string numbered_name(std::string_view prefix, int n, std::string_view extension) {
    std::array<char, 8> digits{};
    // Pads to four digits, so 7 becomes 0007.
    std::snprintf(digits.data(), digits.size(), "%04d", n);
    return std::string(prefix) + "-" + digits.data() + "." + std::string(extension);
}

std::optional<std::string> first_free_name(std::string_view prefix, std::string_view extension) {
    for (int n = 1; n <= last_file_number; ++n) {
        std::string name = numbered_name(prefix, n, extension);
        std::error_code error;
        // A failed check counts as taken, so errors lead to nullopt, not an exception.
        if (!std::filesystem::exists(name, error) && !error) return name;
    }
    return std::nullopt;
}

}  // namespace ondulor
