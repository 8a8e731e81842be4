#pragma once
// The title screen: switches to graphics, loads the fonts and shows the
// animated title page until a key is pressed.
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

void show_title(GraphicsSurface& g, KeySource& keys);

}  // namespace ondulor
