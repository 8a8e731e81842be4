// Every process with its default values, run headless from the menu to its
// end and through the views, as a student would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "headless/png_file.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

struct ProcessCase {
    int process;
    long frames;  // completed frames until the end test fires; 0: it never fires by itself
    const char* special_key;
};

// The frame counts are those of this program's arithmetic; a change means
// the numerics changed.
const ProcessCase cases[] = {
    {1, 98, nullptr}, {2, 36, nullptr}, {3, 3463, nullptr}, {4, 65, nullptr},
    {5, 147, nullptr}, {6, 0, "F6"},    {7, 136, "F9"},      {8, 73, nullptr},
};

class ProcessRun : public testing::ScratchFolder, public ::testing::WithParamInterface<ProcessCase> {
protected:
    PagePixels snap(const std::string& name) {
        const auto page = read_page_png(dir / (name + ".png"));
        EXPECT_TRUE(page) << name;
        return page ? *page : PagePixels{};
    }
};

int count_colour(const PagePixels& page, int x1, int x2, int y1, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += page[static_cast<std::size_t>(y * screen_width + x)] == colour;
    return n;
}

TEST_P(ProcessRun, RunsToItsEndAndThroughItsViews) {
    const ProcessCase c = GetParam();
    std::string downs;
    for (int i = 1; i < c.process; ++i) downs += " Down";
    // The bound state decays into the absorber without ever reaching a grid
    // end, so that run is paused instead of waiting for its end.
    const std::string run = c.frames > 0 ? "wait:5000 snap:ended.png F1 wait:1 snap:after-f1.png"
                                         : "wait:600 F1 wait:1 snap:ended.png";
    const std::string special =
        c.special_key ? std::string(" ") + c.special_key + " wait:1 snap:special.png F2 wait:1" : "";
    const std::string script = "Space" + downs + " Enter wait:1 snap:dialog-before.png Enter " + run +
                               " F4 wait:1 snap:zoom.png F5 wait:1 snap:history.png F2 wait:1" + special +
                               " Esc wait:1 snap:dialog-after.png Esc wait:1 snap:menu.png";
    const testing::ProgramRun result =
        testing::run_ondulor(dir, "--headless --trace trace.csv --keys '" + script + "'");
    ASSERT_EQ(result.status, 0) << result.out;

    const auto rows = testing::read_csv(dir / "trace.csv");
    ASSERT_GE(rows.size(), 2u);
    const long frames = static_cast<long>(rows.size()) - 1;
    if (c.frames > 0) {
        EXPECT_EQ(frames, c.frames);
        // Lines 3 and 9: "Program terminated" in green, the rest of line 3 after it.
        const PagePixels ended = snap("ended");
        EXPECT_GT(count_colour(ended, 4, 147, 335, 349, 10), 50);
        EXPECT_EQ(count_colour(ended, 156, 639, 335, 349, 10), 0);
        EXPECT_GT(count_colour(ended, 188, 580, 335, 349, 11), 50);
        // F1 cannot resume an ended run.
        EXPECT_EQ(snap("after-f1"), ended);
    } else {
        EXPECT_EQ(frames, 600);
    }
    const PagePixels ended = snap("ended");
    const PagePixels zoom = snap("zoom");
    EXPECT_NE(zoom, ended);
    EXPECT_NE(snap("history"), zoom);
    if (c.special_key) {
        EXPECT_NE(snap("special"), snap("history"));
    }
    // Esc: the same dialog with the run's values; Esc again: the menu on this process.
    EXPECT_EQ(snap("dialog-after"), snap("dialog-before"));
    const PagePixels menu = snap("menu");
    const int column = (c.process - 1) / 4;
    const int row = (c.process - 1) % 4;
    const auto corner = static_cast<std::size_t>((100 + row * 50 + 16) * screen_width + 120 + column * 230 + 178);
    EXPECT_EQ(menu[corner], 13);
}

INSTANTIATE_TEST_SUITE_P(EveryProcess, ProcessRun, ::testing::ValuesIn(cases),
                         [](const auto& case_info) { return "process" + std::to_string(case_info.param.process); });

// The free packet's width as the read-out shows it follows the spreading of
// a Gaussian on this grid: w·√(1 + (2κ²t/w²)²) with κ = 6.28·N/(2π·(N − 1)).
using WidthTrace = testing::ScratchFolder;
TEST_F(WidthTrace, CurrentWidthFollowsTheSpreadingLaw) {
    const testing::ProgramRun result =
        testing::run_ondulor(dir, "--headless --trace trace.csv --keys 'Space Enter Enter wait:200'");
    ASSERT_EQ(result.status, 0) << result.out;
    const auto rows = testing::read_csv(dir / "trace.csv");
    ASSERT_GT(rows.size(), 50u);
    constexpr double n = 64;
    constexpr double w = 2.0;
    const double kappa = 6.28f * n / (2 * 3.141592653589793 * (n - 1));
    constexpr double time_unit_ns = 1.7326994060244618e-7;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const double t = std::stod(rows[r][3]) / time_unit_ns;
        const double spread = 2 * kappa * kappa * t / (w * w);
        const double expected = w * std::sqrt(1 + spread * spread);
        EXPECT_NEAR(std::stod(rows[r][4]) / expected, 1.0, 0.02) << "frame " << rows[r][2];
    }
}

