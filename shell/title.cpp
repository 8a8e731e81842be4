#include "shell/title.h"

namespace ondulor {

// The animated page comes later; for now the title only prepares the screen.
void show_title(GraphicsSurface& g, KeySource&) {
    graphics_on(g);
    load_fonts(g);
}

}  // namespace ondulor
