#pragma once
// A way of drawing the viewer's picture into the window: letterboxed at the
// old display's 4:3 shape, the passing message over it.
#include <utility>

#include "viewer/viewer.h"

namespace ondulor {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Draws and shows the picture; false when this way cannot draw into the
    // window as it is now (the caller then draws another way).
    virtual bool present(const ViewerPicture& picture) = 0;
    // The window changed (uncovered, resized): the next picture is drawn whole.
    virtual void redraw_whole() {}
    // The size in pixels of what it draws into.
    virtual std::pair<int, int> output_size() const = 0;
};

}  // namespace ondulor
