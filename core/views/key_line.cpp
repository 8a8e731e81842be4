/*
 * Keeps the wording of the key lines in a caller-owned table and draws one of them, or the process
 * title, at the bottom of both pages. show_key_line refills the table's texts from the constants
 * on each call and then draws entry k in the colour the table holds for it. show_process_title
 * takes only its colour from the table, so it does not depend on an earlier show_key_line call.
 * Both functions change the active page and the drawing colour, so a caller that goes on drawing
 * must set its own again.
 */
#include "views/key_line.h"

#include <algorithm>
#include <string_view>

#include "shell/menu.h"

namespace ondulor {

namespace {

// The key lines, without their padding; "" is a blank line. Lines 14 and 15
// come from the tables per process below.
constexpr std::array<std::string_view, key_line_count + 1> fixed_texts = {
    "",
    "                       F1 - stop   ESC - exit",
    "          F1-continue  F3-print  F4-  zoom  F5-total  ESC-exit",
    "                       F3-print  F4-  zoom  F5-total  ESC-exit",
    "",  // 4, 5 and 6 are never shown; they keep the numbering
    "",
    "",
    "          F1-continue  F3-print  F4-unzoom  F5-total  ESC-exit",
    "                       F3-print  F4-unzoom  F5-total  ESC-exit",
    "Program terminated",
    "  Sp-rotate  ESC-exit  F2-main view  F1-continue  F3-print  F4-  zoom",
    "  Sp-rotate  ESC-exit  F2-main view  F1-continue  F3-print  F4-unzoom",
    "                   Sp-rotate  ESC-exit  F2-main view F3-print  F4-  zoom",
    "                   Sp-rotate  ESC-exit  F2-main view F3-print  F4-unzoom",
    "",
    "",
    "                           Printing...",
    "           F1-continue  F3-print  F2-main view  ESC -exit",
    "     F1-continue  F3-print  F2-main view  ESC-exit  F9-spectrum",
};

// Lines 14 (not zoomed) and 15 (zoomed) of the paused run of processes 6 and 7.
constexpr std::array<std::string_view, 2> decay_texts = {
    "  F1-continue  F3-print  F4-  zoom  F5-total  ESC -exit  F6-time plot",
    "  F1-continue  F3-print  F4-unzoom  F5-total  ESC -exit  F6-time plot",
};
constexpr std::array<std::string_view, 2> tunnelling_texts = {
    "  F1-continue  F3-print  F4-  zoom  F5-total  ESC-exit  F9-spectrum",
    "  F1-continue  F3-print  F4-unzoom  F5-total  ESC-exit  F9-spectrum",
};
// The zoomed wording is reached as this index + 1, so the two lines must stay next to each other.
constexpr std::size_t paused_special_line = 14;
// Lines 14 and 15 keep their last character blank.
constexpr std::size_t special_text_length = 71;

constexpr std::int16_t key_line_x = 4;
constexpr std::int16_t key_line_y = 335;
constexpr std::int16_t title_x = 86;
// The main view clears its picture down to y = 307; a title or key line placed higher would be
// wiped with it.
constexpr std::int16_t title_y = 309;
// The 18 letters of the text and one blank cell after them.
constexpr std::int16_t terminated_length = 19;
constexpr std::int16_t title_length = 50;

// Blanks the whole entry first, so a short text leaves nothing of a longer one behind it. length
// must not exceed key_line_length, because the copy is limited only by it and by the constant's
// size.
void write_text(KeyLineText& text, std::string_view constant, std::size_t length = key_line_length) {
    text.fill(' ');
    std::copy_n(constant.begin(), std::min(constant.size(), length), text.begin());
}

}  // namespace

void show_key_line(GraphicsSurface& g, KeyLineTable& table, std::int16_t k, ProcessKind kind) {
    for (std::size_t i = 1; i <= key_line_count; ++i)
        if (i != paused_special_line && i != paused_special_line + 1) write_text(table.texts[i], fixed_texts[i]);
    const std::array<std::string_view, 2>* special = kind == ProcessKind::bound_state_decay      ? &decay_texts
                                                     : kind == ProcessKind::resonance_tunnelling ? &tunnelling_texts
                                                                                    : nullptr;
    if (special) {
        write_text(table.texts[paused_special_line], (*special)[0], special_text_length);
        write_text(table.texts[paused_special_line + 1], (*special)[1], special_text_length);
    }

    // k indexes both the texts and the colours, so it must lie within 1 … 18.
    const auto line = static_cast<std::size_t>(k);
    // Line 9 clears only its own cells, so the keys of the line before it stay.
    const std::int16_t length = k == terminated_line ? terminated_length : static_cast<std::int16_t>(key_line_length);
    const std::string_view text(table.texts[line].data(), key_line_length);
    for (std::int16_t page = 0; page <= 1; ++page) {
        set_active_page(g, page);
        move_to(g, key_line_x, key_line_y);
        set_color(g, table.key_colours[line]);
        draw_text(g, text, length);
    }
}

// menu_row(kind) picks both the name and its colour, so process_long_names and title_colours must
// follow the same order.
void show_process_title(GraphicsSurface& g, const KeyLineTable& table, ProcessKind kind) {
    const std::size_t process = menu_row(kind);
    for (std::int16_t page = 0; page <= 1; ++page) {
        set_active_page(g, page);
        move_to(g, title_x, title_y);
        set_color(g, table.title_colours[process]);
        draw_text(g, process_long_names[process], title_length);
    }
}

}  // namespace ondulor
