/*
 * Shows eight processes in a grid of two columns and four rows and lets the user pick one by
 * keyboard or pointer. choose_process draws the whole menu once, then loops: each input either
 * moves the highlight, ends the menu or is ignored. Moves repaint just the two boxes concerned and
 * the description strip. The caller's MenuSelection is the shared state, updated in place, so it
 * holds the last highlight on return. It must come in with row 1 to 4 and column 1 or 2, since it
 * indexes the name tables unchecked.
 */
#include "shell/menu.h"

#include "shell/keyboard.h"

namespace ondulor {

namespace {

constexpr std::int16_t box_colour = 14;
constexpr std::int16_t highlight_colour = 13;
constexpr std::int16_t help_colour = 10;

// Numbers run down the columns from 1: column 2, row 3 is item 7. The name tables are indexed with
// this number directly, so entry 0 is not used here.
int item_of(const MenuSelection& s) { return (s.column - 1) * 4 + s.row; }

// Column 2, row 3 gives a box from (350, 200) to (528, 216). The name is drawn in colour 0 on the
// coloured box, so text must be transparent at this point; otherwise draw_text would clear its
// background to colour 0 too and the name would vanish.
void draw_item(GraphicsSurface& g, const MenuSelection& s, std::int16_t colour) {
    const auto x1 = static_cast<std::int16_t>(120 + (s.column - 1) * 230);
    const auto y1 = static_cast<std::int16_t>(100 + (s.row - 1) * 50);
    set_color(g, colour);
    rectangle(g, x1, y1, static_cast<std::int16_t>(x1 + 178), static_cast<std::int16_t>(y1 + 16), true);
    set_color(g, 0);
    move_to(g, static_cast<std::int16_t>(x1 + 1), static_cast<std::int16_t>(y1 + 1));
    draw_text(g, process_short_names[static_cast<std::size_t>(item_of(s))], 22);
}

// The long name in the strip under the grid, on a cleared box.
void draw_description(GraphicsSurface& g, const MenuSelection& s) {
    set_color(g, highlight_colour);
    set_text_transparent(g, 0);
    move_to(g, 110, 300);
    draw_text(g, process_long_names[static_cast<std::size_t>(item_of(s))], 50);
    // Back to transparent, which draw_item relies on.
    set_text_transparent(g, 1);
}

void draw_arrow(GraphicsSurface& g, ScreenPoint tail, ScreenPoint tip, ScreenPoint head1, ScreenPoint head2) {
    move_to(g, tail.x, tail.y);
    line_to(g, tip.x, tip.y);
    move_to(g, tip.x, tip.y);
    line_to(g, head1.x, head1.y);
    move_to(g, tip.x, tip.y);
    line_to(g, head2.x, head2.y);
}

// Shows a cleared page 1 while the menu is built on hidden page 0, then switches over, so the menu
// appears complete. Page 0 ends up both active and visible, and later highlight moves show at
// once.
void draw_menu(GraphicsSurface& g, const MenuSelection& selection) {
    set_active_page(g, 1);
    clear_screen(g);
    set_visual_page(g, 1);
    set_active_page(g, 0);
    clear_screen(g);

    set_color(g, help_colour);
    set_text_transparent(g, 1);
    move_to(g, 180, 20);
    draw_text(g, "Ondulor", 7);
    move_to(g, 333, 20);
    line_to(g, 334, 20);
    move_to(g, 336, 20);
    line_to(g, 337, 20);

    draw_description(g, selection);

    set_color(g, help_colour);
    move_to(g, 0, 330);
    draw_text(g, "Use", 3);
    draw_arrow(g, {30, 344}, {30, 330}, {27, 334}, {33, 334});  // up
    draw_arrow(g, {40, 330}, {40, 344}, {37, 341}, {43, 341});  // down
    draw_arrow(g, {62, 333}, {48, 333}, {51, 330}, {51, 336});  // left
    draw_arrow(g, {48, 340}, {62, 340}, {59, 337}, {59, 343});  // right
    move_to(g, 70, 330);
    draw_text(g, "to change window", 16);
    move_to(g, 223, 330);
    draw_text(g, "Press ENTER to choose process     ESC - to exit", 47);

    for (std::int16_t c = 1; c <= 2; ++c) {
        for (std::int16_t r = 1; r <= 4; ++r) {
            const MenuSelection item{r, c};
            const bool lit = r == selection.row && c == selection.column;
            draw_item(g, item, lit ? highlight_colour : box_colour);
        }
    }
    set_visual_page(g, 0);
}

// The highlight's moves; each wraps so that Up and Down walk the items 1 … 8 in a ring.
MenuSelection moved(MenuSelection s, std::int16_t scan_code) {
    switch (scan_code) {
        case scan::up:
            if (s.row > 1) {
                --s.row;
            } else {
                s.row = 4;
                // 3 - column swaps 1 and 2, so Up from item 1 lands on item 8.
                s.column = static_cast<std::int16_t>(3 - s.column);
            }
            break;
        case scan::down:
            if (s.row < 4) {
                ++s.row;
            } else {
                s.row = 1;
                s.column = static_cast<std::int16_t>(3 - s.column);
            }
            break;
        case scan::left:
            if (s.column == 2) {
                s.column = 1;
            } else {
                // Left and Right both go one row down when they wrap, and row 4 goes to row 1.
                // Left from column 1, row 1 gives column 2, row 2.
                s.column = 2;
                s.row = static_cast<std::int16_t>(s.row % 4 + 1);
            }
            break;
        case scan::right:
            if (s.column == 1) {
                s.column = 2;
            } else {
                s.column = 1;
                s.row = static_cast<std::int16_t>(s.row % 4 + 1);
            }
            break;
        default:
            break;
    }
    return s;
}

// Redraws the two boxes and the description strip for the new highlight.
void move_highlight(GraphicsSurface& g, MenuSelection& selection, MenuSelection next) {
    if (next.row == selection.row && next.column == selection.column) return;
    draw_item(g, selection, box_colour);
    draw_item(g, next, highlight_colour);
    // Stored before the strip is drawn, because draw_description reads the new selection.
    selection = next;
    set_color(g, 0);
    rectangle(g, 100, 294, 500, 310, true);
    draw_description(g, selection);
}

}  // namespace

// Repeats the box geometry of draw_item, so the two must change together. Edges count as inside:
// (298, 116) hits item 1, while (299, 116) falls in the gap and gives nullopt.
std::optional<MenuSelection> menu_item_at(PagePoint at) {
    for (std::int16_t c = 1; c <= 2; ++c) {
        for (std::int16_t r = 1; r <= 4; ++r) {
            const int x1 = 120 + (c - 1) * 230;
            const int y1 = 100 + (r - 1) * 50;
            if (at.x >= x1 && at.x <= x1 + 178 && at.y >= y1 && at.y <= y1 + 16) return MenuSelection{r, c};
        }
    }
    return std::nullopt;
}

MenuResult choose_process(GraphicsSurface& g, KeySource& keys, MenuSelection& selection, ProcessKind& process) {
    draw_menu(g, selection);
    for (;;) {
        std::int16_t scan_code = 0;
        std::int16_t ascii = 0;
        PagePoint where;
        read_input_nowait(keys, scan_code, ascii, where);
        const auto pointed = scan_code == scan::pointer ? menu_item_at(where) : std::nullopt;
        // The highlight moves first, so the choice below reads the item pointed at. A press
        // outside the boxes goes on to moved(), which leaves the selection as it is.
        if (pointed) move_highlight(g, selection, *pointed);
        // Enter needs both its codes to match, while a pointer press on a box chooses at once.
        if ((ascii == 13 && scan_code == scan::enter) || pointed) {
            clear_screen(g);
            process = process_of_number(item_of(selection));
            return MenuResult::chosen;
        }
        if (ascii == 27) {
            graphics_off(g);
            unload_fonts(g);
            return MenuResult::program_end;
        }
        if (scan_code == 0 && ascii == 0) {
            // Asked only when no input is waiting. Unlike program_end, this result leaves graphics
            // mode on and the fonts registered; in both cases process is left unchanged.
            if (keys.gone()) return MenuResult::keyboard_gone;
            keys.idle();
            continue;
        }
        // Arrow keys are recognised by their scan code alone.
        move_highlight(g, selection, moved(selection, scan_code));
    }
}

}  // namespace ondulor
