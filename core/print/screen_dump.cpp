#include "print/screen_dump.h"

#include <array>
#include <cstddef>

#include "shell/keyboard.h"

namespace ondulor {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t lf = 0x0A;

constexpr std::int16_t prompt_x = 4;
constexpr std::int16_t prompt_y = 335;
constexpr std::int16_t prompt_colour = 11;
// 72 characters and one blank more.
constexpr std::int16_t prompt_length = 73;
constexpr std::array<std::string_view, 2> printer_prompts = {
    "Type of printer - matrix   Space-change type  Enter - continue           ",
    "Type of printer - laser    Space-change type  Enter - continue           ",
};
static_assert(printer_prompts[0].size() == prompt_length && printer_prompts[1].size() == prompt_length);

constexpr std::int16_t fault_x = 20;
constexpr std::int16_t fault_y = 335;
constexpr std::int16_t fault_colour = 10;
constexpr std::int16_t fault_length = 64;
static_assert(printer_fault_text.size() == fault_length && printer_gave_up_text.size() == fault_length);

constexpr std::int16_t ascii_space = 32;
constexpr std::int16_t ascii_enter = 13;

// ESC A 8: line spacing 8/72 inch, so that the 8-pin bands touch.
constexpr std::array<std::uint8_t, 5> matrix_start = {esc, 'A', 8, cr, lf};
constexpr std::array<std::uint8_t, 2> matrix_last_line = {cr, lf};
// ESC @ resets the printer; two more lines feed the picture out.
constexpr std::array<std::uint8_t, 6> matrix_end = {esc, '@', cr, lf, cr, lf};

// Through the port, before the device is opened: they also find out whether
// the printer answers at all.
constexpr std::array<std::uint8_t, 5> laser_check_motion = {esc, '&', 'l', '0', 'C'};
constexpr std::array<std::uint8_t, 7> laser_check_resolution = {esc, '*', 't', '1', '0', '0', 'R'};
// On the device: ESC &l0C, cursor to (300, 300) dots, 100 dots per inch, start raster graphics.
constexpr std::array<std::uint8_t, 31> laser_prologue = {
    esc, '&', 'l', '0', 'C',                //
    esc, '*', 'p', '3', '0', '0', 'X',      //
    esc, '*', 'p', '3', '0', '0', 'Y',      //
    esc, '*', 't', '1', '0', '0', 'R',      //
    esc, '*', 'r', '1', 'A'};
// ESC *b78W: 78 bytes of one raster row follow.
constexpr std::array<std::uint8_t, 6> laser_row_header = {esc, '*', 'b', '7', '8', 'W'};
// End raster graphics, eject the page.
constexpr std::array<std::uint8_t, 9> laser_epilogue = {esc, '*', 'r', 'B', esc, '&', 'l', '0', 'H'};
constexpr int laser_row_data = 78;
constexpr int laser_row_length = 84;  // header and data
constexpr std::int16_t laser_first_x = 3;
static_assert(laser_row_header.size() + laser_row_data == laser_row_length);

// Black and dark grey (or what the caller names) stay paper; so does
// anything off the page.
bool is_ink(const GraphicsSurface& g, int x, int y, std::int16_t b1, std::int16_t b2) {
    const int colour = g.raster.pixel(x, y);
    return colour >= 0 && colour != b1 && colour != b2;
}

// Draws a 64-character message where the fault prompt goes, waits for a key,
// clears the line again and returns the key's character code.
std::int16_t printer_message(GraphicsSurface& g, KeySource& keys, std::string_view text) {
    set_color(g, 0);
    rectangle(g, fault_x, fault_y + 2, fault_x + 8 * fault_length, fault_y + 15, true);
    set_color(g, fault_colour);
    move_to(g, fault_x, fault_y);
    draw_text(g, text, fault_length);
    std::int16_t scan_code = 0;
    std::int16_t ascii = 0;
    read_key_wait(keys, scan_code, ascii);
    // The box that draw_text cleared for the message.
    set_color(g, 0);
    rectangle(g, fault_x, fault_y, fault_x + 8 * fault_length, fault_y + 15, true);
    set_color(g, fault_colour);
    return ascii;
}

void draw_printer_prompt(GraphicsSurface& g, PrinterKind kind) {
    const std::string_view text = printer_prompts[kind == laser_printer ? 1 : 0];
    for (std::int16_t page = 0; page <= 1; ++page) {
        set_active_page(g, page);
        move_to(g, prompt_x, prompt_y);
        set_color(g, prompt_colour);
        draw_text(g, text, prompt_length);
    }
}

// Byte j (1 … 78) of laser row r: pixel x1 + 8(j − 1) + b of row r in bit 0x80 >> b.
std::uint8_t laser_data_byte(const GraphicsSurface& g, int x1, int r, int j, std::int16_t b1, std::int16_t b2) {
    std::uint8_t byte = 0;
    for (int b = 0; b < 8; ++b)
        if (is_ink(g, x1 + 8 * (j - 1) + b, r, b1, b2)) byte |= static_cast<std::uint8_t>(0x80 >> b);
    return byte;
}

// The byte at `position` of the laser device stream. The position alone says
// which byte it is, which is what lets the dump go on after a byte the device
// did not take: from the prologue's end p0, d = position − p0 lies in row
// r = d div 84 + 1 at byte j = (d mod 84) − 5 of its data (j ≤ 0: the row header).
std::uint8_t laser_stream_byte(const GraphicsSurface& g, long position, int x1, int rows, std::int16_t b1,
                               std::int16_t b2) {
    constexpr long p0 = static_cast<long>(laser_prologue.size());
    if (position < p0) return laser_prologue[static_cast<std::size_t>(position)];
    const long d = position - p0;
    if (d >= static_cast<long>(rows) * laser_row_length)
        return laser_epilogue[static_cast<std::size_t>(d - static_cast<long>(rows) * laser_row_length)];
    const int r = static_cast<int>(d / laser_row_length) + 1;
    const int j = static_cast<int>(d % laser_row_length) - 5;
    if (j <= 0) return laser_row_header[static_cast<std::size_t>(j + 5)];
    return laser_data_byte(g, x1, r, j, b1, b2);
}

}  // namespace

