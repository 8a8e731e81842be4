// The browser's half of the web back end, linked into the program: each
// function is one call of the C++ side (web_screen.cpp, web_printer.cpp,
// web_files.cpp, programs/web/web_main.cpp) and hands over to the page
// (page.js, as Module.web). Three of them sleep: the program's stack is put
// aside (Asyncify) and taken up again when the page wakes it, so a waiting
// program leaves the browser free.
mergeInto(LibraryManager.library, {
  ondulor_js_start__deps: ['$FS'],
  ondulor_js_start: function(palette, colours) {
    Module.web.started(Array.from(HEAPU32.subarray(palette >> 2, (palette >> 2) + colours)),
                       function(path) { return FS.readFile(path); },
                       function(path) {
                         try { return FS.stat(path).size; } catch (error) { return 0; }
                       });
  },

  ondulor_js_grid: function() { return Module.web.fineGrid() ? 1 : 0; },

  ondulor_js_choose_pace: function(framesPerSecond) { Module.web.choosePace(framesPerSecond); },

  ondulor_js_present: function(pixels, size) {
    Module.web.present(HEAPU8.subarray(pixels, pixels + size));
  },

  // Returns 1 when the page was shown, 0 when a fast pace passed over it.
  ondulor_js_flip__deps: ['$Asyncify'],
  ondulor_js_flip: function(pixels, size) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.web.flip(HEAPU8.subarray(pixels, pixels + size), wakeUp);
    });
  },

  // Until a key or a button comes, or `ms` milliseconds have passed.
  ondulor_js_wait_event__deps: ['$Asyncify'],
  ondulor_js_wait_event: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { Module.web.waitEvent(ms, wakeUp); });
  },

  // The oldest waiting key as its two names (KeyboardEvent.code and .key);
  // 0 when none is waiting.
  ondulor_js_next_key: function(code, codeRoom, key, keyRoom) {
    var next = Module.web.nextKey();
    if (!next) return 0;
    stringToUTF8(next[0], code, codeRoom);
    stringToUTF8(next[1], key, keyRoom);
    return 1;
  },

  ondulor_js_graphics_mode: function(on) { Module.web.graphicsMode(on !== 0); },

  ondulor_js_polled: function(polls, scriptDone) { Module.web.polled(polls, scriptDone !== 0); },

  ondulor_js_print_job: function(number, job, jobSize, ink, width, height) {
    Module.web.printJob(number, HEAPU8.slice(job, job + jobSize), HEAPU8.slice(ink, ink + width * height),
                        width, height);
  },

  ondulor_js_ended: function(status) { Module.web.ended(status); },

  // Until "Start again" is pressed.
  ondulor_js_wait_start_again__deps: ['$Asyncify'],
  ondulor_js_wait_start_again: function() {
    return Asyncify.handleSleep(function(wakeUp) { Module.web.waitStartAgain(wakeUp); });
  },

  ondulor_js_notice: function(text) { Module.web.notice(UTF8ToString(text)); },

  ondulor_js_message: function(text) { Module.web.message(UTF8ToString(text)); },

  ondulor_js_numbers: function(text) { Module.web.numbers(UTF8ToString(text)); },

  ondulor_js_pace: function() { return Module.web.pace(); },

  ondulor_js_run: function(started) { Module.web.run(started !== 0); },

  ondulor_js_replay_shown: function(index, pixels, size) {
    Module.web.replayShown(index, HEAPU8.subarray(pixels, pixels + size));
  },

  ondulor_js_gif_begin: function(width, height) { Module.web.gifBegin(width, height); },

  ondulor_js_gif_frame: function(values, x, y, w, h, delayCs, transparent) {
    return Module.web.gifFrame(HEAPU8.subarray(values, values + w * h), x, y, w, h, delayCs, transparent) ? 1 : 0;
  },

  ondulor_js_gif_finish: function(name) { return Module.web.gifFinish(UTF8ToString(name)) ? 1 : 0; },
});
