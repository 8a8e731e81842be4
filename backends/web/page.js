// The page around the program: the canvas it draws in, the keyboard and the
// on-screen keys, the pace, full screen, screenshots, printouts, the data
// download, the GIFs of F8 and the viewer's messages, and the hooks for
// outside checks (window.ondulor). The program's
// own calls arrive through Module.web (browser_library.js).
'use strict';
(function () {
  const width = 640;
  const height = 350;
  const canvas = document.getElementById('screen');
  const box = document.getElementById('screen-box');
  const numbersPanel = document.getElementById('numbers');
  const consoleText = document.getElementById('console');
  const context = canvas.getContext('2d', {alpha: false});
  const image = context.createImageData(width, height);
  const image32 = new Uint32Array(image.data.buffer);
  const shown = new Uint8Array(width * height);  // the palette indices on the canvas
  let colours = new Uint32Array(16);             // as canvas pixels, set at the start
  // The program's page, copied where it can be read four pixels at a time.
  const incoming = new Uint8Array(width * height);
  const incoming32 = new Uint32Array(incoming.buffer);
  const shown32 = new Uint32Array(shown.buffer);
  const rowWords = width / 4;
  let paintAll = true;  // the canvas holds nothing of the program's yet

  // --- The picture: the largest 4:3 rectangle that fits, letterboxed. ---
  // Below the page's own size in the display's pixels, enlarging pixels
  // would drop whole columns or rows ("0.6" read "0.5"): the page canvas is
  // then covered by a canvas of the picture's own pixels, into which the
  // browser's high-quality downscale (mipmapped, smoothing) draws it, so
  // that a digit keeps its strokes. The page canvas stays underneath, with
  // the page's own pixels, and takes the pointer.
  const small = document.createElement('canvas');
  small.id = 'screen-small';
  small.hidden = true;
  box.appendChild(small);
  const smallContext = small.getContext('2d', {alpha: false});
  let smallShown = false;
  function fitScreen() {
    let w = box.clientWidth;
    let h = box.clientHeight;
    // The numbers panel, when open, stands beside the picture (below it on a tall screen).
    if (!numbersPanel.hidden) {
      if (getComputedStyle(box).flexDirection === 'column') h -= numbersPanel.offsetHeight + 8;
      else w -= numbersPanel.offsetWidth + 10;
    }
    const pictureWidth = Math.max(1, Math.floor(Math.min(w, h * 4 / 3)));
    const pictureHeight = Math.max(1, Math.floor(pictureWidth * 3 / 4));
    canvas.style.width = pictureWidth + 'px';
    canvas.style.height = pictureHeight + 'px';
    const ratio = window.devicePixelRatio || 1;
    const deviceWidth = Math.round(pictureWidth * ratio);
    const deviceHeight = Math.round(pictureHeight * ratio);
    smallShown = deviceWidth < width || deviceHeight < height;
    if (smallShown && (small.width !== deviceWidth || small.height !== deviceHeight)) {
      small.width = deviceWidth;
      small.height = deviceHeight;
    }
    small.style.width = canvas.style.width;
    small.style.height = canvas.style.height;
    drawSmall();
  }
  function drawSmall() {
    small.hidden = canvas.hidden || !smallShown;
    if (small.hidden) return;
    smallContext.imageSmoothingEnabled = true;
    smallContext.imageSmoothingQuality = 'high';
    smallContext.drawImage(canvas, 0, 0, small.width, small.height);
  }
  const fitter = new ResizeObserver(fitScreen);
  fitter.observe(box);
  fitter.observe(numbersPanel);
  fitScreen();

  // Only the rectangle that differs from what the canvas shows is converted
  // and put on it, so the browser redraws only that part; a page equal to
  // the one shown costs one comparison.
  function changedWords() {
    let top = -1, bottom = -1, left = rowWords, right = -1;
    for (let y = 0, row = 0; y < height; ++y, row += rowWords) {
      let first = 0;
      while (first < rowWords && incoming32[row + first] === shown32[row + first]) ++first;
      if (first === rowWords) continue;
      let last = rowWords - 1;
      while (incoming32[row + last] === shown32[row + last]) --last;
      if (top < 0) top = y;
      bottom = y;
      left = Math.min(left, first);
      right = Math.max(right, last);
    }
    return top < 0 ? null : {top, bottom, left, right};
  }
  function show(pixels) {
    incoming.set(pixels);
    const changed = paintAll ? {top: 0, bottom: height - 1, left: 0, right: rowWords - 1} : changedWords();
    paintAll = false;
    countShown();
    if (!changed) return;
    const x0 = changed.left * 4;
    const x1 = changed.right * 4 + 4;
    for (let y = changed.top; y <= changed.bottom; ++y)
      for (let i = y * width + x0, end = y * width + x1; i < end; ++i) image32[i] = colours[incoming[i] & 15];
    shown.set(incoming);
    context.putImageData(image, 0, 0, x0, changed.top, x1 - x0, changed.bottom - changed.top + 1);
    window.ondulor.convertedPixels += (x1 - x0) * (changed.bottom - changed.top + 1);
    if (smallShown) drawSmall();
  }

  // --- Keys: the keyboard and the on-screen keys go into one queue. ---
  const queueLimit = 64;  // a full buffer drops the key, as the old keyboard did
  const keys = [];
  let wake = null;  // wakes an idle wait of the program
  function pushKey(code, key) {
    if (keys.length < queueLimit) keys.push([code, key]);
    if (wake) wake();
  }

  document.addEventListener('keydown', (event) => {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if ((event.ctrlKey || event.metaKey || event.altKey) && !altGraph) return;  // the browser's shortcuts
    if (event.code === 'F11' || event.code === 'F12') return;                 // full screen, developer tools
    event.preventDefault();  // F1, F3, F5, Space, Backspace … belong to the program here
    if (event.key === 'PageUp') return changePace(+1);
    if (event.key === 'PageDown') return changePace(-1);
    pushKey(event.code, event.key);
  });

  // An on-screen key, and the picture, act when they are let go, and only if
  // the finger or the mouse is still on them and has hardly moved: a swipe
  // that begins on a key scrolls the page and presses nothing (the browser
  // cancels the pointer as it starts to scroll, or the move gives it away).
  const pressSlop = 10;  // CSS pixels a press may wander and still count
  function onRelease(element, act) {
    let press = null;
    const letGo = () => {
      press = null;
      element.classList.remove('down');
    };
    element.addEventListener('pointerdown', (event) => {
      event.preventDefault();  // no focus, no text selection
      if (event.button !== 0 || press) return;
      press = {id: event.pointerId, x: event.clientX, y: event.clientY};
      element.classList.add('down');
    });
    element.addEventListener('pointermove', (event) => {
      if (press && event.pointerId === press.id &&
          Math.hypot(event.clientX - press.x, event.clientY - press.y) > pressSlop) letGo();
    });
    element.addEventListener('pointerup', (event) => {
      if (!press || event.pointerId !== press.id) return;
      letGo();
      const r = element.getBoundingClientRect();
      if (event.clientX >= r.left && event.clientX < r.right && event.clientY >= r.top && event.clientY < r.bottom)
        act(event, r);
    });
    for (const type of ['pointercancel', 'pointerleave']) {
      element.addEventListener(type, (event) => {
        if (press && event.pointerId === press.id) letGo();
      });
    }
  }
  for (const button of document.querySelectorAll('button[data-code]')) {
    button.tabIndex = -1;  // keys typed after a click still go to the program
    onRelease(button, () => pushKey(button.dataset.code, button.dataset.key));
  }
  // A click or tap on the picture goes to the program as a place on its page
  // (640 × 350 pixels, whatever size the picture is shown at).
  onRelease(canvas, (event, r) => {
    const x = Math.min(width - 1, Math.max(0, Math.floor((event.clientX - r.left) * width / r.width)));
    const y = Math.min(height - 1, Math.max(0, Math.floor((event.clientY - r.top) * height / r.height)));
    pushKey('Pointer', x + ',' + y);
  });
  // No button takes the keyboard's focus, so Space and Enter always reach the program.
  for (const button of document.querySelectorAll('button:not([data-code])')) {
    button.tabIndex = -1;
    button.addEventListener('pointerdown', (event) => event.preventDefault());
  }

  // --- Pace: flips are shown at most this many times a second. The steps and
  // the first pace are the window's: at 15 frames/s a class can follow a run. ---
  const paces = [4, 8, 15, 30, 60, 120, 240, 480];
  const normalPace = paces.indexOf(15);
  const displayFrameMs = 1000 / 60;  // a flip passed over at a fast pace waits for the next one
  const catchUpFrames = 4;           // how far behind the schedule a flip may fall and catch up
  // ?pace=N (one of the steps) starts at that pace; otherwise the pace chosen
  // on the last visit, kept by the browser, or the normal one.
  function startingPace() {
    const asked = paces.indexOf(Number(new URLSearchParams(location.search).get('pace')));
    if (asked >= 0) return asked;
    try {
      const kept = paces.indexOf(Number(localStorage.getItem('ondulor.pace')));
      if (kept >= 0) return kept;
    } catch (error) {
      // No storage (a private window, or file:// where the browser refuses it): the normal pace.
    }
    return normalPace;
  }
  let pace = startingPace();
  let due = 0;                       // when the last flip was due
  let lastShownAt = -Infinity;
  const paceRate = document.getElementById('pace-rate');
  function showPace() { paceRate.textContent = paces[pace] + ' frames/s'; }
  // A key script's pace:N, one of the steps: it holds from now on but is not
  // kept, so the next visit starts at the pace the student chose.
  function choosePace(framesPerSecond) {
    const asked = paces.indexOf(framesPerSecond);
    if (asked < 0) return;
    pace = asked;
    showPace();
  }
  function changePace(step) {
    pace = Math.min(paces.length - 1, Math.max(0, pace + step));
    showPace();
    try {
      localStorage.setItem('ondulor.pace', String(paces[pace]));
    } catch (error) {
      // Not kept where the browser has no storage for the page; the pace still holds now.
    }
  }
  // --- Grid: which grid computes the next run. ?grid=fine|described starts
  // with it; otherwise the choice of the last visit, kept like the pace. ---
  function startingGrid() {
    const asked = new URLSearchParams(location.search).get('grid');
    if (asked === 'fine' || asked === 'described') return asked === 'fine';
    try {
      return localStorage.getItem('ondulor.grid') === 'fine';
    } catch (error) {
      return false;  // no storage for the page: the described grid
    }
  }
  let fineGrid = startingGrid();
  const gridButton = document.getElementById('grid');
  function showGrid() { gridButton.textContent = fineGrid ? 'Fine grid' : 'Described grid'; }
  gridButton.addEventListener('click', () => {
    fineGrid = !fineGrid;
    showGrid();
    try {
      localStorage.setItem('ondulor.grid', fineGrid ? 'fine' : 'described');
    } catch (error) {
      // Not kept where the browser has no storage; the choice still holds now.
    }
  });
  showGrid();

  // --- Numbers: the panel with the numbers of the frame shown, which the
  // program hands over with each picture shown; written into the page only
  // while the panel is open, so it costs nothing closed and never wakes the
  // page by itself. Open or closed is kept like the pace. ---
  const numbersButton = document.getElementById('numbers-button');
  let numbersText = '';
  // The text node is kept and only its text changes: no node is made per picture.
  const numbersNode = document.createTextNode('');
  numbersPanel.append(numbersNode);
  function writeNumbers() {
    numbersNode.nodeValue = numbersText || 'The numbers show during a run.';
    numbersWrittenAt = performance.now();
  }
  // A student reads ten changes a second at most, and each costs the page a
  // layout: while a run shows 60 pictures a second the text changes ten
  // times, and the last numbers follow once the pictures stop (one timeout,
  // none when nothing changes).
  const numbersInterval = 100;
  let numbersWrittenAt = -Infinity;
  let numbersPending = 0;
  function writeNumbersSoon() {
    const wait = numbersWrittenAt + numbersInterval - performance.now();
    if (wait <= 0) {
      writeNumbers();
    } else if (!numbersPending) {
      numbersPending = setTimeout(() => {
        numbersPending = 0;
        if (!numbersPanel.hidden) writeNumbers();
      }, wait);
    }
  }
  function showNumbers(open) {
    numbersPanel.hidden = !open;
    numbersButton.setAttribute('aria-pressed', String(open));
    if (open) writeNumbers();
    fitScreen();
  }
  numbersButton.addEventListener('click', () => {
    showNumbers(numbersPanel.hidden);
    try {
      localStorage.setItem('ondulor.numbers', numbersPanel.hidden ? 'off' : 'on');
    } catch (error) {
      // Not kept where the browser has no storage; the panel still shows now.
    }
  });
  try {
    showNumbers(localStorage.getItem('ondulor.numbers') === 'on');
  } catch (error) {
    showNumbers(false);
  }

  showPace();
  document.getElementById('slower').addEventListener('click', () => changePace(-1));
  document.getElementById('faster').addEventListener('click', () => changePace(+1));

  // The program's flip: shown now and returned to at the next animation frame,
  // later if the pace is slow; at a fast pace a flip that comes before the
  // next display frame is passed over. The schedule keeps the pace on
  // average; a program that did not flip for a while begins it anew.
  function flip(pixels, wakeUp) {
    if (capture.on && capture.inRun) capture.flips.push(pixels.slice());
    const interval = 1000 / paces[pace];
    const now = performance.now();
    due += interval;
    if (due < now - Math.max(interval, catchUpFrames * displayFrameMs)) due = now;
    if (due <= now && now - lastShownAt < displayFrameMs * 0.75) {
      wakeUp(0);
      return;
    }
    show(pixels);
    requestAnimationFrame(() => {
      lastShownAt = performance.now();
      const left = due - lastShownAt;
      if (left > 1) setTimeout(() => wakeUp(1), left); else wakeUp(1);
    });
  }

  // Frames shown per second, over the last two seconds of flipping.
  const shownRate = document.getElementById('shown-rate');
  const shownTimes = [];
  let shownPerSecond = 0;
  function countShown() {
    const now = performance.now();
    shownTimes.push(now);
    while (shownTimes.length && shownTimes[0] < now - 2000) shownTimes.shift();
    if (!window.ondulor.titleShownAt) window.ondulor.titleShownAt = now;
    rateAfterFrame(now);
  }
  // Written at most twice a second while frames are shown; one last look
  // after they stop clears it, and then no timer is left to wake the page.
  let rateWrittenAt = -Infinity;
  let rateCheck = 0;
  function updateShownRate() {
    const now = performance.now();
    while (shownTimes.length && shownTimes[0] < now - 2000) shownTimes.shift();
    const span = shownTimes.length > 1 ? shownTimes[shownTimes.length - 1] - shownTimes[0] : 0;
    shownPerSecond = span > 0 ? (shownTimes.length - 1) * 1000 / span : 0;
    shownRate.textContent = shownTimes.length > 10 ? shownPerSecond.toFixed(1) + ' shown/s' : '';
    rateWrittenAt = now;
  }
  function rateAfterFrame(now) {
    if (now - rateWrittenAt >= 500) updateShownRate();
    if (rateCheck) return;
    rateCheck = setTimeout(() => {
      rateCheck = 0;
      updateShownRate();
      if (shownTimes.length) rateAfterFrame(performance.now());
    }, 2100);
  }

  // --- Downloads. ---
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }
  function number4(n) { return String(n).padStart(4, '0'); }

  let screenshots = 0;
  document.getElementById('screenshot').addEventListener('click', () => {
    // The page as the old display showed it, 4:3, every pixel a crisp block.
    const picture = document.createElement('canvas');
    picture.width = 1280;
    picture.height = 960;
    const c = picture.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.drawImage(canvas, 0, 0, picture.width, picture.height);
    const name = 'screenshot-' + number4(++screenshots) + '.png';
    picture.toBlob((blob) => download(blob, name), 'image/png');
  });

  let readFile = null;
  let fileSize = () => 0;
  let traceEmptySize = 0;      // the header alone
  let traceDownloadedSize = 0;
  document.getElementById('download-data').addEventListener('click', () => {
    if (!readFile) return;
    const data = readFile('/trace.csv');
    traceDownloadedSize = data.length;
    download(new Blob([data], {type: 'text/csv'}), 'ondulor-data.csv');
  });

  // Leaving or reloading the page throws its printouts and data away: the
  // browser asks first while any of them was not downloaded.
  function unsavedWork() {
    const jobs = [...printouts.querySelectorAll('.job')].some((job) => !job.dataset.downloaded);
    const data = fileSize('/trace.csv') > Math.max(traceEmptySize, traceDownloadedSize);
    return jobs || data;
  }
  window.addEventListener('beforeunload', (event) => {
    if (!unsavedWork()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  document.getElementById('fullscreen').addEventListener('click', () => {
    const app = document.getElementById('app');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (app.requestFullscreen) app.requestFullscreen().catch(() => {});
  });

  // --- Printouts: each job's preview, and the job and its picture as downloads. ---
  const printouts = document.getElementById('printouts');
  const lastPrint = document.getElementById('last-print');
  function printJob(number, job, ink, paperWidth, paperHeight) {
    const name = 'job-' + number4(number);
    const paper = document.createElement('canvas');
    paper.width = Math.max(1, paperWidth);
    paper.height = Math.max(1, paperHeight);
    const c = paper.getContext('2d');
    const dots = c.createImageData(paper.width, paper.height);
    const dots32 = new Uint32Array(dots.data.buffer);
    dots32.fill(0xFFFFFFFF);
    for (let i = 0; i < paperWidth * paperHeight; ++i) if (ink[i]) dots32[i] = 0xFF000000;
    c.putImageData(dots, 0, 0);
    paper.toBlob((png) => {
      const entry = document.createElement('div');
      entry.className = 'job';
      const preview = document.createElement('img');
      preview.src = URL.createObjectURL(png);
      preview.alt = 'print preview of ' + name;
      // Every dot as a whole number of pixels, so no line or letter is lost
      // (wider than the page, the preview scrolls sideways).
      printouts.hidden = false;
      const scale = Math.max(1, Math.min(2, Math.floor((printouts.clientWidth - 40) / paper.width)));
      preview.style.width = paper.width * scale + 'px';
      preview.style.height = paper.height * scale + 'px';
      const pngLink = document.createElement('a');
      pngLink.href = preview.src;
      pngLink.download = name + '.png';
      pngLink.textContent = name + '.png';
      const prnLink = document.createElement('a');
      prnLink.href = URL.createObjectURL(new Blob([job], {type: 'application/octet-stream'}));
      prnLink.download = name + '.prn';
      prnLink.textContent = name + '.prn';
      const links = document.createElement('div');
      links.append(pngLink, prnLink);
      entry.append(preview, links);
      printouts.append(entry);
      const shortcuts = [pngLink.cloneNode(true), prnLink.cloneNode(true)];
      for (const link of [pngLink, prnLink, ...shortcuts])
        link.addEventListener('click', () => { entry.dataset.downloaded = 'yes'; });
      lastPrint.replaceChildren('Printed: ', ...shortcuts);
    }, 'image/png');
  }

  // --- F8: the run as a GIF. The viewer forms its frames (the desktop's
  // form: 640 × 480, changed rectangles, unchanged pixels transparent) a few
  // at a time between the program's polls, and gifenc encodes each as it
  // comes; the finished file is a download. An encoder that fails (out of
  // memory, or not the layout the frames' places are written into) leaves
  // the file unfinished and not downloaded, and the program says so; it
  // never throws into the program. ---
  let gif = null;
  let gifFailed = false;
  let gifFirst = true;
  let gifPalette = [];  // the 16 colours, then black up to 32 entries: index 16 is the transparent value
  const gifPaletteSize = 32;
  const gifColourBits = 5;
  function gifBegin() {
    gifFirst = true;
    gifFailed = false;
    try {
      gif = window.ondulorGifEncoder.GIFEncoder({auto: false});
      gif.writeHeader();
    } catch (error) {
      gifFailed = true;
    }
  }
  // True while the GIF is still being written.
  function gifFrame(values, x, y, w, h, delayCs, transparent) {
    if (gifFailed) return false;
    try {
      encodeFrame(values, x, y, w, h, delayCs, transparent);
    } catch (error) {
      gifFailed = true;
    }
    gifFirst = false;
    return !gifFailed;
  }
  function encodeFrame(values, x, y, w, h, delayCs, transparent) {
    const start = gif.bytesView().length;
    gif.writeFrame(values, w, h, {
      palette: gifFirst ? gifPalette : null,  // the first frame's is the global table; the others use it
      first: gifFirst,
      transparent: transparent >= 0,
      transparentIndex: Math.max(0, transparent),
      delay: delayCs * 10,
      repeat: 0,
      colorDepth: gifColourBits,
      dispose: 1,  // each frame stays for the next to be laid over
    });
    if (!gifFirst) {
      // gifenc puts every frame at the top left: the frame's place goes into
      // the image descriptor it wrote after the 8 bytes of the control block.
      const bytes = gif.bytesView();
      const at = start + 8;
      if (bytes[at] !== 0x2c) throw new Error('the GIF encoder wrote no image descriptor where expected');
      bytes[at + 1] = x & 255;
      bytes[at + 2] = x >> 8;
      bytes[at + 3] = y & 255;
      bytes[at + 4] = y >> 8;
    }
  }
  // True when the GIF was finished and offered as a download.
  function gifFinish(name) {
    let bytes = null;
    try {
      if (!gifFailed) {
        gif.finish();
        bytes = gif.bytes();
      }
    } catch (error) {
      bytes = null;
    }
    gif = null;
    if (!bytes) return false;
    download(new Blob([bytes], {type: 'image/gif'}), name);
    window.ondulor.recordings.push(name);
    return true;
  }

  // --- The viewer's passing messages (the replay, F8), on a line of their own. ---
  const message = document.getElementById('message');
  const messageMs = 4000;
  let messageTimer = 0;
  function showMessage(text) {
    message.textContent = text;
    clearTimeout(messageTimer);
    messageTimer = setTimeout(() => { message.textContent = ''; }, messageMs);
  }

  // --- Test hooks' capture: the run's flips and the replay's pictures. ---
  const capture = {on: false, inRun: false, flips: [], replayed: []};

  // --- Messages of the program for the student, in a bar above the keys. ---
  const notice = document.getElementById('notice');
  function showNotice(text) {
    document.getElementById('notice-text').textContent = text;
    notice.hidden = false;
  }
  document.getElementById('notice-close').addEventListener('click', () => { notice.hidden = true; });

  // A turn for the page's own events, and back at once: a message comes after
  // the events already waiting and, unlike a timeout, is not held back 4 ms.
  const turns = new MessageChannel();
  let afterTurn = null;
  turns.port1.onmessage = () => {
    const go = afterTurn;
    afterTurn = null;
    go(0);
  };
  function yieldToPage(wakeUp) {
    afterTurn = wakeUp;
    turns.port2.postMessage(0);
  }

  let startAgain = null;  // wakes the program that waits for "Start again"

  // --- What the program calls (browser_library.js). ---
  // The program's console lines: the text screen, and the browser's console.
  function textLine(text) {
    consoleText.textContent += text + '\n';
    console.log(text);
  }
  const web = {
    // The grid the control chooses, asked at every run's start.
    fineGrid: () => fineGrid,
    choosePace,
    started(palette, fileReader, sizeReader) {
      fileSize = sizeReader;
      traceEmptySize = sizeReader('/trace.csv');
      colours = Uint32Array.from(palette, (rgb) => (0xFF000000 | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >>> 16)) >>> 0);
      gifPalette = palette.map((rgb) => [(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255]);
      while (gifPalette.length < gifPaletteSize) gifPalette.push([0, 0, 0]);
      paintAll = true;
      readFile = fileReader;
    },
    present: show,
    flip,
    waitEvent(ms, wakeUp) {
      if (ms === 0) return yieldToPage(wakeUp);
      if (keys.length) return wakeUp(0);
      let timer = 0;
      const done = () => {
        clearTimeout(timer);
        wake = null;
        wakeUp(0);
      };
      if (ms > 0) timer = setTimeout(done, ms);
      wake = done;
    },
    nextKey() { return keys.shift(); },
    graphicsMode(on) {
      canvas.hidden = !on;
      consoleText.hidden = on;
      drawSmall();
    },
    polled(polls, scriptDone) {
      window.ondulor.polls = polls;
      if (scriptDone) window.ondulor.scriptDone = true;
    },
    printJob,
    notice: showNotice,
    message: showMessage,
    numbers(text) {
      numbersText = text;
      if (!numbersPanel.hidden) writeNumbersSoon();
    },
    pace: () => paces[pace],
    run(started) {
      capture.inRun = started;
      if (started) capture.flips = [];
    },
    replayShown(index, pixels) {
      if (capture.on) capture.replayed.push({index, pixels: pixels.slice()});
    },
    gifBegin,
    gifFrame,
    gifFinish,
    ended(status) {
      window.ondulor.ended = true;
      window.ondulor.status = status;
      canvas.hidden = true;
      consoleText.hidden = false;
      drawSmall();
      const again = document.createElement('button');
      again.id = 'start-again';
      again.textContent = 'Start again';
      again.tabIndex = -1;
      // In the page, not by loading it anew: the printouts, the data and the
      // address's settings stay; the address's key script is not typed again.
      again.addEventListener('click', () => {
        again.remove();
        consoleText.textContent = '';
        window.ondulor.ended = false;
        if (startAgain) startAgain(0);
        startAgain = null;
      });
      consoleText.append('\n', again);
    },
    waitStartAgain(wakeUp) { startAgain = wakeUp; },
  };

  // --- Hooks for outside checks. ---
  window.ondulor = {
    scriptDone: false,
    ended: false,
    polls: 0,
    titleShownAt: 0,
    convertedPixels: 0,  // pixels converted into canvas colours so far
    // The visible page: 640 × 350 palette indices, row by row from the top.
    page: () => shown.slice(),
    framesShownPerSecond: () => shownPerSecond,
    pace: () => paces[pace],
    // The numbers panel's text, or null while it is closed.
    numbers: () => (numbersPanel.hidden ? null : numbersPanel.textContent),
    recordings: [],  // the names of the GIFs downloaded
    // From now on keep a copy of every flip of a run (the last run's only)
    // and of every replayed picture with its index, without the replay's mark.
    capture() {
      capture.on = true;
      capture.flips = [];
      capture.replayed = [];
    },
    captured: () => ({flips: capture.flips, replayed: capture.replayed}),
    message: () => message.textContent,
  };

  // ?keys=SCRIPT: the key script of the address, typed first.
  const script = new URLSearchParams(location.search).get('keys');
  window.Module = {
    arguments: script !== null ? ['--keys', script] : [],
    print: textLine,
    printErr: textLine,
    web,
  };
})();
