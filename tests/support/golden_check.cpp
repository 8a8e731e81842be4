/*
 * Finds the first place where a run's output departs from its golden and turns it into a message;
 * an empty optional means equal throughout. The folder functions list both trees as sorted
 * relative paths and match them by lookup, then hand each pair to compare_outputs, which picks the
 * pixel route or the byte route by extension. The byte route finds one offset and words it as a
 * text line or a hex row. Only after a difference is the failure folder written. No state is kept
 * between calls.
 */
#include "golden_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ondulor::testing {
namespace {

namespace fs = std::filesystem;
constexpr int max_side = 4096;
constexpr std::size_t shown_line = 120;   // characters of a differing line shown
constexpr std::size_t shown_before = 40;  // of them before the first difference

// The match is exact, so a name ending in ".PNG" goes down the byte route.
bool is_picture(const fs::path& file) { return file.extension() == ".png"; }

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<fs::path> files_below(const fs::path& dir) {
    std::vector<fs::path> files;
    // A folder that does not exist counts as an empty one, so with no golden folder yet each file
    // of the run is reported as having no golden.
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir));
    // contains() does a binary search and relies on this order. It also keeps the order of the
    // messages stable, since a directory walk promises none.
    std::sort(files.begin(), files.end());
    return files;
}

bool contains(const std::vector<fs::path>& files, const fs::path& file) {
    return std::binary_search(files.begin(), files.end(), file);
}

std::string describe(const PixelDifference& d) {
    std::ostringstream text;
    text << d.count << (d.count == 1 ? " pixel differs" : " pixels differ") << ", the first at x " << d.x << ", y "
         << d.y << " (golden " << d.golden << ", actual " << d.actual << ")";
    return text.str();
}

std::optional<std::string> picture_difference(const fs::path& golden_file, const fs::path& actual_file) {
    const auto golden = read_png8(golden_file, max_side);
    const auto actual = read_png8(actual_file, max_side);
    if (!golden) return "the golden is no readable picture";
    if (!actual) return "the run's file is no readable picture";
    // Sizes must agree before the pixels are compared: first_pixel_difference walks both pictures
    // as one flat run, and with different widths the same index would mean different places.
    if (golden->width != actual->width || golden->height != actual->height) {
        std::ostringstream text;
        text << "the picture is " << actual->width << " x " << actual->height << ", the golden " << golden->width
             << " x " << golden->height;
        return text.str();
    }
    if (golden->palette != actual->palette)
        return golden->palette ? "the picture is grey, the golden has a palette" : "the picture has a palette, the golden is grey";
    if (const auto d = first_pixel_difference(*golden, *actual)) return describe(*d);
    return std::nullopt;
}

// Bytes from 0x80 up pass, so UTF-8 counts as text; other control characters and 0x7f do not. The
// cast matters where char is signed, as such bytes would be negative and fail the 0x20 test. An
// empty file counts as text.
bool looks_like_text(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == '\n' || u == '\r' || u == '\t' || u >= 0x20;
    }) && bytes.find('\x7f') == std::string::npos;
}

// The part of the line starting at `line_start` around byte `offset`, cut
// to a readable length with "..." where it was cut.
std::string excerpt(const std::string& text, std::size_t line_start, std::size_t offset) {
    // One text may stop where the other goes on; the offset is then its size and there is no
    // character to show.
    if (offset >= text.size()) return "(end)";
    const std::size_t end = std::min(text.find('\n', line_start), text.size());
    // With line_start 0 and offset 100 the excerpt covers 60 up to 180, with "..." in front. Up to
    // 40 characters into the line it starts at the line's own beginning.
    const std::size_t from = offset > line_start + shown_before ? offset - shown_before : line_start;
    const std::size_t to = std::min(end, from + shown_line);
    return (from > line_start ? "..." : "") + text.substr(from, to - from) + (to < end ? "..." : "");
}

// "field N (name)" of a CSV file's line, the name from its header line.
std::string csv_field(const std::string& text, std::size_t line_start, std::size_t offset) {
    const auto before = text.begin() + static_cast<std::ptrdiff_t>(line_start);
    // The commas between the line start and the offset give the field's index from 0: if "1.0,2.5"
    // differs at the 5, one comma precedes it, the loop below reads two header names, and the
    // result is field 2. A difference at a comma belongs to the field before it.
    const auto field = std::count(before, text.begin() + static_cast<std::ptrdiff_t>(offset), ',');
    std::stringstream header(text.substr(0, text.find('\n')));
    std::string name;
    for (long i = 0; i <= field && std::getline(header, name, ',');) ++i;
    return ", field " + std::to_string(field + 1) + " (" + name + ")";
}

