#pragma once
// The keys the viewer keeps for itself: the program never sees them.
//   PageUp / PageDown  the pace one step faster or slower
//   F7                 replay of the run (while the program waits for a key)
//   F8                 the run as a GIF
//   Tab                the numbers panel on and off (no screen of the program uses Tab)
//   F10                these keys, over the picture (no screen of the program uses F10)
//   F11                full screen on and off
//   F12                a screenshot
// They come as PC key words like every other key; F11 and F12 have the
// extended keyboard's scan codes 0x85 and 0x86.
#include <cstdint>

#include "platform/key_source.h"

namespace ondulor {

namespace viewer_key_word {
inline constexpr std::uint16_t replay = key_word::function_key(7);
inline constexpr std::uint16_t record = key_word::function_key(8);
inline constexpr std::uint16_t help = key_word::function_key(10);
inline constexpr std::uint16_t numbers = key_word::tab;
inline constexpr std::uint16_t full_screen = 0x8500;  // F11
inline constexpr std::uint16_t screenshot = 0x8600;   // F12
}  // namespace viewer_key_word

enum class ViewerKey { none, pace_faster, pace_slower, replay, record, help, numbers, full_screen, screenshot };

constexpr ViewerKey viewer_key_of(std::uint16_t word) {
    switch (word) {
        case key_word::page_up: return ViewerKey::pace_faster;
        case key_word::page_down: return ViewerKey::pace_slower;
        case viewer_key_word::replay: return ViewerKey::replay;
        case viewer_key_word::record: return ViewerKey::record;
        case viewer_key_word::help: return ViewerKey::help;
        case viewer_key_word::numbers: return ViewerKey::numbers;
        case viewer_key_word::full_screen: return ViewerKey::full_screen;
        case viewer_key_word::screenshot: return ViewerKey::screenshot;
        default: return ViewerKey::none;
    }
}

}  // namespace ondulor