using TraceFile = testing::ScratchFolder;
TEST_F(TraceFile, HeaderColumnsAndEmptyFields) {
    const testing::ProgramRun result = testing::run_ondulor(
        dir, "--keys 'Space Down Enter Enter wait:3 Esc Esc Down Down Enter Enter wait:2' --trace t.csv --headless");
    ASSERT_EQ(result.status, 0) << result.out;
    const auto rows = testing::read_csv(dir / "t.csv");
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].size(), 19u);
    EXPECT_EQ(rows[0][0], "run");
    EXPECT_EQ(rows[0][11], "particle_x");
    EXPECT_EQ(rows[0][13], "grid_points");
    EXPECT_EQ(rows[0][18], "energy_spread");
    // The measurements of the described grid: its points, a packet at rest
    // and one moving toward larger x.
    EXPECT_EQ(rows[1][13], "64");
    EXPECT_NEAR(std::stod(rows[1][14]), 0.0, 1e-3);
    EXPECT_GT(std::stod(rows[4][14]), 0.0);
    // Run 1, the two slits: no width, no peak, no probabilities, no particle.
    EXPECT_EQ(rows[1][0], "1");
    EXPECT_EQ(rows[1][1], "2");
    EXPECT_EQ(rows[1][2], "1");
    EXPECT_EQ(rows[1][4], "");
    EXPECT_EQ(rows[1][5], "");
    EXPECT_EQ(rows[1][11], "");
    EXPECT_NE(rows[1][6], "");
    // Run 2, the rectangular potential (the menu reopened on item 2), counts its frames from 1 again.
    const auto& second = rows[4];
    EXPECT_EQ(second[0], "2");
    EXPECT_EQ(second[1], "4");
    EXPECT_EQ(second[2], "1");
    EXPECT_NE(second[9], "");
    EXPECT_NE(second[11], "");
    EXPECT_EQ(second[8], "");
    // A trace that cannot be written is refused before anything is shown.
    const testing::ProgramRun refused = testing::run_ondulor(dir, "--headless --trace /nonexistent/dir/t.csv");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("cannot write the trace file"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.out.find("Stop"), std::string::npos);
}

// What is neither reflected nor transmitted is inside the region: the three
// shares of processes 4, 7 and 8 add up to 1 in every row; the other
// processes have no region and leave the column empty.
void shares_add_up(const std::filesystem::path& dir, const std::string& grid_option) {
    constexpr double sum_tolerance = 1e-12;
    const std::string script =
        "Space Enter Enter wait:20 Esc Esc Down Down Down Enter Enter wait:5000 Esc Esc Down Down Down Enter Enter "
        "wait:5000 Esc Esc Down Enter Enter wait:5000 Esc Esc Up Up Enter Enter wait:20";
    const testing::ProgramRun result =
        testing::run_ondulor(dir, "--headless " + grid_option + " --trace t.csv --keys '" + script + "'");
    ASSERT_EQ(result.status, 0) << result.out;
    const auto rows = testing::read_csv(dir / "t.csv");
    ASSERT_EQ(rows[0].size(), 19u);
    EXPECT_EQ(rows[0][12], "inside_probability");
    std::map<std::string, int> rows_of;
    double largest_inside = 0.0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        ASSERT_EQ(row.size(), 19u) << "row " << r;
        ++rows_of[row[1]];
        if (row[1] == "4" || row[1] == "7" || row[1] == "8") {
            const double inside = std::stod(row[12]);
            EXPECT_NEAR(std::stod(row[9]) + std::stod(row[10]) + inside, 1.0, sum_tolerance)
                << "process " << row[1] << ", frame " << row[2];
            EXPECT_GE(inside, 0.0);
            largest_inside = std::max(largest_inside, inside);
        } else {
            EXPECT_EQ(row[12], "") << "process " << row[1] << ", frame " << row[2];
        }
    }
    for (const char* process : {"1", "4", "7", "8", "6"}) EXPECT_GT(rows_of[process], 10) << process;
    // The packets cross their regions: somewhere the share inside is real.
    EXPECT_GT(largest_inside, 0.1);
}