std::string text_difference(const std::string& golden, const std::string& actual, std::size_t offset, bool csv) {
    const std::size_t newline = offset == 0 ? std::string::npos : golden.rfind('\n', offset - 1);
    const std::size_t line_start = newline == std::string::npos ? 0 : newline + 1;
    const auto line = 1 + std::count(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    std::ostringstream text;
    text << "line " << line << ", column " << offset - line_start + 1
         << (csv && line > 1 ? csv_field(golden, line_start, offset) : "") << " differs\n  golden: "
         << excerpt(golden, line_start, offset) << "\n  actual: " << excerpt(actual, line_start, offset);
    return text.str();
}

std::string hex_row(const std::string& bytes, std::size_t from) {
    std::string row;
    for (std::size_t i = from; i < std::min(bytes.size(), from + 16); ++i) {
        // Room for a space, two hex digits and the terminator; the unsigned cast below keeps a
        // byte such as 0xff from being sign-extended to more digits.
        std::array<char, 4> cell{};
        std::snprintf(cell.data(), cell.size(), " %02x", static_cast<unsigned char>(bytes[i]));
        row += cell.data();
    }
    return row.empty() ? " (end)" : row;
}

std::string binary_difference(const std::string& golden, const std::string& actual, std::size_t offset) {
    // Rounds down to a multiple of 16, so offset 37 shows the row from 32 in both files.
    const std::size_t row = offset / 16 * 16;
    std::ostringstream text;
    text << "byte " << offset << " differs (" << actual.size() << " bytes, the golden " << golden.size()
         << ")\n  golden at " << row << ":" << hex_row(golden, row) << "\n  actual at " << row << ":"
         << hex_row(actual, row);
    return text.str();
}

std::optional<std::string> byte_difference(const fs::path& golden_file, const fs::path& actual_file) {
    const std::string golden = bytes_of(golden_file);
    const std::string actual = bytes_of(actual_file);
    if (golden == actual) return std::nullopt;
    // The four-iterator form stops at the end of the shorter file, so when one file is the
    // beginning of the other the offset is the shorter length.
    const auto first = std::mismatch(golden.begin(), golden.end(), actual.begin(), actual.end());
    const auto offset = static_cast<std::size_t>(first.first - golden.begin());
    if (looks_like_text(golden) && looks_like_text(actual))
        return text_difference(golden, actual, offset, golden_file.extension() == ".csv");
    return binary_difference(golden, actual, offset);
}

// A copy of the run's file where a failing test leaves it, named by its path.
fs::path keep_actual(const fs::path& actual, const fs::path& failure_dir) {
    fs::create_directories(failure_dir);
    // Only the file name is kept, so files of the same name from different subfolders need
    // different failure folders; compare_golden_folder passes one for each.
    const fs::path kept = failure_dir / actual.filename();
    fs::copy_file(actual, kept, fs::copy_options::overwrite_existing);
    return kept;
}

// The failing picture's diff beside its kept copy; the sentence that says where.
std::string keep_diff_picture(const fs::path& golden, const fs::path& actual, const fs::path& kept) {
    const auto g = read_png8(golden, max_side);
    const auto a = read_png8(actual, max_side);
    // write_diff_png indexes both pictures by the golden's width, so unequal sizes get no diff
    // picture and the message goes without that part.
    if (!g || !a || g->width != a->width || g->height != a->height) return "";
    fs::path diff = kept;
    // Turns "wave.png" into "wave.diff.png", next to the kept copy.
    diff.replace_extension(".diff.png");
    if (const auto error = write_diff_png(*g, *a, diff)) return "; no diff picture: " + *error;
    return ", diff " + diff.string();
}

void copy_whole(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::path part = to;
    part += ".part";
    // The copy goes to a partial name in the same folder and is renamed when complete, so a copy
    // that fails midway leaves the old golden in place.
    fs::copy_file(from, part, fs::copy_options::overwrite_existing);
    fs::rename(part, to);
}

}  // namespace

