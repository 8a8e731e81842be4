// The golden checker itself, on goldens broken on purpose: a failing picture
// leaves the actual and a diff picture and names its first differing pixel;
// a failing trace or print job names its first differing line or byte.
#include "golden_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>

#include "headless/png_file.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
// Each test sets up a run folder and a golden folder inside its scratch directory, hands them to
// the compare or replace functions, and checks the returned sentences and the files left behind.
// Compared pairs are built to differ in one known way, so the exact place named in the sentence
// can be asserted. The title golden of the source tree is only read, as a picture known to be
// good; broken or padded copies of it go to the scratch directory.
const fs::path title_golden = fs::path(ONDULOR_GOLDEN_DIR) / "expected" / "title" / "title.png";

// The stream is a temporary, so it is flushed and closed when the statement ends and the file is
// complete on return. An existing file is truncated, which lets a test write the same name again.
void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, so comparing the result with non-empty text
// also fails when the file is missing.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The title golden with one pixel of another colour, written as `path`.
void write_broken_title(const fs::path& path, int x, int y) {
    auto page = read_page_png(title_golden);
    ASSERT_TRUE(page);
    // Pixels lie row after row, so x 123, y 45 is index 45 * screen_width + 123.
    auto& pixel = (*page)[static_cast<std::size_t>(y * screen_width + x)];
    // The remainder keeps the colour within 0 to 15 and still changes it: 7 becomes 8, and 15
    // becomes 0.
    pixel = static_cast<std::uint8_t>((pixel + 1) % 16);
    fs::create_directories(path.parent_path());
    ASSERT_FALSE(write_page_png(*page, path));
}

using GoldenCheck = testing::ScratchFolder;

TEST_F(GoldenCheck, ABrokenPicture_leavesTheActualAndADiff_andNamesTheFirstPixel) {
    fs::create_directories(dir / "run");
    fs::copy_file(title_golden, dir / "run" / "title.png");
    // The golden is the broken side and the run stays intact, so the picture left in failures must
    // equal the real title golden.
    write_broken_title(dir / "golden" / "title.png", 123, 45);

    const auto differences = testing::compare_golden_folder(dir / "run", dir / "golden", dir / "failures");
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_NE(differences[0].find("title.png: 1 pixel differs, the first at x 123, y 45"), std::string::npos)
        << differences[0];

    const auto actual = read_png8(dir / "failures" / "title.png", 4096);
    const auto diff = read_png8(dir / "failures" / "title.diff.png", 4096);
    ASSERT_TRUE(actual);
    ASSERT_TRUE(diff);
    EXPECT_EQ(actual->pixels, read_png8(title_golden, 4096)->pixels);
    ASSERT_EQ(diff->width, screen_width);
    ASSERT_EQ(diff->height, screen_height);
    // The diff marks a differing pixel with value 2. The count shows that no other pixel is
    // marked, and the index check below shows that the mark is in the right place.
    long marked = 0;
    for (const auto v : diff->pixels) marked += v == 2;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(diff->pixels[static_cast<std::size_t>(45 * screen_width + 123)], 2);
}

TEST_F(GoldenCheck, PicturesOfOtherSizes_sayBothSizes) {
    fs::create_directories(dir / "run");
    fs::create_directories(dir / "golden");
    // Both pictures are filled with 0, so their height is the only difference.
    const auto rows = [](int, std::span<std::uint8_t> row) { std::fill(row.begin(), row.end(), 0); };
    ASSERT_FALSE(write_png8(dir / "run" / "a.png", 4, 3, {}, rows));
    ASSERT_FALSE(write_png8(dir / "golden" / "a.png", 4, 2, {}, rows));
    const auto d = testing::compare_golden_file(dir / "run" / "a.png", dir / "golden" / "a.png", dir / "failures");
    ASSERT_TRUE(d);
    EXPECT_NE(d->find("4 x 3, the golden 4 x 2"), std::string::npos) << *d;
    EXPECT_TRUE(fs::exists(dir / "failures" / "a.png"));
}

// One row of the table below: both contents are written under the same file name, one in each
// folder, and the checker's sentence is searched for the told part.
struct BrokenBytes {
    const char* file;
    std::string golden;
    std::string actual;
    std::string told;  // what the sentence must say
};

