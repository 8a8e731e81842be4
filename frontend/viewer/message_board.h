#pragma once
// The passing message ("15 frames/s", "screenshot-0001.png written"): one at
// a time, the newest replacing the one before, for message_seconds.
#include <string>
#include <string_view>

namespace ondulor {

class MessageBoard {
public:
    static constexpr double message_seconds = 2.0;

    void show(std::string_view text, double now) {
        text_ = std::string(text);
        until_ = now + message_seconds;
        showing_ = true;
    }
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
