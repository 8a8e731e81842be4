// The browser page in a real headless Chromium, against the desktop program:
//  - for each still screen below, opened as ondulor.html?keys=SCRIPT, from
//    file:// and from a local web server, window.ondulor.page() equals the
//    headless snap: of the same script index for index (the title, which
//    never stands still, is compared at the poll the page is at);
//  - real key presses, and then clicks on the on-screen keys, take the page
//    from the title through the menu, a dialog with typed values, a run,
//    F1, F5, F2 and Esc back to the dialog;
//  - F7 after a process-4 run replays its pictures index for index, and F8
//    downloads run-0001.gif, whose pictures decode to the desktop's --record;
//  - F3 Enter in a paused run gives job-0001.png and job-0001.prn downloads
//    equal to the desktop's preview and job, and "Download data" gives the
//    desktop's --trace of the same script;
//  - the Numbers button shows the numbers of the frame shown beside the
//    picture: a free packet's first frame has Δx·Δp within 1 % of 0.5;
//  - nothing is written to the browser console as an error.
//
//   node run_browser_tests.mjs PAGE.html ONDULOR COMPARE_PAGE
//
// Chromium: $ONDULOR_CHROMIUM, else /usr/bin/chromium, else chromium on the
// PATH. puppeteer-core: node_modules of the source tree (npm ci).
// Exit status 0 passed, 1 failed, 77 skipped (no page, Chromium or
// puppeteer-core; with ONDULOR_REQUIRE_BROWSER_TESTS=1 these fail instead).
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceRoot = path.resolve(here, '../../..');
const [pagePath, program, comparePage] = process.argv.slice(2).map((p) => p && path.resolve(p));

// One still screen a line: its name and the key script that brings the page there.
const stillScreens = [
  ['menu', 'Space Down Right wait:2'],
  ['dialog-typed', 'Space Down Down Down Enter wait:2 Down "5E1" Down "1.5" Down Down "-40" Down wait:2'],
  ['paused-2', 'Space Down Enter Enter wait:25 F1 wait:2'],
  ['paused-4', 'Space Down Down Down Enter Enter wait:50 F1 wait:2'],
  ['paused-6', 'Space Down Down Down Down Down Enter Enter wait:60 F1 wait:2'],
  ['paused-7', 'Space Down Down Down Down Down Down Enter Enter wait:70 F1 wait:2'],
  ['history-4', 'Space Down Down Down Enter Enter wait:50 F1 F5 wait:2 Space Space'],
  ['time-plot', 'Space Down Down Down Down Down Enter "2" Down "20" Down "0.8" Down "0" Enter wait:30 F1 F6 wait:2'],
  ['spectrum-7', 'Space Down Down Down Down Down Down Enter Enter wait:70 F1 F9 wait:2 F9'],
  ['ended-8', 'Space Down Down Down Down Down Down Down Enter Enter wait:200'],
];
// The path walked by real keys and by clicks: process 4, typed values, a run.
const toDialog = ['Space', 'Down', 'Down', 'Down', 'Enter'];
const typedFields = [['Down'], '5E1', ['Down'], '1.5', ['Down', 'Down'], '-40', ['Down']];
const printScript = 'Space Down Down Down Enter Enter wait:50 F1 F3 Enter wait:2';

const skip = 77;
const required = process.env.ONDULOR_REQUIRE_BROWSER_TESTS === '1';
function skipWith(why) {
  console.log(`browser tests ${required ? 'cannot run' : 'skipped'}: ${why}`);
  process.exit(required ? 1 : skip);
}
if (!pagePath || !program || !comparePage) {
  console.error('usage: node run_browser_tests.mjs PAGE.html ONDULOR COMPARE_PAGE');
  process.exit(2);
}
if (!fs.existsSync(pagePath)) skipWith(`${pagePath} is not built (cmake --preset web && cmake --build --preset web)`);

