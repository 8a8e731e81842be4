#pragma once
// Keys typed ahead, oldest first, in fixed storage: a full buffer drops the
// key, as the old keyboard beeped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ondulor {

class KeyQueue {
public:
    static constexpr std::size_t capacity = 64;

    void push(std::uint16_t word) {
        if (count_ == keys_.size()) return;
        keys_[(head_ + count_) % keys_.size()] = word;
        ++count_;
    }
    std::optional<std::uint16_t> pop() {
        if (count_ == 0) return std::nullopt;
        const std::uint16_t word = keys_[head_];
        head_ = (head_ + 1) % keys_.size();
        --count_;
        return word;
    }
    bool empty() const { return count_ == 0; }

private:
    std::array<std::uint16_t, capacity> keys_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace ondulor
