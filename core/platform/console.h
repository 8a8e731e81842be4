#pragma once
// The text console: the few plain lines the program writes (file errors, the
// exit message). Tests hand in a stream of their own to read them back.
//
// A window also shows them, and the notices (a file written) that are not
// console lines, for a moment over its picture: it listens here.
#include <iostream>
#include <string_view>

namespace ondulor {

class ConsoleListener {
public:
    virtual ~ConsoleListener() = default;
    // A console line, or a notice (never written to the console).
    virtual void console_said(std::string_view text) = 0;
};

class Console {
public:
    explicit Console(std::ostream& out = std::cout) : out_(&out) {}
    void line(std::string_view text) {
        *out_ << text << '\n';
        out_->flush();
        if (listener_) listener_->console_said(text);
    }
    // What a student at a window should see that is no error, such as where a
    // file went; headless it goes nowhere.
    void notice(std::string_view text) {
        if (listener_) listener_->console_said(text);
    }
    void set_listener(ConsoleListener* listener) { listener_ = listener; }

private:
    std::ostream* out_;
    ConsoleListener* listener_ = nullptr;
};

}  // namespace ondulor
