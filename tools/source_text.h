#pragma once
// Reading the tools' hand-written text sources: line by line, with "//"
// comment lines and blank lines dropped, and errors that name file and line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ondulor::tools {

struct SourceLine {
    int number = 0;    // 1-based line number in the file, for messages
    std::string text;  // without trailing white space
};

struct SourceText {
    std::filesystem::path path;
    std::vector<SourceLine> lines;  // the meaningful lines only
};

// The file's meaningful lines; ends the tool with a message if it cannot be read.
SourceText read_source_text(const std::filesystem::path& path);

// Writes "path:line: message" to stderr and ends the tool with status 1, so
// that a mistake in a source stops the build at the right line.
[[noreturn]] void fail_at(const SourceText& source, int line, std::string_view message);
[[noreturn]] void fail(std::string_view message);

// A row of pixel art: exactly `width` characters, each one of `allowed`.
bool is_pixel_row(std::string_view text, std::size_t width, std::string_view allowed);

// Writes bytes to a file, creating its directory; ends the tool on failure.
void write_output(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ondulor::tools
