/*
 * Prints one drawn page twice into the same spool folder, the second time with one byte refused
 * and the key r answering the fault. The two files must match byte for byte and the second job's
 * PNG must show the page's dots, so a retry may neither lose nor repeat a byte.
 */
#include "printer/spool_sink.h"

// The spool file of a job whose printing was retried, and its picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "headless/print_preview.h"
#include "platform/data_files.h"
#include "print_test_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using testing::draw_busy_page;
using testing::ink_mask;
using testing::key_for;
using testing::same_dots;
using testing::Surface;
using testing::use_code_font;
using testing::WatchingKeys;

TEST(SpooledJob, AfterRetry_isTheUndisturbedFileAndItsPreviewShowsThePage) {
    const fs::path dir = fs::temp_directory_path() / ("ondulor_print_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Surface s;
    use_code_font(s);
    KeyLineTable key_lines;
    show_key_line(s.g, key_lines, 2, ProcessKind::free_movement);
    set_visual_page(s.g, 1);
    set_active_page(s.g, 0);
    PrinterChoice choice{dot_matrix_printer, 1};
    PngJobPreview preview;
    SpoolFileSink spool(dir, s.console, &preview);
    set_active_page(s.g, 1);
    draw_busy_page(s.g, 5);
    set_active_page(s.g, 0);

    WatchingKeys none{};
    print_screen(s.g, none, key_lines, choice, spool);
    // Byte 1234 lies in the second group of 636 bytes (past 5 + 636 = 641, before 5 + 1272 =
    // 1277), so the fault strikes in mid-job.
    spool.set_fail_at(1234);
    WatchingKeys retry{key_for('r')};
    print_screen(s.g, retry, key_lines, choice, spool);
    // Guards against a run without a fault, in which the r would stay unread.
    EXPECT_TRUE(retry.used_up());

    const auto first = read_whole_file(dir / "job-0001.prn");
    const auto second = read_whole_file(dir / "job-0002.prn");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 5 + 39 * 636 + 8);
    EXPECT_EQ(*first, *second);
    const auto picture = read_printed_page_png(dir / "job-0002.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(same_dots(*picture, ink_mask(s.raster, 0, 20, 630, 312)));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ondulor