function findChromium() {
  const candidates = [process.env.ONDULOR_CHROMIUM, '/usr/bin/chromium'];
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser']) candidates.push(path.join(dir, name));
  return candidates.find((c) => c && fs.existsSync(c));
}
const chromium = findChromium();
if (!chromium) skipWith('Chromium is not installed (apt-get install chromium)');
let puppeteer;
try {
  puppeteer = createRequire(path.join(sourceRoot, 'package.json'))('puppeteer-core');
} catch {
  skipWith(`puppeteer-core is not installed (npm ci in ${sourceRoot})`);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ondulor-web-'));
let failures = 0;
let passes = 0;
function pass(what) {
  console.log(`ok: ${what}`);
  passes += 1;
}
function fail(what) {
  console.log(`FAIL: ${what}`);
  failures += 1;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- The desktop program, headless: the pictures and files to compare with. ---
let runs = 0;
function headless(script, extra = []) {
  const dir = path.join(work, `headless-${++runs}`);
  fs.mkdirSync(dir);
  execFileSync(program, ['--headless', ...extra, '--keys', script], {cwd: dir, stdio: ['ignore', 'ignore', 'pipe']});
  return dir;
}
function snapOf(script) { return path.join(headless(`${script} snap:snap.png`), 'snap.png'); }

// page PAGE-BYTES equal to the snap; returns the reason when not.
function differenceFrom(pixels, snap) {
  const raw = path.join(work, `page-${++runs}.raw`);
  fs.writeFileSync(raw, pixels);
  try {
    execFileSync(comparePage, ['page', raw, snap], {stdio: ['ignore', 'ignore', 'pipe']});
    return null;
  } catch (error) {
    return String(error.stderr || error.message).trim();
  }
}

// --- A static server for the page's folder, on this machine only. ---
const server = http.createServer((request, response) => {
  const name = path.basename(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
  const file = path.join(path.dirname(pagePath), name);
  if (request.method !== 'GET' || !name.endsWith('.html') || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origins = [
  ['file://', pathToFileURL(pagePath).href],
  ['a local web server', `http://127.0.0.1:${server.address().port}/${path.basename(pagePath)}`],
];

// --- The browser. ---
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${fs.mkdtempSync(path.join(work, 'profile-'))}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses to run as root
const browser = await puppeteer.launch({executablePath: chromium, headless: false, args, ignoreDefaultArgs: true});
const consoleErrors = [];

// The checks run at 60 frames/s (?pace=60), the pace their key timings were
// made for; pace = null opens the page as a student does.
async function openPage(url, query = '', pace = 60, viewport = {width: 1000, height: 900}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(`${url}: ${message.text()}`);
  });
  page.on('pageerror', (error) => consoleErrors.push(`${url}: ${error.message}`));
  const paceParameter = pace === null ? '' : `${query ? '&' : '?'}pace=${pace}`;
  await page.goto(url + query + paceParameter);
  await page.waitForFunction(() => window.ondulor && window.ondulor.titleShownAt > 0, {timeout: 30000});
  return page;
}
const withKeys = (script) => `?keys=${encodeURIComponent(script)}`;

// The shown page as bytes, with the poll count it was shown at (one evaluate:
// the program waits while it runs, so both belong to the same moment).
async function shown(page) {
  const {polls, base64} = await page.evaluate(() => {
    const pixels = window.ondulor.page();
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
    return {polls: window.ondulor.polls, base64: btoa(text)};
  });
  return {polls, pixels: Buffer.from(base64, 'base64')};
}

// Waits until the page shows the snap (real keys take a moment to arrive);
// returns the last difference when it never does.
async function showsSnap(page, snap, seconds = 10) {
  let why = null;
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    why = differenceFrom((await shown(page)).pixels, snap);
    if (!why) return null;
  }
  return why;
}

// The rows of the process title and the key line, which tell the screen of a
// run apart whatever frame it stands at.
const footerRows = [309, 350];
function footer(pixels) { return pixels.subarray(footerRows[0] * 640, footerRows[1] * 640); }
async function showsFooterOf(page, wanted, seconds = 10) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100))
    if (Buffer.compare(footer((await shown(page)).pixels), footer(wanted)) === 0) return true;
  return false;
}
// The palette indices of a snap, read by the compare tool.
function snapPixels(snap) {
  const raw = path.join(work, `snap-${++runs}.raw`);
  execFileSync(comparePage, ['indices', snap, raw], {stdio: ['ignore', 'ignore', 'pipe']});
  return fs.readFileSync(raw);
}

// The data download against the desktop's trace: the same header, rows,
// counters and empty cells. The reals agree to rounding: the browser's maths
// library rounds some sines and exponentials the other way in the last bit,
// which no picture shows but 17 digits do.
const traceTolerance = 1e-9;
let worstTraceDeviation = 0;
function traceDifference(got, want) {
  const a = got.split('\n');
  const b = want.split('\n');
  if (a[0] !== b[0]) return `the header is "${a[0]}", not "${b[0]}"`;
  if (a.length !== b.length) return `${a.length - 2} rows, the desktop has ${b.length - 2}`;
  for (let line = 1; line < a.length; ++line) {
    const x = a[line].split(',');
    const y = b[line].split(',');
    const close = x.length === y.length && x.every((cell, i) => {
      if (cell === y[i]) return true;
      if (i < 3 || cell === '' || y[i] === '') return false;  // run, process, frame; empty cells
      const deviation = Math.abs(Number(cell) - Number(y[i])) / Math.max(Math.abs(Number(cell)), Math.abs(Number(y[i])));
      worstTraceDeviation = Math.max(worstTraceDeviation, deviation);
      return deviation <= traceTolerance;
    });
    if (!close) return `line ${line + 1} is "${a[line]}", the desktop's "${b[line]}"`;
  }
  return null;
}

