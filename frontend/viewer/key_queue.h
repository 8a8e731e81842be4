#pragma once
// Keys typed ahead, oldest first, in fixed storage: a full buffer drops the
// key, as the old keyboard beeped. A pointer press keeps its place on the
// page beside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/key_source.h"

namespace ondulor {

class KeyQueue {
public:
    static constexpr std::size_t capacity = 64;

    void push(std::uint16_t word, PagePoint at = {}) {
        if (count_ == keys_.size()) return;
        keys_[(head_ + count_) % keys_.size()] = word;
        places_[(head_ + count_) % keys_.size()] = at;
        ++count_;
    }
    // The oldest key; `at` takes its place when it is a pointer press.
    std::optional<std::uint16_t> pop(PagePoint& at) {
        if (count_ == 0) return std::nullopt;
        const std::uint16_t word = keys_[head_];
        if (word == key_word::pointer_press) at = places_[head_];
        head_ = (head_ + 1) % keys_.size();
        --count_;
        return word;
    }
    bool empty() const { return count_ == 0; }

private:
    std::array<std::uint16_t, capacity> keys_{};
    std::array<PagePoint, capacity> places_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace ondulor