std::optional<PixelDifference> first_pixel_difference(const Png8& golden, const Png8& actual) {
    std::optional<PixelDifference> found;
    const std::size_t size = std::min(golden.pixels.size(), actual.pixels.size());
    for (std::size_t i = 0; i < size; ++i) {
        if (golden.pixels[i] == actual.pixels[i]) continue;
        if (!found) {
            const int index = static_cast<int>(i);
            // Rows lie one after another, so at width 640 index 1290 is x 10, y 2. The count
            // starts at 0 because the increment below also counts this first pixel.
            found = PixelDifference{index % golden.width, index / golden.width, golden.pixels[i], actual.pixels[i], 0};
        }
        ++found->count;
    }
    return found;
}

std::optional<std::string> write_diff_png(const Png8& golden, const Png8& actual, const fs::path& path) {
    constexpr std::array<std::uint32_t, 3> colours = {0xFFFFFF, 0xC8C8C8, 0xFF0000};  // background, drawn, differs
    std::array<long, 256> histogram{};
    for (const std::uint8_t v : golden.pixels) ++histogram[v];
    // On a tie max_element gives the first maximum, so the lowest of the equally common values is
    // the background.
    const auto background = static_cast<std::uint8_t>(std::max_element(histogram.begin(), histogram.end()) -
                                                       histogram.begin());
    const auto width = static_cast<std::size_t>(golden.width);
    return write_png8(path, golden.width, golden.height, colours, [&](int y, std::span<std::uint8_t> row) {
        const std::size_t start = static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t g = golden.pixels[start + x];
            // The values are indices into colours above; a difference wins over background and
            // drawn.
            row[x] = g != actual.pixels[start + x] ? 2 : (g == background ? 0 : 1);
        }
    });
}

// The extension of a alone decides the route, and the messages call a the golden and b the actual
// file.
std::optional<std::string> compare_outputs(const fs::path& a, const fs::path& b) {
    return is_picture(a) ? picture_difference(a, b) : byte_difference(a, b);
}

std::optional<std::string> compare_golden_file(const fs::path& actual, const fs::path& golden,
                                               const fs::path& failure_dir) {
    // The golden goes first here, the reverse of this function's own parameters.
    const auto difference = compare_outputs(golden, actual);
    if (!difference) return std::nullopt;
    const fs::path kept = keep_actual(actual, failure_dir);
    std::string where = "\n  actual " + kept.string();
    if (is_picture(actual)) where += keep_diff_picture(golden, actual, kept);
    return *difference + where;
}

std::vector<std::string> compare_golden_folder(const fs::path& actual_dir, const fs::path& golden_dir,
                                               const fs::path& failure_dir) {
    std::vector<std::string> differences;
    const auto actual = files_below(actual_dir);
    const auto golden = files_below(golden_dir);
    for (const auto& file : golden)
        if (!contains(actual, file)) differences.push_back(file.generic_string() + ": the run did not write it");
    for (const auto& file : actual) {
        // Repeats the file's subfolder below the failure folder, so equal names in different
        // subfolders do not overwrite each other.
        const fs::path kept_in = failure_dir / file.parent_path();
        if (!contains(golden, file)) {
            const fs::path kept = keep_actual(actual_dir / file, kept_in);
            differences.push_back(file.generic_string() + ": there is no golden of it\n  actual " + kept.string());
        } else if (const auto d = compare_golden_file(actual_dir / file, golden_dir / file, kept_in)) {
            differences.push_back(file.generic_string() + ": " + *d);
        }
    }
    return differences;
}

void replace_golden_folder(const fs::path& actual_dir, const fs::path& golden_dir) {
    const auto actual = files_below(actual_dir);
    // The list is complete before the first removal, so no directory walk is under way while files
    // disappear. An empty or missing run folder leaves nothing to match, and then each golden is
    // removed; the folders themselves stay.
    for (const auto& file : files_below(golden_dir))
        if (!contains(actual, file)) fs::remove(golden_dir / file);
    for (const auto& file : actual) {
        const fs::path golden = golden_dir / file;
        // The existence test comes first so that a new file is copied without being compared with
        // a golden that is not there.
        if (!fs::exists(golden) || compare_outputs(golden, actual_dir / file)) copy_whole(actual_dir / file, golden);
    }
}

}  // namespace ondulor::testing
