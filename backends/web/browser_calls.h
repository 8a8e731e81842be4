#pragma once
// The calls into the page that browser_library.js defines. Only the web back
// end includes this header; the core never sees the browser.
#include <cstdint>

extern "C" {
// The program has started; the page gets the palette (0xRRGGBB per index).
void ondulor_js_start(const std::uint32_t* palette, int colours);
// Shows 640 × 350 palette indices at once.
void ondulor_js_present(const std::uint8_t* pixels, int size);
// A flip at the pace: shows the pixels and returns at the next frame the pace
// allows. Returns 1 when they were shown, 0 when a fast pace passed over them.
int ondulor_js_flip(const std::uint8_t* pixels, int size);
// Sleeps until a key or a button comes, or for `ms` milliseconds: with ms < 0
// until an event only, with ms = 0 just long enough for the page to handle
// what is waiting.
void ondulor_js_wait_event(int ms);
// Takes the oldest waiting key: its physical key and its meaning, as the
// browser names them; returns 0 when none is waiting.
int ondulor_js_next_key(char* code, int code_room, char* key, int key_room);
void ondulor_js_graphics_mode(int on);
// Keyboard polls so far, and whether the key script is used up.
void ondulor_js_polled(int polls, int script_done);
// A print job: its bytes and the dots it puts on paper (width × height, 1 = ink).
void ondulor_js_print_job(int number, const std::uint8_t* job, int job_size, const std::uint8_t* ink, int width,
                          int height);
// A key script's pace:N: the page shows runs at N frames a second from now
// on (one of its steps), without keeping it for the next visit.
void ondulor_js_choose_pace(int frames_per_second);
// The grid the page's control chooses for the next run: 1 fine, 0 described.
int ondulor_js_grid();
// The program has ended with this status; the page offers "Start again".
void ondulor_js_ended(int status);
// Sleeps until the student asks to start the program again.
void ondulor_js_wait_start_again();
// A passing message of the viewer (the replay, F8's progress) for the page's
// message line.
void ondulor_js_message(const char* text);
// The numbers of the frame the picture now shows, as lines of text (UTF-8),
// for the page's numbers panel; empty when no run is shown.
void ondulor_js_numbers(const char* text);
// The pace the page's control sets, in frames per second.
int ondulor_js_pace();
// A run has started (1) or ended (0).
void ondulor_js_run(int started);
// A replayed picture was presented: its index in the run and its pixels
// without the replay's mark (for the page's test hooks).
void ondulor_js_replay_shown(int index, const std::uint8_t* pixels, int size);
// An animation for a download: begun (its width and height), one frame (its
// values row by row, its place, delay in hundredths of a second and
// transparent value or −1; 0 once the page's encoder has failed), finished
// and offered under `name` (0 when it could not be, and nothing is offered).
void ondulor_js_gif_begin(int width, int height);
int ondulor_js_gif_frame(const std::uint8_t* values, int x, int y, int w, int h, int delay_cs, int transparent);
int ondulor_js_gif_finish(const char* name);
// A message for the student that the page shows where it is seen (the
// console line of the same fault is on the hidden text screen).
void ondulor_js_notice(const char* text);
}