// Lines, columns and fields count from 1, and the field's name comes from the header line: in 2,3
// against 2,4 the digit at column 3 is field 2, x. A side that has run out is shown as (end). In
// the long line the comma is column 201 and the difference column 202; 40 characters before it are
// kept, 39 ones and the comma. Bytes of a print job count from 0: after 40 escapes the difference
// is byte 40, and the dump starts 8 bytes earlier, at 32.
const BrokenBytes broken_bytes[] = {
    {"trace.csv", "t,x\n0,1\n1,2\n2,3\n", "t,x\n0,1\n1,2\n2,4\n",
     "line 4, column 3, field 2 (x) differs\n  golden: 2,3\n  actual: 2,4"},
    {"trace.csv", "t,x\n0,1\n", "t,x\n0,1\n1,2\n", "line 3, column 1, field 1 (t) differs\n  golden: (end)\n  actual: 1,2"},
    // A long line is shown around its first difference.
    {"trace.csv", "a,b\n" + std::string(200, '1') + ",2\n", "a,b\n" + std::string(200, '1') + ",3\n",
     "line 2, column 202, field 2 (b) differs\n  golden: ..." + std::string(39, '1') + ",2\n  actual: ..."},
    {"job.prn", std::string(40, '\x1b') + "A", std::string(40, '\x1b') + "B",
     "byte 40 differs (41 bytes, the golden 41)\n  golden at 32: 1b 1b 1b 1b 1b 1b 1b 1b 41\n"
     "  actual at 32: 1b 1b 1b 1b 1b 1b 1b 1b 42"},
};

TEST_F(GoldenCheck, BrokenTracesAndPrintJobs_nameTheirFirstDifference) {
    for (const auto& c : broken_bytes) {
        write_file(dir / "golden" / c.file, c.golden);
        write_file(dir / "run" / c.file, c.actual);
        const auto d = testing::compare_golden_file(dir / "run" / c.file, dir / "golden" / c.file, dir / "failures");
        ASSERT_TRUE(d) << c.file;
        EXPECT_NE(d->find(c.told), std::string::npos) << *d;
        // Three rows share the name trace.csv, so this also shows that a newer failure replaces
        // the copy left by the row before.
        EXPECT_EQ(read_file(dir / "failures" / c.file), c.actual);
    }
}

TEST_F(GoldenCheck, MissingAndUnexpectedFiles_areEachNamed) {
    write_file(dir / "golden" / "printout" / "job-0001.prn", "x");
    write_file(dir / "run" / "trace.csv", "t\n");
    const auto differences = testing::compare_golden_folder(dir / "run", dir / "golden", dir / "failures");
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0], "printout/job-0001.prn: the run did not write it");
    // A result of 0 from rfind with position 0 means the sentence starts with this text; what
    // follows it is left open.
    EXPECT_EQ(differences[1].rfind("trace.csv: there is no golden of it", 0), 0u) << differences[1];
    EXPECT_TRUE(fs::exists(dir / "failures" / "trace.csv"));
}

TEST_F(GoldenCheck, Replacing_copiesChangesAndNewFiles_dropsOldOnes_keepsEqualPicturesAsTheyAre) {
    // An equal picture stays byte for byte, whatever zlib wrote the run's copy.
    write_file(dir / "golden" / "title.png", read_file(title_golden) + "trailing bytes a decoder ignores");
    // The padding makes this golden differ in bytes from the run's copy while showing the same
    // picture, so a needless copy would be noticed.
    const std::string kept = read_file(dir / "golden" / "title.png");
    fs::create_directories(dir / "run");
    fs::copy_file(title_golden, dir / "run" / "title.png");
    write_file(dir / "golden" / "gone.csv", "old\n");
    write_file(dir / "golden" / "trace.csv", "old\n");
    write_file(dir / "run" / "trace.csv", "new\n");
    write_file(dir / "run" / "printout" / "job-0001.prn", "job");

    testing::replace_golden_folder(dir / "run", dir / "golden");
    EXPECT_EQ(read_file(dir / "golden" / "title.png"), kept);
    EXPECT_FALSE(fs::exists(dir / "golden" / "gone.csv"));
    EXPECT_EQ(read_file(dir / "golden" / "trace.csv"), "new\n");
    EXPECT_EQ(read_file(dir / "golden" / "printout" / "job-0001.prn"), "job");
    // After replacing, a comparison finds nothing, even for the padded title, because pictures are
    // compared by content and not by file bytes.
    EXPECT_TRUE(testing::compare_golden_folder(dir / "run", dir / "golden", dir / "failures").empty());
}

}  // namespace
}  // namespace ondulor
