/*
 * Reads hand-written sources into numbered lines, checks rows of characters and writes the
 * resulting bytes, with read and write failures ending the process through fail, so callers get no
 * error value.
 */
#include "source_text.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace ondulor::tools {

SourceText read_source_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path.string());
    SourceText source{path, {}};
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before any line is dropped, so text after two blank lines is still number 3.
        ++number;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
        // Only a // in the first column drops a line; an indented one is kept.
        if (text.empty() || text.starts_with("//")) continue;
        source.lines.push_back({number, text});
    }
    return source;
}

void fail_at(const SourceText& source, int line, std::string_view message) {
    std::cerr << source.path.string() << ':' << line << ": " << message << '\n';
    std::exit(1);
}

void fail(std::string_view message) {
    std::cerr << message << '\n';
    std::exit(1);
}

bool is_pixel_row(std::string_view text, std::size_t width, std::string_view allowed) {
    if (text.size() != width) return false;
    for (const char c : text)
        if (allowed.find(c) == std::string_view::npos) return false;
    return true;
}

void write_output(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    // The error code is not examined: if the directory is missing, the open fails and the last
    // check reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error is in the stream state before the test.
    out.close();
    if (!out) fail("cannot write " + path.string());
}

}  // namespace ondulor::tools
