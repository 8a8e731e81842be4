#pragma once
// The pictures of one run, kept compressed in memory so that the window can
// replay them and write them as an animation after the run.
//
// Each picture is kept as the rectangle that changed since the one before,
// run-length coded; every key_interval-th picture is kept whole, so that any
// picture is rebuilt from at most key_interval − 1 changes. All storage is
// taken when the store is made: keeping a picture allocates nothing, and a
// full store keeps no more pictures (the run's first ones stay).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "numerics/frame_numbers.h"
#include "platform/raster.h"
#include "viewer/page_changes.h"

namespace ondulor {

class FrameStore {
public:
    static constexpr std::size_t key_interval = 32;

    FrameStore(std::size_t max_frames, std::size_t max_bytes);

    // Forgets every picture (a new run begins).
    void clear();
    // Keeps the picture, of which only `changed` differs from the picture
    // kept before (its caller watches the page: page_changes.h); false when
    // the store is full and it was not kept.
    bool add(const PagePixels& page, const PageRect& changed);
    // The picture last kept becomes this one (drawn on while it was shown),
    // of which only `changed` differs from it.
    void replace_last(const PagePixels& page, const PageRect& changed);
    // The same for a store that is handed the pictures alone: it finds what
    // changed itself. A store is fed one way or the other, not both.
    bool add(const PagePixels& page);
    void replace_last(const PagePixels& page);
    // The numbers of the frame that the picture last kept shows, for the
    // numbers panel; a picture replaced keeps them.
    void keep_numbers(const FrameNumbers& numbers) {
        if (count_ > 0) frames_[count_ - 1].numbers = numbers;
    }

    std::size_t size() const { return count_; }
    bool full() const { return full_; }
    std::size_t bytes_used() const { return used_; }
    std::size_t max_frames() const { return frames_.size(); }
    std::size_t max_bytes() const { return pool_size_; }

    // A picture read back. `page` holds picture `current` (or anything when
    // current ≥ size()); afterwards it holds picture i and current is i.
    // Stepping forward by one applies one change. Returns the part of `page`
    // it rewrote.
    PageRect load(std::size_t i, PagePixels& page, std::size_t& current) const;
    // The numbers kept with picture i (i < size()).
    const FrameNumbers& numbers(std::size_t i) const { return frames_[i].numbers; }

private:
    struct Frame {
        std::size_t offset = 0;  // where its code begins in pool_
        PageRect rect;
        FrameNumbers numbers;
    };
    void decode(const Frame& frame, PagePixels& page) const;

    std::vector<Frame> frames_;
    // Taken whole at the start but left untouched until used, so that only
    // what a run needs is in memory.
    std::unique_ptr<std::uint8_t[]> pool_;
    std::size_t pool_size_ = 0;
    PageWatch own_watch_;  // for the pictures handed alone
    std::size_t count_ = 0;
    std::size_t used_ = 0;
    bool full_ = false;
};

}  // namespace ondulor
