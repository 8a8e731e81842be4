#include "viewer/frame_store.h"

#include <algorithm>
#include <cstring>

namespace ondulor {

// The code of a rectangle: its pixels row by row as runs of one value. A byte
// holds the value in its high half and the run's length − 1 in its low half;
// a low half of 15 means a long run whose length − 16 is the next byte.
namespace {
constexpr int short_run = 15;
constexpr int longest_run = 16 + 255;

std::uint64_t word(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// How many pixels from x on, below `end` and longest_run at most, have the
// value: eight at a time over a plain stretch (the plots' background).
int run_length(const std::uint8_t* row, int x, int end, std::uint8_t value) {
    const int limit = std::min(end, x + longest_run);
    const std::uint64_t plain = 0x0101010101010101ull * value;
    int k = x + 1;
    while (k + 8 <= limit && word(row + k) == plain) k += 8;
    while (k < limit && (row[k] & 0x0F) == value) ++k;
    return k - x;
}

// Row pixels x … end − 1 as runs, written from `out` on; returns where they end.
std::uint8_t* encode_row(const std::uint8_t* row, int x, int end, std::uint8_t* out) {
    while (x < end) {
        const auto value = static_cast<std::uint8_t>(row[x] & 0x0F);
        const int run = run_length(row, x, end, value);
        if (run <= short_run) {
            *out++ = static_cast<std::uint8_t>((value << 4) | (run - 1));
        } else {
            *out++ = static_cast<std::uint8_t>((value << 4) | short_run);
            *out++ = static_cast<std::uint8_t>(run - 16);
        }
        x += run;
    }
    return out;
}
}  // namespace

FrameStore::FrameStore(std::size_t max_frames, std::size_t max_bytes)
    : frames_(max_frames), pool_(new std::uint8_t[max_bytes]), pool_size_(max_bytes) {}

void FrameStore::clear() {
    count_ = 0;
    used_ = 0;
    full_ = false;
}

bool FrameStore::add(const PagePixels& page, const PageRect& changed) {
    if (full_ || count_ == frames_.size()) {
        full_ = true;
        return false;
    }
    PageRect rect = count_ % key_interval == 0 ? whole_page : changed;
    if (rect.empty()) rect = {0, 0, 1, 1};  // the same picture again: one pixel stands for it
    // The longest code a rectangle can need: one byte a pixel.
    const auto worst = static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h);
    if (pool_size_ - used_ < worst) {
        full_ = true;
        return false;
    }
    frames_[count_].offset = used_;
    frames_[count_].rect = rect;
    std::uint8_t* out = pool_.get() + used_;
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        out = encode_row(page.data() + static_cast<std::ptrdiff_t>(y) * screen_width, rect.x, rect.x + rect.w, out);
    used_ = static_cast<std::size_t>(out - pool_.get());
    ++count_;
    return true;
}

void FrameStore::replace_last(const PagePixels& page, const PageRect& changed) {
    if (count_ == 0) return;
    --count_;
    const Frame& last = frames_[count_];
    used_ = last.offset;
    full_ = false;
    // What it changed from the picture before it, and what changed since.
    add(page, bounding(last.rect, changed));
}

bool FrameStore::add(const PagePixels& page) {
    own_watch_.look(page);
    if (!add(page, own_watch_.share(0).bounds())) return false;
    own_watch_.taken(0);
    return true;
}

void FrameStore::replace_last(const PagePixels& page) {
    own_watch_.look(page);
    replace_last(page, own_watch_.share(0).bounds());
    own_watch_.taken(0);
}

void FrameStore::decode(const Frame& frame, PagePixels& page) const {
    const PageRect& rect = frame.rect;
    const std::uint8_t* in = pool_.get() + frame.offset;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint8_t* row = page.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
        for (int x = rect.x; x < rect.x + rect.w;) {
            const std::uint8_t code = *in++;
            int run = (code & 0x0F) + 1;
            if ((code & 0x0F) == short_run) run = 16 + *in++;
            std::fill_n(row + x, run, static_cast<std::uint8_t>(code >> 4));
            x += run;
        }
    }
}

PageRect FrameStore::load(std::size_t i, PagePixels& page, std::size_t& current) const {
    if (i >= count_ || i == current) return {};
    std::size_t from = i - i % key_interval;  // the whole picture it is rebuilt from
    if (current < count_ && current < i && current >= from) from = current + 1;
    PageRect rewritten;
    for (std::size_t k = from; k <= i; ++k) {
        decode(frames_[k], page);
        rewritten = bounding(rewritten, frames_[k].rect);
    }
    current = i;
    return rewritten;
}

}  // namespace ondulor