void print_screen(GraphicsSurface& g, KeySource& keys, KeyLineTable& key_lines, PrinterChoice& choice,
                  PrinterSink& printer) {
    // Taken before the prompt and the key line, which both leave page 1 active.
    const auto remembered = static_cast<std::int16_t>(g.raster.active_page());
    if (choice.asked == 0) {
        choose_printer(g, keys, choice.kind);
        if (keys.gone()) return;  // nobody is left to print for
        choice.asked = 1;
    }
    // The message is the same for every process.
    show_key_line(g, key_lines, printing_key_line, ProcessKind::free_movement);
    // Pixels are read from the picture on the screen.
    set_active_page(g, static_cast<std::int16_t>(g.raster.visual_page()));

    PrintSession session{g, keys, printer};
    const DumpRegion& r = screen_dump_region;
    // The window goes on showing the page (and "Printing...") while the job
    // runs and while the printer keeps it waiting.
    keys.service();
    printer.set_wait_hook([&keys] { keys.service(); });
    printer.begin_job();
    // An aborted dump has been reported on the screen already; the views go on either way.
    const std::int16_t result = choice.kind == dot_matrix_printer
                                    ? dump_matrix(session, r.x1, r.y1, r.x2, r.y2, r.m, r.b1, r.b2)
                                    : dump_laser(session, r.x1, r.y1, r.x2, r.y2, r.m, r.b1, r.b2);
    printer.end_job(result == print_done);
    printer.set_wait_hook(nullptr);
    keys.service();

    set_active_page(g, remembered);
}

void choose_printer(GraphicsSurface& g, KeySource& keys, PrinterKind& kind) {
    draw_printer_prompt(g, kind);
    for (;;) {
        std::int16_t scan_code = 0;
        std::int16_t ascii = 0;
        read_key_nowait(keys, scan_code, ascii);
        if (ascii == ascii_enter) return;
        // After a script's last key the choice shown is taken, as with Enter.
        if (ascii != ascii_space && keys.used_up()) return;
        if (ascii == ascii_space) {
            kind = static_cast<PrinterKind>(1 - kind);
            draw_printer_prompt(g, kind);
        } else if (scan_code == 0 && ascii == 0) {
            if (keys.gone()) return;
            keys.idle();
        }
    }
}

