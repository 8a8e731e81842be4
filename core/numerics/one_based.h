#pragma once
// A fixed-capacity array indexed from 1, so that formulas written with
// 1-based indices (grid point j = 1 … N, history frame 1 … 500) read in the
// code exactly as they are derived. Storage is inline; nothing is allocated.
#include <array>
#include <cassert>
#include <cstddef>

namespace ondulor {

template <typename T, std::size_t Capacity>
class OneBased {
public:
    static constexpr std::size_t capacity = Capacity;

    constexpr T& operator[](std::size_t i) {
        assert(i >= 1 && i <= Capacity);
        return items_[i - 1];
    }
    constexpr const T& operator[](std::size_t i) const {
        assert(i >= 1 && i <= Capacity);
        return items_[i - 1];
    }

    constexpr void fill(const T& value) { items_.fill(value); }
    constexpr T* data() { return items_.data(); }
    constexpr const T* data() const { return items_.data(); }
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }

private:
    std::array<T, Capacity> items_{};
};

}  // namespace ondulor
