#pragma once
// A key source that types a key script. When the script is used up it hands
// over to another source (the window's keyboard) or, headless, reports Esc at
// every poll so that the program unwinds to the menu and ends. Its pace:
// steps go to that other source when they are reached; headless there is
// none to take them. A key that
// source gives while the script waits ends the script there and is taken at
// once. Past its poll limit it says why on the console once and is gone from
// then on.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/key_script.h"
#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

// Writes the page of a snap: token; on failure returns a sentence that says why.
using SnapWriter = std::function<std::optional<std::string>(const PagePixels& page, const std::filesystem::path& path)>;

class ScriptKeySource : public KeySource {
public:
    // max_polls ≤ 0: no bound. The back end says how a snapshot is kept (a
    // PNG file headless and in the window; the browser, which has no files,
    // keeps none).
    ScriptKeySource(KeyScript script, const Raster& raster, Console& console, KeySource* after,
                    long max_polls, SnapWriter write_snap);

    std::optional<std::uint16_t> poll() override;
    void idle() override;
    // The window behind the script, kept alive (a print job calls it).
    void service() override;
    bool gone() const override { return past_poll_limit_ || (after_ && after_->gone()); }
    bool used_up() const override { return !after_ && finished(); }
    // The script's own point: steps, then those of the source it handed over to.
    PagePoint pointer_position() const override { return pointer_; }

    // Takes the snapshots (and hands on the paces) that stand at the script's
    // current place (also done when the program ends, so a closing snap: is
    // not lost).
    void take_pending_snaps();
    long polls() const { return polls_; }
    // The script ran past its poll limit: the program was still waiting for keys.
    bool past_poll_limit() const { return past_poll_limit_; }
    bool finished() const { return next_ >= script_.steps.size(); }
    // A snapshot could not be written (said on the console when it happened).
    bool snap_failed() const { return snap_failed_; }

private:
    bool waiting() const;
    std::optional<std::uint16_t> from_after();

    KeyScript script_;
    const Raster& raster_;
    Console& console_;
    KeySource* after_;
    long max_polls_;
    SnapWriter write_snap_;
    long polls_ = 0;
    bool past_poll_limit_ = false;
    bool snap_failed_ = false;
    std::size_t next_ = 0;
    long wait_left_ = -1;
    PagePoint pointer_{};  // polls still to report empty for the wait at next_, −1 when not begun
};

}  // namespace ondulor