// On the fine grid too, where the shares include what the absorbers took.
TEST_F(TraceFile, InsideProbabilityCompletesReflectionAndTransmission) {
    for (const char* grid : {"described", "fine"}) {
        SCOPED_TRACE(grid);
        shares_add_up(dir, std::string("--grid ") + grid);
    }
}


// Two ways of typing one value give one run: the same pictures of the run
// and of the dialog it returns to, and the same trace.
using TypedValues = testing::ScratchFolder;
TEST_F(TypedValues, SameValueTypedTwoWays_givesTheSameRun) {
    struct Case {
        const char* typed;
        const char* same_as;
    };
    // A decimal comma is the decimal point; a typed −0 is the number 0
    // (stored as −0 it came back as -0.00e+000, one character too many).
    const Case typed_cases[] = {{"2,5", "2.5"}, {"-0", "0"}};
    const auto run_with_energy = [this](const std::string& energy, const std::string& tag) {
        const std::string script = "Space Enter Down \"" + energy + "\" Enter wait:20 F1 wait:2 snap:" + tag +
                                   "-run.png Esc wait:2 snap:" + tag + "-dialog.png";
        const testing::ProgramRun result =
            testing::run_ondulor(dir, "--headless --trace " + tag + ".csv --keys '" + script + "'");
        EXPECT_EQ(result.status, 0) << result.out;
    };
    for (const Case& c : typed_cases) {
        run_with_energy(c.typed, "typed");
        run_with_energy(c.same_as, "reference");
        for (const char* snap : {"-run", "-dialog"}) {
            const auto typed = read_page_png(dir / (std::string("typed") + snap + ".png"));
            const auto reference = read_page_png(dir / (std::string("reference") + snap + ".png"));
            ASSERT_TRUE(typed && reference) << c.typed;
            EXPECT_TRUE(*typed == *reference) << c.typed << " and " << c.same_as << ": " << snap;
        }
        const auto trace = testing::read_csv(dir / "typed.csv");
        EXPECT_GT(trace.size(), 10u) << c.typed;
        EXPECT_EQ(trace, testing::read_csv(dir / "reference.csv")) << c.typed << " and " << c.same_as;
    }
}

// The ends of axes as a student sees them: the spectrum's wave-number axis
// ends on a major tick at plot_right (530), and the history view's time
// axis (process 1, 80 frames, ending at (563, 160)) has no tick at its end.
using AxisEnds = testing::ScratchFolder;
TEST_F(AxisEnds, SpectrumEndsOnATickAndTheTimeAxisHasNoneAtItsEnd) {
    ASSERT_EQ(testing::run_ondulor(dir, "--headless --keys 'Space Down Down Down Down Down Down Enter Enter wait:70 "
                                        "F1 F9 wait:2 snap:spectrum.png'")
                  .status,
              0);
    ASSERT_EQ(
        testing::run_ondulor(dir, "--headless --keys 'Space Enter Enter wait:80 F1 F5 wait:2 snap:history.png'").status,
        0);
    const auto spectrum = read_page_png(dir / "spectrum.png");
    const auto history = read_page_png(dir / "history.png");
    ASSERT_TRUE(spectrum && history);
    const auto at = [](const PagePixels& page, int x, int y) { return page[static_cast<std::size_t>(y * screen_width + x)]; };
    // Row 280 carries the curve; the tick shows above and below it.
    for (const int y : {279, 281}) EXPECT_EQ(at(*spectrum, 530, y), 15) << "row " << y;
    EXPECT_EQ(at(*history, 563, 160), 15) << "the time axis's end";
    EXPECT_EQ(count_colour(*history, 564, 570, 159, 161, 15), 0) << "a tick at the end";
}

}  // namespace
}  // namespace ondulor

namespace ondulor {
namespace {

// A run paused and resumed at frame k writes the same trace as a run that
// was never paused: no step is repeated or skipped.
using PauseTrace = testing::ScratchFolder;
TEST_F(PauseTrace, PausedAndResumedRunWritesTheSameTrace) {
    for (const char* menu : {"", " Down Down Down", " Down Down Down Down Down"}) {
        const std::string open = std::string("Space") + menu + " Enter Enter";
        ASSERT_EQ(testing::run_ondulor(dir, "--headless --trace a.csv --keys '" + open + " wait:40 Esc'").status, 0);
        ASSERT_EQ(
            testing::run_ondulor(dir, "--headless --trace b.csv --keys '" + open + " wait:17 F1 F1 wait:22 Esc'").status,
            0);
        const auto straight = testing::read_csv(dir / "a.csv");
        const auto paused = testing::read_csv(dir / "b.csv");
        EXPECT_GT(straight.size(), 30u) << menu;
        EXPECT_EQ(paused, straight) << menu;
    }
}

}  // namespace
}  // namespace ondulor
