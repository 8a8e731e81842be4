#pragma once
// Small fixtures shared by the tests: a drawing surface on an in-memory
// raster, and what platform_support.h offers (a key source fed from a list,
// pixel assertions, the code font).
#include <sstream>
#include <utility>

#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/raster.h"
#include "platform_support.h"
#include "shell/graphics.h"

namespace ondulor::testing {

// The drawing layer over a fresh raster, with the console captured.
struct Surface {
    Raster raster;
    std::ostringstream console_text;
    Console console{console_text};
    DataFiles files;
    GraphicsSurface g{raster, console, files};

    explicit Surface(DataFiles data = {}) : files(std::move(data)) {}
};

inline void use_code_font(Surface& s) {
    s.raster.register_fonts(code_font());
    s.raster.select_font("n2");
}

}  // namespace ondulor::testing
