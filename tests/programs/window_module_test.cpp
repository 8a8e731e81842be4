// The window is a module loaded only when a window opens: a headless run
// loads none of the window's libraries, and a window run without the module
// says what is missing instead of failing to start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

using WindowModule = testing::ScratchFolder;

TEST_F(WindowModule, HeadlessRunLoadsNoLibraryOfTheWindow) {
    // The dynamic loader names every library it loads, at the start and later.
    ::setenv("LD_DEBUG", "libs", 1);
    const auto run = testing::run_ondulor(dir, "--headless --keys 'Space Esc'");
    ::unsetenv("LD_DEBUG");
    ASSERT_EQ(run.status, 0) << run.out;
    // What the run does load is named, so the report is there to be read.
    ASSERT_NE(run.out.find("libpng16.so"), std::string::npos) << run.out;
    for (const char* library : {"libSDL2", "libX11", "libwayland", "libasound", "ondulor-window.so"})
        EXPECT_EQ(run.out.find(library), std::string::npos) << library << " loaded:\n" << run.out;
}

TEST_F(WindowModule, WithoutTheModuleAWindowRunSaysWhatIsMissing) {
    fs::copy_file(ONDULOR_TEST_BINARY, dir / "ondulor");
    const auto run = testing::run_ondulor(dir, "--keys Esc", (dir / "ondulor").string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
    if (ONDULOR_TEST_HAS_WINDOW) {
        EXPECT_NE(run.out.find("ondulor-window.so is not installed"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace ondulor
