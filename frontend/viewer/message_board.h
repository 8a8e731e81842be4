#pragma once
// The passing message ("15 frames/s", "screenshot-0001.png written"): one at
// a time, the newest replacing the one before, for message_seconds unless
// it asks for longer.
#include <string>
#include <string_view>

namespace ondulor {

class MessageBoard {
public:
    static constexpr double message_seconds = 2.0;

    void show(std::string_view text, double now, double seconds = message_seconds) {
        text_ = std::string(text);
        until_ = now + seconds;
        showing_ = true;
    }
    // The message goes at the next expire().
    void dismiss() { until_ = 0; }
    // True when the message has just gone.
    bool expire(double now) {
        if (!showing_ || now < until_) return false;
        showing_ = false;
        return true;
    }
    bool showing() const { return showing_; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    double until_ = 0;
    bool showing_ = false;
};

}  // namespace ondulor
