#pragma once
// The names of the files the viewer writes for the student: PREFIX-NNNN.EXT
// in the working directory (run-0001.gif, screenshot-0001.png), at the first
// number no file has yet.
#include <optional>
#include <string>
#include <string_view>

namespace ondulor {

inline constexpr int last_file_number = 9999;

// PREFIX-NNNN.EXT, NNNN the number n with four digits.
std::string numbered_name(std::string_view prefix, int n, std::string_view extension);
// The first free numbered name of the working directory, or nothing when all are taken.
std::optional<std::string> first_free_name(std::string_view prefix, std::string_view extension);

}  // namespace ondulor