std::int16_t dump_matrix(PrintSession& s, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                         std::int16_t m, std::int16_t b1, std::int16_t b2) {
    const int columns = x2 - x1;
    const int n = m + columns;
    // The line (margin, columns, CR LF) must fit the line buffer.
    if (m < 0 || columns < 0 || static_cast<std::size_t>(n) + 2 > matrix_line_capacity) return print_aborted;
    const std::array<std::uint8_t, 4> graphics_command = {esc, 'L', static_cast<std::uint8_t>(n % 256),
                                                          static_cast<std::uint8_t>(n / 256)};
    std::array<std::uint8_t, matrix_line_capacity> line{};

    if (printer_write(s, matrix_start) == print_aborted) return print_aborted;
    for (int row = y1; row < y2; row += 8) {
        if (printer_write(s, graphics_command) == print_aborted) return print_aborted;
        std::size_t length = 0;
        for (int k = 0; k < m; ++k) line[length++] = 0;
        for (int col = 0; col < columns; ++col) {
            // The band's top row is the top pin, the most significant bit.
            std::uint8_t byte = 0;
            for (int b = 0; b < 8; ++b)
                if (is_ink(s.g, x1 + col, row + b, b1, b2)) byte |= static_cast<std::uint8_t>(0x80 >> b);
            line[length++] = byte;
        }
        line[length++] = cr;
        line[length++] = lf;
        if (printer_write(s, std::span(line.data(), length)) == print_aborted) return print_aborted;
        s.keys.service();
    }
    if (printer_write(s, matrix_last_line) == print_aborted) return print_aborted;
    // The picture is out; a fault on the reset no longer matters.
    printer_write(s, matrix_end);
    return print_done;
}

std::int16_t dump_laser(PrintSession& s, std::int16_t x1, std::int16_t /*y1*/, std::int16_t /*x2*/,
                        std::int16_t y2, std::int16_t /*m*/, std::int16_t b1, std::int16_t b2) {
    const int left = x1 < laser_first_x ? laser_first_x : x1;
    const int rows = y2 > 1 ? y2 - 1 : 0;
    if (printer_write(s, laser_check_motion) == print_aborted) return print_aborted;
    if (printer_write(s, laser_check_resolution) == print_aborted) return print_aborted;

    PrinterDeviceStream device{s.printer};
    const long total = static_cast<long>(laser_prologue.size()) + static_cast<long>(rows) * laser_row_length +
                       static_cast<long>(laser_epilogue.size());
    int failures = 0;
    while (device.position < total) {
        const std::uint8_t byte = laser_stream_byte(s.g, device.position, left, rows, b1, b2);
        if (printer_device_write(device, byte)) {
            failures = 0;
            if (device.position % (8 * laser_row_length) == 0) s.keys.service();
            continue;
        }
        // Not taken: the next round starts again from the stream's position.
        if (++failures > laser_retry_limit) {
            printer_message(s.g, s.keys, printer_gave_up_text);
            return print_aborted;
        }
    }
    return print_done;
}

std::int16_t printer_write(PrintSession& s, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        while ((printer_port_send(s.printer, byte) & printer_status_timeout) != 0) {
            std::int16_t key = 0;
            do {
                key = printer_fault_prompt(s.g, s.keys);
                if (s.keys.gone()) return print_aborted;  // as if Abort: no one can answer
                const bool answer = key == 'a' || key == 'A' || key == 'r' || key == 'R';
                // A key that is no answer, and no one will type another: Abort.
                if (!answer && s.keys.used_up()) return print_aborted;
            } while (key != 'a' && key != 'A' && key != 'r' && key != 'R');
            if (key == 'a' || key == 'A') return print_aborted;
        }
    }
    return print_done;
}

std::int16_t printer_fault_prompt(GraphicsSurface& g, KeySource& keys) {
    return printer_message(g, keys, printer_fault_text);
}

}  // namespace ondulor
