// Arbitrary bytes as the window's settings file. The reader may pass a file
// over (with a reason that names it) but must never crash; a pace it takes
// is one of the pace steps, and what the writer writes is read back as written.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "viewer/pace_setting.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "settings file: %s\n", what);
    std::abort();
}

const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("ondulor-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondulor;
    const std::filesystem::path file = scratch() / "settings";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const PaceReading reading = read_pace(file);
    const bool a_step = std::find(pace_steps.begin(), pace_steps.end(), reading.frames_per_second) != pace_steps.end();
    if (!a_step) fail("a pace that is no step");
    if (!reading.complaint.empty()) {
        if (reading.frames_per_second != default_pace) fail("a file passed over, yet its pace taken");
        if (reading.complaint.find(file.string()) == std::string::npos) fail("a reason that does not name the file");
        return 0;
    }
    // What the program writes for this pace is read back the same.
    if (write_pace(file, reading.frames_per_second)) fail("the pace could not be written");
    const PaceReading again = read_pace(file);
    if (!again.complaint.empty() || again.frames_per_second != reading.frames_per_second || again.grid != reading.grid ||
        again.numbers != reading.numbers)
        fail("what was written is not read back");
    return 0;
}
