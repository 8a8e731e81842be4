// The window's environment variables: a value that is not understood is said
// once, with the forms that are.
#include "sdl/window_options.h"

#include <gtest/gtest.h>

namespace ondulor {
namespace {

TEST(WindowEnvironment, JunkValuesAreSaidWithTheFormsAccepted) {
    struct Case {
        const char* size;
        const char* renderer;
        const char* said;  // nullptr: nothing to say
    };
    // A null value draws no complaint, and 0x0 is refused though it has the right form. Two bad
    // values share one message: the last row joins its parts with "; " and says "passed over"
    // once. There the escape byte 0x1B must come out as the four characters \x1B, not raw.
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {"1280x960", "gpu", nullptr},
        {"640x480", "surface", nullptr},
        {"big", nullptr, "ONDULOR_WINDOW_SIZE=\"big\" is not WIDTHxHEIGHT (such as 1280x960); passed over"},
        {"0x0", nullptr, "ONDULOR_WINDOW_SIZE=\"0x0\" is not WIDTHxHEIGHT (such as 1280x960); passed over"},
        {nullptr, "vulkan", "ONDULOR_WINDOW_RENDERER=\"vulkan\" is neither surface nor gpu; passed over"},
        {"1x", "\x1b[2J", "ONDULOR_WINDOW_SIZE=\"1x\" is not WIDTHxHEIGHT (such as 1280x960); "
                          "ONDULOR_WINDOW_RENDERER=\"\\x1B[2J\" is neither surface nor gpu; passed over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said ? c.said : "(nothing)");
        const auto said = window_environment_complaint(c.size, c.renderer);
        if (!c.said) {
            // The message is read only if the expectation fails, so an empty result is never
            // dereferenced here.
            EXPECT_FALSE(said) << *said;
        } else {
            // Ends the test on an empty result, because the next line dereferences it.
            ASSERT_TRUE(said);
            EXPECT_EQ(*said, c.said);
        }
    }
}

}  // namespace
}  // namespace ondulor
