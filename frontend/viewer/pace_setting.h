#pragma once
// The window's pace: how many frames a second a running process shows,
// independent of the display's refresh, in steps a student picks with PageUp
// and PageDown. The pace chosen last is kept for the next start in a small
// settings file, settings in $XDG_CONFIG_HOME/ondulor/ (or ~/.config/ondulor/):
//
//   # Ondulor's window settings
//   pace=15
//   grid=fine
//   numbers=on
//
// The grid line (fine or described) is the grid chosen last with --grid in
// the window, the numbers line whether the numbers panel (Tab) was shown
// last; each is kept whenever another line is written.
// A file that cannot be read or that says something else is ignored (the
// caller says so in one console line) and the default pace holds.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/pace_steps.h"

namespace ondulor {

// The pace one step faster (delta +1) or slower (−1), kept within the steps.
int step_pace(int frames_per_second, int delta);

// Where the settings are kept, from the two variables' values (either may be
// null); nothing when neither names a usable directory. A relative
// XDG_CONFIG_HOME is ignored, as the XDG convention asks.
std::optional<std::filesystem::path> settings_file(const char* xdg_config_home, const char* home);

struct PaceReading {
    int frames_per_second = default_pace;
    std::string complaint;  // why the file was ignored; empty when it was read or is missing
    bool found = false;     // there is a file (none before the window's first start)
    std::string grid;       // "fine", "described", or empty when the file names none
    bool numbers = false;   // the numbers panel was on
};
PaceReading read_pace(const std::filesystem::path& file);

// Writes the pace (through a temporary file, so that a failure never leaves a
// broken file), keeping the grid line the file has; on failure returns a
// sentence that says why.
std::optional<std::string> write_pace(const std::filesystem::path& file, int frames_per_second);
// Writes the grid ("fine" or "described"), keeping the pace the file has.
std::optional<std::string> write_grid(const std::filesystem::path& file, const std::string& grid);
// Writes whether the numbers panel is on, keeping the rest.
std::optional<std::string> write_numbers(const std::filesystem::path& file, bool on);

}  // namespace ondulor
