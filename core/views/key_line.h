#pragma once
// The two bottom lines of the screen that the views never clear: the process
// title at y = 309 and the key line at y = 335, which names the keys that
// work now or shows "Program terminated" and "Printing...". Both are drawn
// on both pages, so they stay whichever page is shown; afterwards page 1 is
// the active page.
#include <array>
#include <cstddef>
#include <cstdint>

#include "numerics/one_based.h"
#include "numerics/process_kind.h"
#include "shell/graphics.h"

namespace ondulor {

inline constexpr std::size_t key_line_count = 18;
inline constexpr std::size_t key_line_length = 72;
// Line 9, "Program terminated", is drawn over the left of the line before it.
inline constexpr std::int16_t terminated_line = 9;

using KeyLineText = std::array<char, key_line_length>;
using KeyLineColours = OneBased<std::int16_t, key_line_count>;
using TitleColours = OneBased<std::int16_t, 9>;  // by process, 1 … 8

// 11 for every text but line 9, which is 10.
constexpr KeyLineColours default_key_colours() {
    KeyLineColours colours{};
    colours.fill(11);
    colours[terminated_line] = 10;
    return colours;
}

// 14 for every process.
constexpr TitleColours default_title_colours() {
    TitleColours colours{};
    colours.fill(14);
    return colours;
}

struct KeyLineTable {
    // Texts 1 … 18, blank-padded. 14 and 15 hold the wording of the last
    // call for process 6 or 7 and are empty before the first such call.
    OneBased<KeyLineText, key_line_count> texts{};
    KeyLineColours key_colours = default_key_colours();
    TitleColours title_colours = default_title_colours();
};

// Key-line text k (1 … 18) for process `kind` (the printing passes 1).
void show_key_line(GraphicsSurface& g, KeyLineTable& table, std::int16_t k, ProcessKind kind);

// The long name of process `kind` (1 … 8).
void show_process_title(GraphicsSurface& g, const KeyLineTable& table, ProcessKind kind);

}  // namespace ondulor
