/*
 * Gives the time in seconds as SDL's counter over its frequency, so only differences between
 * readings have a meaning.
 */
#pragma once
// The viewer's clock on SDL's high-resolution counter.
#include <SDL.h>

#include "viewer/clock.h"

namespace ondulor {

class SdlClock : public Clock {
public:
    double now() const override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void sleep_until(double seconds) override {
        const double wait = seconds - now();
        if (wait <= 0) return;
        // Cut down to whole milliseconds: 0.0167 s asks for 16 ms, and less than 1 ms returns at
        // once.
        const auto ms = static_cast<Uint32>(wait * 1000.0);
        if (ms > 0) SDL_Delay(ms);
    }
};

}  // namespace ondulor
