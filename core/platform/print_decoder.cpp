#include "platform/print_decoder.h"

#include <algorithm>
#include <cstddef>

namespace ondulor {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t lf = 0x0A;
// Without ESC A the line feed is 1/6 inch, 12 of the 1/72-inch pin rows.
constexpr long default_line_spacing = 12;
constexpr int pins = 8;

// A run of graphics bytes and where it lands: a matrix line (each byte a
// column of 8 pins, top pin in the high bit) or a raster row (each byte 8
// dots side by side, leftmost in the high bit).
struct Strip {
    long x = 0;
    long y = 0;
    std::span<const std::uint8_t> bytes;
};

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

class JobReader {
public:
    explicit JobReader(std::span<const std::uint8_t> job) : job_(job) {}

    void read() {
        while (i_ < job_.size()) {
            const std::uint8_t c = job_[i_++];
            if (c == cr) {
                column_ = 0;
            } else if (c == lf) {
                line_ += spacing_;
            } else if (c == esc && i_ < job_.size()) {
                escape();
            }
        }
    }

    std::int16_t kind = -1;
    std::vector<Strip> strips;

private:
    std::size_t left() const { return job_.size() - i_; }

    // The data of a command that announces n bytes; fewer when the job ends first.
    std::span<const std::uint8_t> take(long n) {
        const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0L)), left());
        const auto data = job_.subspan(i_, count);
        i_ += count;
        return data;
    }

    bool accept(std::int16_t language) {
        if (kind < 0) kind = language;
        return kind == language;
    }

    void escape() {
        const std::uint8_t c = job_[i_++];
        if (c >= 0x21 && c <= 0x2F) {
            pcl_command(c);
        } else if (c == 'L') {  // ESC L lo hi, then lo + 256 hi columns at 120 dots per inch
            if (left() < 2) {
                i_ = job_.size();
                return;
            }
            const long n = job_[i_] + 256L * job_[i_ + 1];
            i_ += 2;
            const auto data = take(n);
            if (accept(dot_matrix_printer)) strips.push_back({column_, line_, data});
            column_ += n;
        } else if (c == 'A') {  // ESC A n: line spacing n/72 inch
            if (left() >= 1) spacing_ = job_[i_++];
        } else if (c == '@') {
            spacing_ = default_line_spacing;
        }
    }

    // ESC, a parameterised character, an optional group character, then one
    // or more value-and-parameter pairs; a lower-case parameter continues the
    // command, an upper-case one ends it.
    void pcl_command(std::uint8_t parameterised) {
        std::uint8_t group = 0;
        if (i_ < job_.size() && job_[i_] >= 0x60 && job_[i_] <= 0x7E) group = job_[i_++];
        for (;;) {
            bool negative = false;
            if (i_ < job_.size() && (job_[i_] == '+' || job_[i_] == '-')) negative = job_[i_++] == '-';
            long value = 0;
            while (i_ < job_.size() && is_digit(job_[i_])) {
                value = std::min(value * 10 + (job_[i_] - '0'), 1L << 30);
                ++i_;
            }
            if (i_ < job_.size() && job_[i_] == '.') {
                ++i_;
                while (i_ < job_.size() && is_digit(job_[i_])) ++i_;
            }
            if (negative) value = -value;
            if (i_ >= job_.size()) return;
            std::uint8_t parameter = job_[i_++];
            const bool last = parameter >= 0x40 && parameter <= 0x5E;
            if (!last && !(parameter >= 0x60 && parameter <= 0x7E)) return;  // not PCL after all
            if (!last) parameter = static_cast<std::uint8_t>(parameter - 0x20);
            pcl_parameter(parameterised, group, parameter, value);
            if (last) return;
        }
    }

    void pcl_parameter(std::uint8_t parameterised, std::uint8_t group, std::uint8_t parameter, long value) {
        const bool raster = parameterised == '*' && group == 'b';
        if (raster && parameter == 'W') {
            const auto data = take(value);
            if (accept(laser_printer)) strips.push_back({0, raster_row_, data});
            ++raster_row_;
        } else if (raster && parameter == 'Y') {  // rows left blank
            raster_row_ += std::max(value, 0L);
        } else if (parameter == 'W') {
            take(value);  // every …W command carries that many bytes of data
        }
    }

    std::span<const std::uint8_t> job_;
    std::size_t i_ = 0;
    long column_ = 0;
    long line_ = 0;
    long spacing_ = default_line_spacing;
    long raster_row_ = 0;
};

}  // namespace

PrintedPage decode_print_job(std::span<const std::uint8_t> job) {
    JobReader reader(job);
    reader.read();
    PrintedPage page;
    page.kind = reader.kind;
    if (reader.strips.empty()) return page;

    const bool matrix = reader.kind == dot_matrix_printer;
    long top = reader.strips.front().y;
    long bottom = top;
    long right = 0;
    for (const Strip& s : reader.strips) {
        const long length = static_cast<long>(s.bytes.size());
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y + (matrix ? pins : 1));
        right = std::max(right, s.x + (matrix ? length : pins * length));
    }
    page.width = static_cast<int>(std::min<long>(right, printed_page_limit));
    page.height = static_cast<int>(std::min<long>(bottom - top, printed_page_limit));
    page.ink.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height), 0);

    const auto set = [&page](long x, long y) {
        if (x < page.width && y < page.height)
            page.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) + static_cast<std::size_t>(x)] =
                1;
    };
    for (const Strip& s : reader.strips) {
        for (std::size_t k = 0; k < s.bytes.size(); ++k) {
            const long at = static_cast<long>(k);
            for (int b = 0; b < pins; ++b) {
                if ((s.bytes[k] & (0x80 >> b)) == 0) continue;
                if (matrix)
                    set(s.x + at, s.y - top + b);
                else
                    set(s.x + pins * at + b, s.y - top);
            }
        }
    }
    return page;
}

}  // namespace ondulor
