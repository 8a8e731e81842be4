#pragma once
// A hang-up (the terminal that started the program closed), Ctrl-C and a
// polite kill end the program as a closed window does: the keyboard reports
// itself gone, every loop returns, and the files being written are finished
// and take their names. The exit status then says which signal it was
// (128 + its number, as a shell reports a process it ended). A second such
// signal ends the program at once, leaving only partial names behind.
#include <cstdint>
#include <optional>

#include "platform/key_source.h"

namespace ondulor {

// Catches SIGTERM, SIGINT and SIGHUP from now on.
void catch_stop_signals();
// The first of them that came, or 0.
int stop_signal();

// The keys of `keys` until a stop signal comes; then gone. Everything else
// it is asked goes to `keys` as it is.
class StoppableKeys : public KeySource {
public:
    explicit StoppableKeys(KeySource& keys) : keys_(keys) {}
    std::optional<std::uint16_t> poll() override;
    bool gone() const override { return stop_signal() != 0 || keys_.gone(); }
    void idle() override;
    void service() override { keys_.service(); }
    bool used_up() const override { return keys_.used_up(); }
    PagePoint pointer_position() const override { return keys_.pointer_position(); }

private:
    KeySource& keys_;
};

}  // namespace ondulor
