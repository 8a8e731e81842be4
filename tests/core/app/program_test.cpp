#include "app/program.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "headless/png_file.h"
#include "platform/script_keys.h"
#include "platform/key_script.h"
#include "print_test_support.h"
#include "test_support.h"

namespace ondulor {
namespace {

// Space leaves the title, Down moves the menu to row 2, and Esc ends the program there. This
// ordinary exit prints the line and leaves graphics mode, unlike the vanished keyboard below.
TEST(Program, EscInTheMenuEndsWithTheExitLine) {
    testing::Surface s{testing::build_data_files()};
    testing::ListKeys keys({key_word::space, key_word::down, key_word::esc}, false);
    auto state = std::make_unique<ProgramState>();
    Platform platform{s.raster, keys, s.console, s.files};
    EXPECT_EQ(run_program(*state, platform), 0);
    EXPECT_EQ(s.console_text.str(), "Stop - Program terminated.\n");
    EXPECT_FALSE(s.raster.graphics_mode());
    EXPECT_EQ(state->menu.row, 2);
}

// A keyboard that goes away (here a script past its poll limit) ends every
// screen at its next poll: nothing polls again, nothing is printed, the exit
// line is left to the caller, and the screen stays in graphics mode.
TEST(Program, AKeyboardThatGoesEndsEveryScreenAtItsNextPoll) {
    struct Case {
        const char* screen;
        const char* keys;
        long refuse_from;  // the printer takes nothing from this byte on; 0: everything
        // One in both rows that start printing: the job is closed even when the printer refuses
        // from its first byte.
        int jobs_ended;
    };
    const Case cases[] = {
        {"title", "", 0, 0},
        {"menu", "Space", 0, 0},
        {"dialog", "Space Enter", 0, 0},
        {"running", "Space Enter Enter", 0, 0},
        {"paused", "Space Enter Enter wait:3 F1", 0, 0},
        {"zoomed", "Space Enter Enter wait:3 F1 F4", 0, 0},
        {"history", "Space Enter Enter wait:3 F1 F5", 0, 0},
        {"time plot", "Space Right Down Enter Enter wait:3 F1 F6", 0, 0},
        {"spectrum", "Space Right Down Down Enter Enter wait:3 F1 F9", 0, 0},
        {"printer prompt", "Space Enter Enter wait:3 F1 F3", 0, 0},
        {"printer fault", "Space Enter Enter wait:3 F1 F3 Enter", 1, 1},
        {"after a print", "Space Enter Enter wait:3 F1 F3 Enter", 0, 1},
    };
    // A row's keys and waits must fit into this many polls, or the keyboard goes before the
    // intended screen is reached.
    constexpr long limit = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        testing::Surface s{testing::build_data_files()};
        // The long wait keeps the script from running out, so the poll limit is what makes the
        // keyboard go.
        const KeyScript script = parse_key_script(std::string(c.keys) + " wait:1000000");
        ASSERT_EQ(script.error, "");
        ScriptKeySource keys(script, s.raster, s.console, nullptr, limit, write_page_png);
        testing::MemorySink printer;
        printer.refuse_from = c.refuse_from;
        auto state = std::make_unique<ProgramState>();
        Platform platform{s.raster, keys, s.console, s.files};
        platform.printer = &printer;
        EXPECT_EQ(run_program(*state, platform), 0);
        EXPECT_TRUE(keys.gone());
        // The poll that finds the keyboard gone is counted too, hence 201. A screen that asked
        // once more would make it 202.
        EXPECT_EQ(keys.polls(), limit + 1);
        EXPECT_EQ(s.console_text.str().find(exit_message), std::string::npos) << s.console_text.str();
        EXPECT_TRUE(s.raster.graphics_mode());
        EXPECT_EQ(printer.jobs_ended, c.jobs_ended);
    }
}

TEST(Program, ProcessOutOfRangeGoesBackToTheMenu) {
    testing::Surface s{testing::build_data_files()};
    testing::ListKeys keys({key_word::esc}, false);
    auto state = std::make_unique<ProgramState>();
    // There are eight processes, so 9 names none of them. The reset has to cope with that and
    // still leave a usable grid of 64 points.
    state->process = process_of_number(9);
    reset_for_restart(*state);
    EXPECT_EQ(state->grid.extent, 20.0);
    EXPECT_EQ(state->grid.n_points, 64);
    EXPECT_EQ(state->pages.view_mode, ViewMode::main);
}

TEST(Program, DefaultParametersAndTheirSlots) {
    const SavedParameters saved = default_saved_parameters();
    // Resolution, then the fields of each process's dialog.
    const float expected[8][5] = {{1, 36, 2, 0, 0}, {1, 1.5f, 5, 10, 0}, {1, 36, 2, 1, 0}, {1, 36, 2, 3, 40},
                                  {1, 5, 2, 40, 0}, {2, 15, 1.5f, 1, 0}, {2, 40, 2, 50, 10}, {1, 40, 2, 30, 0}};
    // Processes and fields count from 1 in the saved parameters but from 0 in the table. Field 6
    // exists and stays 0 for each process.
    for (std::size_t p = 1; p <= 8; ++p) {
        for (std::size_t f = 1; f <= 5; ++f) EXPECT_EQ(saved[p][f], expected[p - 1][f - 1]) << p << "/" << f;
        EXPECT_EQ(saved[p][6], 0.0f);
    }
    // Looked up by menu row, so entry 0 is a filler. Row 1 gives 3: that dialog fills param[1] to
    // param[3].
    const int slots[9] = {0, 3, 4, 5, 5, 4, 4, 5, 4};
    for (const ProcessKind p : all_processes) EXPECT_EQ(last_parameter_slot(p), slots[menu_row(p)]) << menu_number(p);
    // This is 3.786 in single precision, widened to double. The comparison is exact, so a double
    // 3.786 would fail.
    EXPECT_EQ(energy_unit, 3.7860000133514404);
}

TEST(CommandLine, OptionsInAnyOrder) {
    // Covers both ways of giving a value: as the next argument and after an equals sign.
    const std::string_view args[] = {"--max-polls", "500", "--keys=Enter Esc", "--headless"};
    const CommandLine line = parse_command_line(args);
    EXPECT_EQ(line.error, "");
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.has_keys);
    EXPECT_EQ(line.keys, "Enter Esc");
    EXPECT_EQ(line.max_polls, 500);
    EXPECT_TRUE(line.max_polls_given);
    const CommandLine none = parse_command_line({});
    EXPECT_FALSE(none.headless);
    EXPECT_EQ(none.max_polls, 10'000'000);
}

