// Golden runs: key scripts whose every picture, print job and trace is kept
// as a hash, so that a change of what the program shows, prints or writes is
// seen at once. ONDULOR_UPDATE_GOLDENS=1 writes the hashes anew (only in a
// commit that changes an output on purpose).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "headless/png_file.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
const fs::path golden_dir = ONDULOR_GOLDEN_DIR;

struct GoldenCase {
    std::string name;
    std::string options;
    std::string script;
};

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<GoldenCase> read_cases() {
    std::vector<GoldenCase> cases;
    std::ifstream in(golden_dir / "cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar1 = line.find('|');
        const auto bar2 = line.find('|', bar1 + 1);
        if (bar2 == std::string::npos) continue;
        cases.push_back({trimmed(line.substr(0, bar1)), trimmed(line.substr(bar1 + 1, bar2 - bar1 - 1)),
                         trimmed(line.substr(bar2 + 1))});
    }
    return cases;
}

// FNV-1a over the bytes that matter: a picture's pixel values (not its
// compressed file, which depends on the zlib at hand), any other file whole.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::vector<std::uint8_t> content_of(const fs::path& file) {
    if (file.extension() == ".png") {
        if (auto png = read_png8(file, 4096)) return png->pixels;
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "path hash" lines for every file the run left in its folder, sorted by path.
std::string hashes_of_folder(const fs::path& dir) {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ostringstream line;
        line << fs::relative(entry.path(), dir).generic_string() << ' ' << std::hex
             << fnv1a(content_of(entry.path()));
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& line : lines) text += line + '\n';
    return text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GoldenRun : public testing::ScratchFolder, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenRun, OutputsKeepTheirHashes) {
    const GoldenCase& c = GetParam();
    const auto run = testing::run_ondulor(dir, "--headless " + c.options + " --keys '" + c.script + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string actual = hashes_of_folder(dir);
    const fs::path expected_file = golden_dir / "expected" / (c.name + ".txt");
    const char* update = std::getenv("ONDULOR_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        fs::create_directories(expected_file.parent_path());
        std::ofstream(expected_file) << actual;
        return;
    }
    EXPECT_EQ(actual, read_text(expected_file)) << "golden run '" << c.name << "': " << c.script;
}

std::string case_name(const ::testing::TestParamInfo<GoldenCase>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRun, ::testing::ValuesIn(read_cases()), case_name);

TEST(GoldenCases, ThereAreCasesToRun) { EXPECT_FALSE(read_cases().empty()); }

}  // namespace
}  // namespace ondulor
