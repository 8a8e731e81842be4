#pragma once
// For measurements: the rates of flips and of shown frames while the program
// keeps flipping (a pause of more than a second begins a new period), one
// line every period.
#include <cstdio>
#include <optional>
#include <string>

namespace ondulor {

class FlipStatistics {
public:
    static constexpr double period_seconds = 2.0;

    // A flip at `now`; the line to write when a period is complete.
    std::optional<std::string> count(double now, bool shown, int pace) {
        if (!begun_ || now - last_ > 1.0) {
            begun_ = true;
            since_ = now;
            last_ = now;
            flips_ = 0;
            shown_ = 0;
            return std::nullopt;
        }
        last_ = now;
        ++flips_;
        if (shown) ++shown_;
        const double elapsed = now - since_;
        if (elapsed < period_seconds) return std::nullopt;
        char line[160];
        std::snprintf(line, sizeof line, "ondulor: window: %.1f frames shown and %.1f flips per second (pace %d frames/s)",
                      static_cast<double>(shown_) / elapsed, static_cast<double>(flips_) / elapsed, pace);
        since_ = now;
        flips_ = 0;
        shown_ = 0;
        return std::string(line);
    }

private:
    bool begun_ = false;
    double since_ = 0;
    double last_ = 0;
    long flips_ = 0;
    long shown_ = 0;
};

}  // namespace ondulor
