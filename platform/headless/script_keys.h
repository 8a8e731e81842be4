#pragma once
// A key source that types a key script. When the script is used up it hands
// over to another source (the window's keyboard) or, headless, reports Esc at
// every poll so that the program unwinds to the menu and ends. Past its poll
// limit it says why on the console once and is gone from then on.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/key_script.h"
#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

class ScriptKeySource : public KeySource {
public:
    // max_polls ≤ 0: no bound.
    ScriptKeySource(KeyScript script, const Raster& raster, Console& console, KeySource* after,
                    long max_polls);

    std::optional<std::uint16_t> poll() override;
    void idle() override;
    bool gone() const override { return past_poll_limit_ || (after_ && after_->gone()); }

    // Takes the snapshots that stand at the script's current place (also done
    // when the program ends, so a closing snap: is not lost).
    void take_pending_snaps();
    long polls() const { return polls_; }
    // The script ran past its poll limit: the program was still waiting for keys.
    bool past_poll_limit() const { return past_poll_limit_; }
    bool finished() const { return next_ >= script_.steps.size(); }

private:
    KeyScript script_;
    const Raster& raster_;
    Console& console_;
    KeySource* after_;
    long max_polls_;
    long polls_ = 0;
    bool past_poll_limit_ = false;
    std::size_t next_ = 0;
    long wait_left_ = -1;  // polls still to report empty for the wait at next_, −1 when not begun
};

}  // namespace ondulor
