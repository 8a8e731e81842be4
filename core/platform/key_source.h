#pragma once
// Where keys come from. A key is the PC keyboard service's 16-bit word: the
// scan code in the high byte, the character code in the low byte (0 for keys
// without a character). The keyboard module splits it.
//
// A press of the pointer (a mouse click or a tap on the picture) comes the
// same way, as the key word pointer_press, with its place on the page in
// pointer_position(): the screens that own a layout (title, menu, dialogs)
// turn it into their own keys; every other screen passes over it.
#include <cstdint>
#include <optional>

namespace ondulor {

// A place on the page, in page pixels (0 … 639 across, 0 … 349 down).
struct PagePoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    // Takes the next waiting key, or reports that none is waiting; never blocks.
    virtual std::optional<std::uint16_t> poll() = 0;
    // True once no key will ever come again (the window was closed, a key
    // script ran past its poll limit); from then on poll() finds nothing.
    // Every loop that polls returns when it sees this, up to the main
    // program, which alone decides how the program ends.
    virtual bool gone() const { return false; }
    // True once every key of a script has been typed and nobody types after
    // it (a headless run): a screen that waits for a key which the script's
    // Esc does not give (the printer's fault prompt, the printer choice) then
    // takes the one that leaves it, so that the run ends soon after the
    // script's last token.
    virtual bool used_up() const { return false; }
    // Called by a loop that found no key and will poll again: a place to yield
    // to the system (and to show the page) so that waiting costs no CPU. Every
    // loop that polls without showing a new page calls it.
    virtual void idle() {}
    // Keeps a window alive (events, showing the page) without taking keys;
    // called while another source (a key script) supplies the keys. A back
    // end whose events arrive only while the program yields (the browser)
    // yields here now and then, so that a script's long wait keeps it live.
    virtual void service() {}
    // Where the last pointer_press that poll() gave pointed.
    virtual PagePoint pointer_position() const { return {}; }
    // A key script asks for a pace (pace:N): a source that shows runs at a
    // pace (the window, the browser page) shows them at this one from now on;
    // a source without a pace (headless) passes over it.
    virtual void choose_pace(int /*frames_per_second*/) {}
};

// BIOS-style key words of the keys the program and the key scripts name.
namespace key_word {
inline constexpr std::uint16_t esc = 0x011B;
inline constexpr std::uint16_t enter = 0x1C0D;
inline constexpr std::uint16_t space = 0x3920;
inline constexpr std::uint16_t backspace = 0x0E08;
inline constexpr std::uint16_t tab = 0x0F09;
inline constexpr std::uint16_t up = 0x4800;
inline constexpr std::uint16_t down = 0x5000;
inline constexpr std::uint16_t left = 0x4B00;
inline constexpr std::uint16_t right = 0x4D00;
inline constexpr std::uint16_t home = 0x4700;
inline constexpr std::uint16_t end = 0x4F00;
inline constexpr std::uint16_t page_up = 0x4900;
inline constexpr std::uint16_t page_down = 0x5100;
inline constexpr std::uint16_t insert = 0x5200;
inline constexpr std::uint16_t del = 0x5300;
// F1 … F10 have scan codes 59 … 68.
constexpr std::uint16_t function_key(int n) { return static_cast<std::uint16_t>((58 + n) << 8); }
// A pointer press: scan code 255, which no key of the PC keyboard has.
inline constexpr std::uint16_t pointer_press = 0xFF00;
}  // namespace key_word

// The scan code of the key that types character c on a US PC keyboard, or 0.
int us_scan_code(char c);

}  // namespace ondulor
