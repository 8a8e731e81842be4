/*
 * Polls the key source and splits each 16-bit word into scan code and character code, with two
 * zeros standing for no key.
 */
#include "shell/keyboard.h"

namespace ondulor {

namespace {
// Enter arrives as 0x1C0D and gives 28 and 13.
void split(std::uint16_t word, std::int16_t& scan_code, std::int16_t& ascii) {
    scan_code = static_cast<std::int16_t>(word >> 8);
    ascii = static_cast<std::int16_t>(static_cast<std::int8_t>(word & 0xFF));
}
}  // namespace

void read_key_nowait(KeySource& keys, std::int16_t& scan_code, std::int16_t& ascii) {
    // A pointer press is still taken from the source here, then reported as no key.
    if (const auto word = keys.poll(); word && *word != key_word::pointer_press) {
        split(*word, scan_code, ascii);
        return;
    }
    scan_code = 0;
    ascii = 0;
}

void read_input_nowait(KeySource& keys, std::int16_t& scan_code, std::int16_t& ascii, PagePoint& where) {
    if (const auto word = keys.poll()) {
        split(*word, scan_code, ascii);
        if (*word == key_word::pointer_press) where = keys.pointer_position();
        return;
    }
    scan_code = 0;
    ascii = 0;
}

void read_key_wait(KeySource& keys, std::int16_t& scan_code, std::int16_t& ascii) {
    for (;;) {
        if (const auto word = keys.poll(); word && *word != key_word::pointer_press) {
            split(*word, scan_code, ascii);
            return;
        }
        // Tested only after a poll without a key, so waiting keys are delivered first.
        if (keys.gone()) break;
        keys.idle();
    }
    scan_code = 0;
    ascii = 0;
}

}  // namespace ondulor
