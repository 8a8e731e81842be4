#pragma once
// The text console: the few plain lines the program writes (file errors, the
// exit message). Tests hand in a stream of their own to read them back.
#include <iostream>
#include <string_view>

namespace ondulor {

class Console {
public:
    explicit Console(std::ostream& out = std::cout) : out_(&out) {}
    void line(std::string_view text) {
        *out_ << text << '\n';
        out_->flush();
    }

private:
    std::ostream* out_;
};

}  // namespace ondulor
