#pragma once
// The mark a replay carries while it is shown, so that it never passes for
// the live program: a band over the key line (the recorded key line would
// offer keys that do nothing now) with the frame shown, "paused" when it is,
// and the replay's own keys. It is drawn into the viewer's copy of the
// replayed picture, never into the pages.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/font_file.h"
#include "platform/raster.h"

namespace ondulor {

struct ReplayMark {
    std::size_t frame = 0;       // the picture shown; 0 is the run's first
    std::size_t last_frame = 0;  // the last picture kept
    bool paused = false;
};

// The band covers these page rows, from the gap below the process title to
// the bottom, where the key line stands.
inline constexpr int replay_mark_top = 326;
inline constexpr int replay_mark_bottom = screen_height - 1;

// The band's text, written into `out` (drawn with every picture a replay
// shows, so it takes no memory of its own); a NUL ends it there.
using ReplayMarkText = std::array<char, 128>;
std::string_view replay_mark_text(const ReplayMark& mark, ReplayMarkText& out);

// Draws the band and its text in the face over `picture`.
void draw_replay_mark(const FontFace& face, const ReplayMark& mark, PagePixels& picture);

}  // namespace ondulor