try {
  // --- Still screens, from both origins. ---
  for (const [name, script] of stillScreens) {
    const snap = snapOf(script);
    for (const [origin, url] of origins) {
      const page = await openPage(url, withKeys(script));
      await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
      const why = await showsSnap(page, snap);
      if (why) fail(`${name} from ${origin}: the page differs from the headless snap: ${why}`);
      else pass(`${name} from ${origin}: the page equals the headless snap`);
      await page.close();
    }
  }

  // --- The title animates: compared at the poll the page shows. ---
  for (const [origin, url] of origins) {
    const page = await openPage(url, withKeys('wait:20'));
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    let why = 'no sample';
    // A frame that a catch-up of the pace passed over shows the one before; try again.
    for (let attempt = 0; attempt < 3 && why; ++attempt) {
      const {polls, pixels} = await shown(page);
      why = differenceFrom(pixels, snapOf(`wait:${polls}`));
    }
    if (why) fail(`title from ${origin}: the animation differs from the headless snap: ${why}`);
    else pass(`title from ${origin}: the animation shows the headless frame of its poll`);
    await page.close();
  }

  // --- Real keys, then the on-screen keys, along the same path. ---
  const typedScript = [...toDialog, 'wait:2',
    ...typedFields.flatMap((f) => (Array.isArray(f) ? f : [`"${f}"`])), 'wait:2'].join(' ');
  const snaps = {
    menu: snapOf('Space wait:2'),
    dialog: snapOf(`${toDialog.join(' ')} wait:2`),
    typed: snapOf(typedScript),
    paused: snapOf(`${typedScript} Enter wait:20 F1 wait:2`),
    history: snapOf(`${typedScript} Enter wait:20 F1 F5 wait:2`),
    main: snapOf(`${typedScript} Enter wait:20 F1 F5 wait:2 F2 wait:2`),
    back: snapOf(`${typedScript} Enter wait:20 F1 wait:2 Esc wait:2`),
  };
  const presses = {
    keyboard: {
      key: (page, name) => page.keyboard.press(name),
      text: (page, text) => page.keyboard.type(text),
    },
    'on-screen keys': {
      key: (page, name) => page.click(`button[data-code="${name}"]`),
      text: async (page, text) => {
        for (const c of text) await page.click(`button[data-key="${c}"]`);
      },
    },
  };
  const keyNames = {Down: 'ArrowDown', Up: 'ArrowUp', Esc: 'Escape'};
  for (const [how, press] of Object.entries(presses)) {
    const page = await openPage(origins[0][1]);
    const key = (name) => press.key(page, keyNames[name] || name);
    const steps = [];
    const step = (what, ok) => steps.push(ok ? null : what);
    await key('Space');
    step('Space on the title shows the menu', !(await showsSnap(page, snaps.menu)));
    if (how === 'keyboard') {
      // The pace keys are the page's: the menu does not see them.
      await key('PageUp');
      await key('PageUp');
      step('PageUp twice sets the pace to 240 frames/s', await page.evaluate(() => window.ondulor.pace()) === 240);
      await key('PageDown');
      await key('PageDown');
      step('PageDown twice sets it back', await page.evaluate(() => window.ondulor.pace()) === 60);
      step('the menu stays as it was', !(await showsSnap(page, snaps.menu, 1)));
    } else {
      await page.click('#faster');
      step('+ sets the pace to 120 frames/s',
           await page.$eval('#pace-rate', (e) => e.textContent) === '120 frames/s' &&
           await page.evaluate(() => window.ondulor.pace()) === 120);
      await page.click('#slower');
    }
    for (const name of toDialog.slice(1)) await key(name);
    step('Down Down Down Enter opens the rectangular potential dialog', !(await showsSnap(page, snaps.dialog)));
    for (const field of typedFields) {
      if (Array.isArray(field)) for (const name of field) await key(name);
      else await press.text(page, field);
    }
    step('the typed values stand in the dialog', !(await showsSnap(page, snaps.typed)));
    await key('Enter');
    await sleep(400);
    await key('F1');
    step('F1 pauses the run', await showsFooterOf(page, snapPixels(snaps.paused)));
    await key('F5');
    step('F5 shows the history', await showsFooterOf(page, snapPixels(snaps.history)));
    await key('F2');
    step('F2 goes back to the main view', await showsFooterOf(page, snapPixels(snaps.main)));
    await key('Esc');
    step('Esc goes back to the dialog with the typed values', !(await showsSnap(page, snaps.back)));
    const failed = steps.filter(Boolean);
    if (failed.length) fail(`${how}: ${failed.join('; ')} (not as on the desktop)`);
    else pass(`${how}: title, menu, dialog with typed values, run, F1, F5, F2, Esc back to the dialog`);
    await page.close();
  }

  // --- After the key script, the keyboard: ?keys=Space, then a real Down. ---
  {
    const page = await openPage(origins[0][1], withKeys('Space'));
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    await page.keyboard.press('ArrowDown');
    const why = await showsSnap(page, snapOf('Space Down wait:2'));
    if (why) fail(`hand-over: a key typed after the script does not arrive: ${why}`);
    else pass('hand-over: after the script the keyboard drives the page');
    await page.close();
  }

  // --- The Numbers button opens the panel beside the picture with the numbers
  // of the frame shown: a free packet paused at its first frame has Δx·Δp at
  // its least, 0.5; the picture stays the program's page. ---
  {
    const script = 'Space Enter Enter F1 wait:2';
    const page = await openPage(origins[0][1], withKeys(script));
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    const steps = [];
    const step = (what, ok) => steps.push(ok ? null : what);
    step('the panel is closed at first', await page.evaluate(() => window.ondulor.numbers()) === null);
    await page.click('#numbers-button');
    const text = await page.evaluate(() => window.ondulor.numbers()) || '';
    const product = Number((/Δx·Δp\s+(\S+)/.exec(text) || [])[1]);
    step(`it shows frame 0 (${JSON.stringify(text.split('\n')[0])})`, /^frame 0\n/.test(text));
    step(`Δx·Δp is within 1 % of 0.5 (${product})`, Math.abs(product - 0.5) <= 0.005);
    step('it names the grid', text.includes('described grid'));
    const [panel, picture] = await page.evaluate(() => ['#numbers', '#screen'].map((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
    }));
    step('it stands beside the picture', panel.left >= picture.right && panel.right <= 1000 && panel.bottom > panel.top);
    step('the picture is still exactly the program\'s page', !(await showsSnap(page, snapOf(script))));
    await page.click('#numbers-button');
    step('a second click closes it', await page.evaluate(() => window.ondulor.numbers()) === null);
    const failed = steps.filter(Boolean);
    if (failed.length) fail(`numbers: ${failed.join('; ')}`);
    else pass('numbers: the button shows the first frame of a free packet beside the picture, Δx·Δp within 1 % of 0.5');
    await page.close();
  }
  // During a replay the panel shows the replayed frame's numbers.
  {
    const page = await openPage(origins[0][1], withKeys('Space Down Down Down Enter Enter wait:30 F1 wait:2'));
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    await page.click('#numbers-button');
    const firstLine = async () => ((await page.evaluate(() => window.ondulor.numbers())) || '').split('\n')[0];
    const live = await firstLine();
    await page.keyboard.press('F7');
    await page.keyboard.press('Space');
    for (let i = 0; i < 40; ++i) await page.keyboard.press('ArrowLeft');
    for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowRight');
    let replayed = '';
    for (const end = Date.now() + 5000; Date.now() < end && replayed !== 'frame 10'; await sleep(100)) replayed = await firstLine();
    await page.keyboard.press('Escape');
    let back = '';
    for (const end = Date.now() + 5000; Date.now() < end && back !== live; await sleep(100)) back = await firstLine();
    if (replayed === 'frame 10' && back === live && live !== 'frame 10')
      pass(`numbers: a replay paused at frame 10 shows frame 10's numbers, and Esc the live ones (${live}) again`);
    else fail(`numbers: the replay at frame 10 shows "${replayed}", after Esc "${back}" (live: "${live}")`);
    await page.close();
  }

  // --- A script's longest wait leaves the page answering, and a key ends it. ---
  {
    const page = await openPage(origins[0][1], withKeys('Space wait:2147483647'));
    await page.waitForFunction(() => window.ondulor.polls > 1000, {timeout: 30000});
    let slowest = 0;
    for (let i = 0; i < 10; ++i) {
      const asked = Date.now();
      await page.evaluate(() => window.ondulor.polls);
      slowest = Math.max(slowest, Date.now() - asked);
      await sleep(50);
    }
    const stillWaiting = !(await page.evaluate(() => window.ondulor.scriptDone));
    await page.keyboard.press('ArrowDown');
    const why = await showsSnap(page, snapOf('Space Down wait:2'), 3);
    const ended = await page.evaluate(() => window.ondulor.scriptDone);
    if (slowest < 100 && stillWaiting && !why && ended)
      pass(`long wait: the page answers within ${slowest} ms while the script waits; a key ends the wait and acts`);
    else fail(`long wait: slowest answer ${slowest} ms (want < 100), script ${stillWaiting ? 'waiting' : 'not waiting'}, ` +
              `after Down: ${why || 'the menu moved'}, script ${ended ? 'ended' : 'still running'}`);
    await page.close();
  }

  // --- Only the part of a picture that changed is converted for the canvas. ---
  {
    const page = await openPage(origins[0][1], withKeys('Space'));
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    await sleep(300);
    const converted = () => page.evaluate(() => window.ondulor.convertedPixels);
    const polls = () => page.evaluate(() => window.ondulor.polls);
    const atMenu = await converted();
    const pollsAtMenu = await polls();
    await sleep(500);
    const idle = (await converted()) - atMenu;
    // A menu that waits for a key sleeps until one comes: it does not poll.
    const idlePolls = (await polls()) - pollsAtMenu;
    await page.keyboard.press('ArrowDown');
    const why = await showsSnap(page, snapOf('Space Down wait:2'));
    const move = (await converted()) - atMenu;
    // Down repaints boxes 1 and 2 and the strip under the grid: rows 100 to 310.
    if (!why && idle === 0 && idlePolls === 0 && move > 0 && move <= 640 * 211)
      pass(`changed part: the waiting menu neither polls nor converts, a move converts ${move} of 224000 pixels`);
    else fail(`changed part: ${idlePolls} polls and ${idle} pixels converted in 0.5 s of waiting, ${move} for a move ` +
              `(want 0, 0, and 1 … ${640 * 211}); ${why || ''}`);
    await page.close();
  }

  // --- The pace a student meets: 15 frames/s at first, then the one chosen last. ---
  {
    const url = origins[1][1];
    let page = await openPage(url, '', null);
    const first = await page.evaluate(() => window.ondulor.pace());
    await page.click('#faster');
    await page.close();
    page = await openPage(url, '', null);
    const again = await page.evaluate(() => window.ondulor.pace());
    const shown = await page.$eval('#pace-rate', (e) => e.textContent);
    await page.close();
    if (first === 15 && again === 30 && shown === '30 frames/s') pass('pace: 15 frames/s at first, the pace chosen is kept for the next visit');
    else fail(`pace: ${first} frames/s at first, then ${again} ("${shown}") after + and a new visit; want 15, then 30`);
  }

  // --- A script's pace:N holds while it runs and is not kept for the next visit. ---
  {
    const url = origins[1][1];
    let page = await openPage(url, withKeys('Space pace:240 wait:2'), null);
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 30000});
    const scripted = await page.evaluate(() => window.ondulor.pace());
    const shown = await page.$eval('#pace-rate', (e) => e.textContent);
    await page.close();
    page = await openPage(url, '', null);
    const next = await page.evaluate(() => window.ondulor.pace());
    await page.close();
    if (scripted === 240 && shown === '240 frames/s' && next === 30) pass('pace: a script\'s pace:240 holds and is shown, the next visit has the pace chosen before');
    else fail(`pace: after pace:240 the page runs at ${scripted} ("${shown}"), the next visit at ${next}; want 240, then 30`);
  }

  // --- Touch and the pointer, as on a phone held upright. ---
  const phone = {width: 390, height: 844, hasTouch: true, isMobile: true};
  // The client point of page pixel (x, y), at the middle of the pixel.
  const clientPoint = (page, x, y) => page.$eval('#screen', (c, x, y) => {
    const r = c.getBoundingClientRect();
    return {x: r.left + (x + 0.5) * r.width / 640, y: r.top + (y + 0.5) * r.height / 350};
  }, x, y);
  const tapPage = async (page, x, y) => {
    const at = await clientPoint(page, x, y);
    await page.touchscreen.tap(at.x, at.y);
  };
  {
    const page = await openPage(origins[0][1], '', 60, phone);
    const steps = [];
    const step = (what, ok) => steps.push(ok ? null : what);
    await tapPage(page, 320, 175);
    step('a tap on the title shows the menu', !(await showsSnap(page, snaps.menu)));
    await tapPage(page, 209, 258);
    step('a tap on menu entry 4 opens process 4\'s dialog', !(await showsSnap(page, snaps.dialog)));
    await tapPage(page, 0, 205);
    await page.tap('button[data-key="7"]');
    step('a tap on the fifth row moves the highlight there',
         !(await showsSnap(page, snapOf(`${toDialog.join(' ')} Down Down Down Down "7" wait:2`))));
    const failed = steps.filter(Boolean);
    if (failed.length) fail(`touch: ${failed.join('; ')} (not as the keys do it)`);
    else pass('touch: a tap on the title goes on, on menu entry 4 opens its dialog, on a row moves there');
    await page.close();
  }
  {
    // A mouse click does the same as a tap.
    const page = await openPage(origins[0][1], withKeys('Space'));
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    const at = await clientPoint(page, 440, 258);
    await page.mouse.click(at.x, at.y);
    const why = await showsSnap(page, snapOf('Space Up Enter wait:2'));
    if (why) fail(`click: a click on menu entry 8 does not open its dialog: ${why}`);
    else pass('click: a click on menu entry 8 opens its dialog');
    await page.close();
  }

  // --- A swipe that starts on a key scrolls the page and presses nothing. ---
  {
    // Short enough that the keys reach below the window, so the page scrolls.
    const page = await openPage(origins[0][1], withKeys('Space'), 60, {...phone, height: 480});
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    const enter = await page.$eval('button[data-code="Enter"]', (b) => {
      const r = b.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    });
    // A finger put on Enter and drawn 150 px upwards, as a student scrolls.
    const session = await page.createCDPSession();
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [enter]});
    for (let i = 1; i <= 10; ++i) {
      await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: enter.x, y: enter.y - 15 * i}]});
      await sleep(16);
    }
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await sleep(500);
    const scrolled = await page.evaluate(() => window.scrollY);
    const why = await showsSnap(page, snaps.menu, 1);
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.tap('button[data-code="Enter"]');
    const tapped = await showsSnap(page, snapOf('Space Enter wait:2'));
    if (scrolled > 0 && !why && !tapped) pass(`swipe: a swipe from Enter scrolls ${scrolled} px and presses nothing; a tap on it presses it`);
    else fail(`swipe: scrolled ${scrolled} px; ${why ? 'Enter was pressed: ' + why : 'no key pressed'}; ` +
              `${tapped ? 'a tap on Enter did nothing: ' + tapped : 'a tap presses it'}`);
    await page.close();
  }

  // --- Every key is at least 44 × 44 CSS pixels; the digits are a 3 × 4 pad. ---
  for (const viewport of [phone, {width: 1000, height: 900}]) {
    const page = await openPage(origins[0][1], '', 60, viewport);
    const {small, pad} = await page.evaluate(() => {
      // Every key shown (the message bar's close key only comes with a message).
      const small = [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length)
        .map((b) => [b.textContent, b.getBoundingClientRect()])
        .filter(([, r]) => r.width < 44 || r.height < 44).map(([t, r]) => `${t} ${r.width}×${r.height}`);
      const pad = [...'789456123', '0', '.', '-'].map((k) => {
        const r = document.querySelector(`button[data-key="${k}"]`).getBoundingClientRect();
        return [Math.round(r.left), Math.round(r.top)];
      });
      return {small, pad};
    });
    const columns = new Set(pad.map(([x]) => x));
    const rows = new Set(pad.map(([, y]) => y));
    const block = columns.size === 3 && rows.size === 4 &&
                  pad.every(([x, y], i) => x === pad[i % 3][0] && y === pad[3 * Math.floor(i / 3)][1]);
    const where = `${viewport.width} × ${viewport.height}`;
    if (small.length) fail(`key size at ${where}: below 44 × 44: ${small.join(', ')}`);
    else if (!block) fail(`key size at ${where}: the digits are not a 3 × 4 pad (${JSON.stringify(pad)})`);
    else pass(`key size at ${where}: every key at least 44 × 44, the digits 7 8 9 / 4 5 6 / 1 2 3 / 0 . - as a pad`);
    await page.close();
  }

  // --- ?grid=fine computes the run on the fine grid, as --grid fine does on
  // the desktop; the grid button names the choice. ---
  {
    const script = 'Space Down Down Down Enter Enter wait:50 F1 wait:2';
    const fine = path.join(headless(`${script} snap:snap.png`, ['--grid', 'fine']), 'snap.png');
    const page = await openPage(origins[0][1], withKeys(script) + '&grid=fine');
    const why = await showsSnap(page, fine, 20);
    const label = await page.evaluate(() => document.getElementById('grid').textContent);
    if (!why && label === 'Fine grid') pass('grid: ?grid=fine shows the desktop\'s --grid fine picture, the button says "Fine grid"');
    else fail(`grid: ${why || 'the button says ' + label}`);
    await page.close();
  }

  // --- A key script the page cannot read says so on the page. ---
  {
    const page = await openPage(origins[0][1], withKeys('Space Bogus'));
    const notice = await page.waitForFunction(() => {
      const n = document.getElementById('notice');
      const r = n.getBoundingClientRect();
      return !n.hidden && r.width > 0 && r.height > 0 && r.bottom <= window.innerHeight && n.textContent;
    }, {timeout: 10000}).then((h) => h.jsonValue()).catch(() => null);
    if (notice && notice.includes('unknown key script token: Bogus')) pass(`bad script: the page says "${notice}"`);
    else fail(`bad script: no visible message on the page (${notice})`);
    await page.close();
  }

  // --- F7 and F8, the viewer's as in the window: the replay of a process-4
  // run shows the run's pictures index for index under its mark, and F8's
  // download decodes to the desktop's --record of the same run. At 15
  // frames/s, the window's pace, no picture is too short for a GIF. ---
  {
    const gifs = fs.mkdtempSync(path.join(work, 'gifs-'));
    const page = await openPage(origins[1][1], '', 15);
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: gifs});
    await page.evaluate(() => window.ondulor.capture());
    for (const name of ['Space', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'Enter']) await page.keyboard.press(name);
    // The run ends by itself: its flips stop and the program waits for a key.
    let ended = false;
    for (let count = -1, since = Date.now(), end = Date.now() + 60000; !ended && Date.now() < end; await sleep(100)) {
      const now = await page.evaluate(() => window.ondulor.captured().flips.length);
      if (now !== count) [count, since] = [now, Date.now()];
      ended = count > 0 && Date.now() - since > 1000;
    }
    await page.evaluate(() => { window.endPage = window.ondulor.page(); });
    const messageSays = (text, seconds) => page.waitForFunction((t) => window.ondulor.message().includes(t),
      {timeout: seconds * 1000}, text).then(() => true, () => false);
    await page.keyboard.press('F7');
    const played = ended && await messageSays('end of the replay', 60);
    // The mark stands over the key line only; the picture above it is the run's.
    const marked = await page.evaluate(() => {
      const shownNow = window.ondulor.page();
      const top = 326 * 640;
      const above = shownNow.subarray(0, top).every((v, i) => v === window.endPage[i]);
      const band = shownNow.subarray(top).some((v, i) => v !== window.endPage[top + i]);
      return above && band;
    });
    await page.keyboard.press('F5');
    const told = await messageSays('this is a replay: F7 or Esc goes back to the program', 5);
    // Paused at its end: stepping back shows every picture once more.
    const steps = await page.evaluate(() => window.ondulor.captured().flips.length - 1);
    for (let i = 0; i < steps; ++i) {
      const before = await page.evaluate(() => window.ondulor.captured().replayed.length);
      await page.keyboard.press('ArrowLeft');
      await page.waitForFunction((n) => window.ondulor.captured().replayed.length > n, {timeout: 5000}, before)
        .catch(() => null);
    }
    const replay = await page.evaluate(() => {
      const {flips, replayed} = window.ondulor.captured();
      const n = flips.length;
      const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
      // The last picture is kept as it stood when the run ended, with what was drawn on it then.
      const want = (i) => (i === n - 1 ? window.endPage : flips[i]);
      const wrong = replayed.filter((r) => !want(r.index) || !same(r.pixels, want(r.index))).map((r) => r.index);
      return {n, shown: replayed.length, distinct: new Set(replayed.map((r) => r.index)).size,
              first: replayed.length ? replayed[0].index : -1, wrong: wrong.slice(0, 5)};
    });
    if (played && marked && told && replay.n > 30 && replay.first === 0 && replay.distinct === replay.n &&
        replay.wrong.length === 0)
      pass(`F7: the replay of process 4 shows its ${replay.n} pictures index for index under the replay's mark ` +
           `(${replay.shown} shown, played and stepped back); F5 during it says how to leave it`);
    else fail(`F7: ${JSON.stringify(replay)}; ran to its end ${played}; marked ${marked}; F5 told ${told}`);

    await page.keyboard.press('Escape');
    const back = await page.waitForFunction(() => window.ondulor.page().every((v, i) => v === window.endPage[i]),
      {timeout: 5000}).then(() => true, () => false);
    if (back) pass('F7: Esc ends the replay on the screen the program left');
    else fail('F7: after Esc the page does not show the program\'s screen again');

    await page.keyboard.press('F8');
    const gif = path.join(gifs, 'run-0001.gif');
    for (let i = 0; i < 100 && !fs.existsSync(gif); ++i) await sleep(100);
    const desktopGif = path.join(headless('Space Down Down Down Enter Enter wait:200', ['--record', 'r.gif']), 'r.gif');
    let why = fs.existsSync(gif) ? null : 'no run-0001.gif was downloaded';
    let said = '';
    if (!why) {
      try {
        said = execFileSync(comparePage, ['gif', gif, desktopGif], {stdio: ['ignore', 'pipe', 'pipe']}).toString().trim();
      } catch (error) {
        why = String(error.stderr).trim();
      }
    }
    if (why) fail(`F8: ${why}`);
    else pass(`F8: run-0001.gif downloaded; its ${said}, decoded, to the desktop's --record of the same run`);
    const saidDownloaded = await page.waitForFunction(
      () => /^run-0001\.gif downloaded \(\d+ frames\)$/.test(window.ondulor.message()),
      {timeout: 5000}).then(() => true, () => false);
    if (saidDownloaded) pass('F8: the page says the GIF was downloaded, not written');
    else fail(`F8: the message reads "${await page.evaluate(() => window.ondulor.message())}"`);

    // F8 again and at once Esc to the program's end: the next number, and
    // the recording finished whole although the page polls no more.
    await page.keyboard.press('F8');
    for (const name of ['Escape', 'Escape', 'Escape']) await page.keyboard.press(name);
    const second = path.join(gifs, 'run-0002.gif');
    for (let i = 0; i < 100 && !fs.existsSync(second); ++i) await sleep(100);
    why = fs.existsSync(second) ? null : 'no run-0002.gif was downloaded';
    if (!why) {
      try {
        execFileSync(comparePage, ['gif', second, desktopGif], {stdio: ['ignore', 'pipe', 'pipe']});
      } catch (error) {
        why = String(error.stderr).trim();
      }
    }
    const endedNow = await page.evaluate(() => window.ondulor.ended);
    if (why || !endedNow) fail(`F8 before the end: ${why || 'the program did not end'}`);
    else pass('F8 before the program\'s end: run-0002.gif is downloaded whole');
    await page.close();
  }

  // --- F8 whose encoding fails part of the way (as an encoder out of
  // memory would): nothing is downloaded, the page says the recording was
  // not written and never that it was, and the program goes on. ---
  {
    const gifs = fs.mkdtempSync(path.join(work, 'gifs-'));
    const page = await openPage(origins[1][1], withKeys('Space Down Down Down Enter Enter wait:60'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: gifs});
    await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
    await page.evaluate(() => {
      // The encoder's module has read-only names: the page is handed another.
      const real = window.ondulorGifEncoder;
      window.ondulorGifEncoder = {GIFEncoder: (options) => {
        const encoder = real.GIFEncoder(options);
        const writeFrame = encoder.writeFrame;
        let frames = 0;
        encoder.writeFrame = (...args) => {
          if (++frames > 5) throw new Error('out of memory');
          return writeFrame(...args);
        };
        return encoder;
      }};
    });
    await page.keyboard.press('F8');
    const notice = await page.waitForFunction(() => {
      const text = document.getElementById('notice-text').textContent;
      return text.includes('recording not written') && text;
    }, {timeout: 20000}).then((h) => h.jsonValue()).catch(() => null);
    await sleep(500);
    const state = await page.evaluate(() => ({message: window.ondulor.message(), ended: window.ondulor.ended,
                                               recordings: window.ondulor.recordings.length}));
    const downloaded = fs.readdirSync(gifs);
    // The program still answers: F7 replays the run, or asks for a pause first.
    await page.keyboard.press('F7');
    const goesOn = !state.ended && await page.waitForFunction(
      () => /^(replay: |pause first)/.test(window.ondulor.message()), {timeout: 5000}).then(() => true, () => false);
    if (notice && notice.includes('the page could not encode run-0001.gif') && !state.message.includes('downloaded') &&
        state.recordings === 0 && downloaded.length === 0 && goesOn)
      pass(`F8 failing: nothing downloaded, the page says "${notice}" and the program goes on`);
    else fail(`F8 failing: notice ${notice}; message "${state.message}"; downloads ${downloaded.join(' ')}; ` +
              `ended ${state.ended}`);
    await page.close();
  }

  // --- Printing and the data download. ---
  const desktop = headless(printScript, ['--trace', 'trace.csv']);
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const page = await openPage(origins[1][1], withKeys(printScript));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 60000});
  await page.waitForSelector('#printouts a[download="job-0001.png"]', {timeout: 10000});
  const fetched = async (selector, name) => {
    await page.click(selector);
    const file = path.join(downloads, name);
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(100);
    return fs.existsSync(file) ? file : null;
  };
  const png = await fetched('#printouts a[download="job-0001.png"]', 'job-0001.png');
  let why = png ? null : 'no job-0001.png was downloaded';
  if (png) {
    try {
      execFileSync(comparePage, ['print', png, path.join(desktop, 'printout', 'job-0001.png')],
                   {stdio: ['ignore', 'ignore', 'pipe']});
    } catch (error) {
      why = String(error.stderr).trim();
    }
  }
  if (why) fail(`printing: ${why}`); else pass('printing: job-0001.png has the dots of the desktop\'s preview');
  const prn = await fetched('#printouts a[download="job-0001.prn"]', 'job-0001.prn');
  if (prn && fs.readFileSync(prn).equals(fs.readFileSync(path.join(desktop, 'printout', 'job-0001.prn'))))
    pass('printing: job-0001.prn holds the desktop\'s bytes');
  else fail('printing: job-0001.prn is missing or differs from the desktop\'s job');
  const csv = await fetched('#download-data', 'ondulor-data.csv');
  why = csv ? traceDifference(fs.readFileSync(csv, 'utf8'), fs.readFileSync(path.join(desktop, 'trace.csv'), 'utf8'))
            : 'no ondulor-data.csv was downloaded';
  if (why) fail(`data: ${why}`);
  else pass(`data: the download is the desktop's --trace (reals within ${traceTolerance} relative; worst ${worstTraceDeviation.toExponential(1)})`);

  const shot = await fetched('#screenshot', 'screenshot-0001.png');
  const raw = path.join(work, 'shown-for-screenshot.raw');
  fs.writeFileSync(raw, (await shown(page)).pixels);
  why = shot ? null : 'no screenshot-0001.png was downloaded';
  if (shot) {
    try {
      execFileSync(comparePage, ['screenshot', shot, raw], {stdio: ['ignore', 'ignore', 'pipe']});
    } catch (error) {
      why = String(error.stderr).trim();
    }
  }
  if (why) fail(`screenshot: ${why}`); else pass('screenshot: the page at 4:3 in the standard palette');

  // The preview shows every dot as a whole number of pixels.
  const preview = await page.$eval('#printouts img', (img) => [img.naturalWidth, img.clientWidth]);
  if (preview[0] > 0 && preview[1] >= preview[0] && Number.isInteger(preview[1] / preview[0]))
    pass(`print preview: ${preview[0]} dots wide shown ${preview[1]} px wide, ${preview[1] / preview[0]} px a dot`);
  else fail(`print preview: ${preview[0]} dots wide shown ${preview[1]} px wide, not a whole number of pixels a dot`);

  // Esc three times ends the program; "Start again" runs it anew in the
  // page, with the printouts, the data and the address's pace kept.
  for (const name of ['Escape', 'Escape', 'Escape']) await page.keyboard.press(name);
  await page.waitForFunction(() => window.ondulor.ended, {timeout: 10000}).catch(() => null);
  const urlBefore = page.url();
  const offered = await page.$('#start-again');
  if (offered) await offered.click();
  await page.waitForFunction(() => !window.ondulor.ended, {timeout: 10000}).catch(() => null);
  await sleep(300);
  await page.keyboard.press('Space');
  why = offered ? await showsSnap(page, snaps.menu) : 'no "Start again" was offered';
  const kept = await page.evaluate(() => ({
    jobs: document.querySelectorAll('#printouts a[download="job-0001.png"]').length,
    pace: window.ondulor.pace(),
  }));
  fs.rmSync(path.join(downloads, 'ondulor-data.csv'), {force: true});
  const again = await fetched('#download-data', 'ondulor-data.csv');
  const dataWhy = again ? traceDifference(fs.readFileSync(again, 'utf8'),
                                          fs.readFileSync(path.join(desktop, 'trace.csv'), 'utf8'))
                        : 'no data download';
  if (!why && kept.jobs === 1 && kept.pace === 60 && page.url() === urlBefore && !dataWhy)
    pass('start again: the program starts anew in the page; the printouts, the data and ?pace= are kept');
  else fail(`start again: ${why || 'the menu came'}; ${kept.jobs} printouts kept; pace ${kept.pace}; ` +
            `address ${page.url() === urlBefore ? 'kept' : 'changed to ' + page.url()}; data: ${dataWhy || 'kept'}`);
  await page.close();

  // Leaving a page with a printout that was not downloaded asks first.
  {
    const unsaved = await openPage(origins[1][1], withKeys(printScript));
    await unsaved.waitForSelector('#printouts a[download="job-0001.png"]', {timeout: 30000});
    await unsaved.keyboard.press('Shift');  // a student's gesture, without which the browser never asks
    let asked = null;
    unsaved.on('dialog', async (dialog) => {
      asked = dialog.type();
      await dialog.dismiss();
    });
    await unsaved.reload({timeout: 3000}).catch(() => null);
    await sleep(300);
    const stayed = await unsaved.evaluate(() => document.querySelectorAll('#printouts .job').length).catch(() => 0);
    if (asked === 'beforeunload' && stayed === 1) pass('leaving: a reload with a printout not downloaded asks first');
    else fail(`leaving: ${asked ? 'asked (' + asked + ')' : 'no question'} before a reload; ${stayed} printouts after it`);
    await unsaved.close();
  }
} finally {
  await browser.close();
  server.close();
}

if (consoleErrors.length) fail(`the browser console shows errors: ${consoleErrors.join(' | ')}`);
else pass('no error in the browser console');
console.log(`${passes} passed, ${failures} failed`);
if (failures === 0) fs.rmSync(work, {recursive: true, force: true});
else console.log(`files of the failed checks kept in ${work}`);
process.exit(failures === 0 ? 0 : 1);