TEST(CommandLine, BadLinesAreRefused) {
    // Values that are absent, zero, not a number or not a grid's name, then an unknown option and
    // a stray word. No row may be empty, because the message prints args[0].
    const std::vector<std::vector<std::string_view>> bad = {
        {"--keys"}, {"--max-polls", "0"}, {"--max-polls", "ten"}, {"--max-polls"}, {"--frobnicate"}, {"extra"},
        {"--grid", "coarse"}, {"--grid"}};
    for (const auto& args : bad) EXPECT_NE(parse_command_line(args).error, "") << args[0];
}

TEST(CommandLine, EveryOptionIsUnderstoodAndInTheUsageLineAndTheHelp) {
    const std::string usage = usage_line();
    const std::string help = help_text();
    EXPECT_EQ(help.substr(0, usage.size() + 1), usage + "\n");
    for (const OptionRow& option : option_rows) {
        SCOPED_TRACE(std::string(option.name));
        std::vector<std::string_view> args = {option.name};
        // A value every option takes: a number, or for --grid a grid's name.
        for (int k = 0; k < option.values; ++k) args.push_back(option.id == OptionId::grid ? "fine" : "7");
        EXPECT_EQ(parse_command_line(args).error, "");
        EXPECT_NE(usage.find("[" + std::string(option.usage) + "]"), std::string::npos);
        EXPECT_NE(help.find("  " + std::string(option.label)), std::string::npos);
    }
}

}  // namespace
}  // namespace ondulor
