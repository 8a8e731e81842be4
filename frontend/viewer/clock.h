#pragma once
// The viewer's clock: seconds on a steady scale, and a way to wait. The
// window reads SDL's counter, the browser its own; the tests hand in a clock
// that only moves when they say, so that every schedule can be checked
// without a display.
namespace ondulor {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    // Returns at `seconds` on this clock, or at once when that has passed.
    virtual void sleep_until(double seconds) = 0;
};

}  // namespace ondulor
