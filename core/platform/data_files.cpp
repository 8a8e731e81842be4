/*
 * Searches an ordered list of directories for files by name and reads them into memory.
 * default_data_files builds the list, and the search functions walk it from the front, so its
 * order decides which copy wins. choose_data_file goes further than finding: it reads each copy
 * with read_whole_file, hands the bytes to the caller's check and moves on to the next directory
 * when either step fails. Directory and file queries use the error_code forms, so a missing folder
 * counts as empty instead of throwing.
 */
#include "platform/data_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#ifndef ONDULOR_INSTALL_DATA_SUBDIR
// Used only when the build defines no other value. It is relative to the parent of the program's
// folder: a program in /usr/bin looks in /usr/share/ondulor.
#define ONDULOR_INSTALL_DATA_SUBDIR "share/ondulor"
#endif

namespace ondulor {

namespace fs = std::filesystem;

std::optional<fs::path> program_directory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return std::nullopt;
    return self.parent_path();
}

namespace {

// A failed query answers false, so a path that cannot be examined is treated like one that does
// not exist.
bool is_regular(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}
}  // namespace

DataFiles default_data_files() {
    DataFiles files;
    files.directories.push_back(".");
    // Without a known program folder only the working directory is searched.
    if (const auto dir = program_directory()) {
        files.directories.push_back(*dir / "data");
        files.directories.push_back(dir->parent_path() / ONDULOR_INSTALL_DATA_SUBDIR);
    }
    return files;
}

// Goes by existence alone and does not open the file; choose_data_file is the one that looks at
// the contents.
std::optional<fs::path> find_data_file(const DataFiles& files, std::string_view name) {
    for (const fs::path& dir : files.directories) {
        fs::path candidate = dir / fs::path(name);
        if (is_regular(candidate)) return candidate;
    }
    return std::nullopt;
}

std::vector<fs::path> find_font_files(const DataFiles& files) {
    for (const fs::path& dir : files.directories) {
        std::vector<fs::path> found;
        std::error_code error;
        // A folder that cannot be opened sets error, and the loop body never runs.
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const fs::path& path = it->path();
            if (path.extension() == ".fon" && is_regular(path)) found.push_back(path);
        }
        // The fonts all come from one directory; sets from two directories are never mixed.
        if (!found.empty()) {
            // Directory iteration has no specified order.
            std::sort(found.begin(), found.end());
            return found;
        }
    }
    return {};
}

std::vector<std::string> font_file_names(const DataFiles& files) {
    // The set both sorts the names and drops duplicates, so a font present in two directories is
    // listed once.
    std::set<std::string> names;
    for (const fs::path& dir : files.directories) {
        std::error_code error;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const fs::path& path = it->path();
            if (path.extension() == ".fon" && is_regular(path)) names.insert(path.filename().string());
        }
    }
    return {names.begin(), names.end()};
}

DataFileChoice choose_data_file(const DataFiles& files, std::string_view name, std::size_t max_bytes,
                                const DataFileCheck& check, Console& console) {
    DataFileChoice choice;
    for (const fs::path& dir : files.directories) {
        fs::path path = dir / fs::path(name);
        if (!is_regular(path)) continue;
        std::optional<std::string> fault;
        std::error_code size_error;
        const auto size = fs::file_size(path, size_error);
        std::optional<std::vector<std::uint8_t>> bytes;
        // Tested before reading, so an oversized file is refused unread and its size can be named.
        // If the size is unknown, read_whole_file still applies the limit.
        if (!size_error && size > max_bytes) {
            fault = "it holds " + std::to_string(size) + " bytes, more than such a file can";
        } else {
            // Cleared so that an error left by an earlier call is not reported as this file's.
            errno = 0;
            bytes = read_whole_file(path, max_bytes);
            if (!bytes) {
                const int error = errno;
                fault = std::string("it cannot be read") + (error != 0 ? ": " + std::string(std::strerror(error)) : "");
            } else {
                fault = check(*bytes);
            }
        }
        if (!fault) {
            // Said only once a sound copy is found; otherwise the list goes back to the caller
            // unprinted.
            for (const std::string& damaged : choice.damaged)
                console.line("ondulor: passed over the damaged file " + damaged);
            choice.file = ChosenDataFile{std::move(path), std::move(*bytes)};
            return choice;
        }
        choice.damaged.push_back(path.string() + ": " + *fault);
    }
    return choice;
}

std::optional<std::vector<std::uint8_t>> read_whole_file(const fs::path& path, std::size_t max_bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    // The last, short read fails but still delivers bytes, which gcount reveals. A file of 5000
    // bytes comes as 4096, then 904, then nothing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > max_bytes) return std::nullopt;
    }
    // End of file is the normal way out of the loop; only a real read error discards the bytes.
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> read_record(const fs::path& path, std::size_t length, int record) {
    if (record < 1 || length == 0) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // With a length of 36, record 3 starts at byte 72. Seeking past the end can succeed, so the
    // count of bytes read below decides whether the record exists.
    in.seekg(static_cast<std::streamoff>(length * static_cast<std::size_t>(record - 1)));
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(length);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

}  // namespace ondulor
