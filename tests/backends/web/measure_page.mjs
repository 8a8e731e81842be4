// Measures the browser page in headless Chromium (for the notes, never as a
// test): the size of ondulor.html, the time from loading it to the title
// page, the frames shown per second at the 60 frames/s pace during a run and
// the CPU it costs, and the page's CPU while it waits in the menu. CPU is
// given for the page's main thread (Chromium's own task time) and for each
// kind of Chromium process from /proc: the renderer (main thread, compositor
// and raster threads of the page), the GPU process (which composites in
// software here) and the browser process.
//
//   node measure_page.mjs PAGE.html
//
// Chromium and puppeteer-core are found as run_browser_tests.mjs finds them.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const puppeteer = createRequire(path.resolve(here, '../../../package.json'))('puppeteer-core');
const pagePath = path.resolve(process.argv[2] || path.resolve(here, '../../../build-web/ondulor.html'));
const chromium = [process.env.ONDULOR_CHROMIUM, '/usr/bin/chromium'].find((c) => c && fs.existsSync(c)) || 'chromium';
const url = pathToFileURL(pagePath).href;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ondulor-measure-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromium, headless: false, args, ignoreDefaultArgs: true});

// CPU seconds of each kind of Chromium process (--type=renderer, gpu-process,
// utility …; the browser itself has no type), from /proc.
function cpuByKind() {
  const root = browser.process().pid;
  const tick = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const parents = new Map();
  const usage = new Map();
  for (const entry of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      const command = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      const kind = (command.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
      usage.set(Number(entry), {kind, cpu: (Number(fields[11]) + Number(fields[12])) / tick});
    } catch { /* the process has ended */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  const kinds = {};
  for (const [pid, {kind, cpu}] of usage) if (inTree(pid)) kinds[kind] = (kinds[kind] || 0) + cpu;
  return kinds;
}
function describeCpu(page, before, after) {
  const wall = (after.at - before.at) / 1000;
  const main = 100 * (after.metrics.TaskDuration - before.metrics.TaskDuration) / wall;
  const parts = Object.keys(after.cpu).sort().map((kind) =>
    `${kind} ${(100 * (after.cpu[kind] - (before.cpu[kind] || 0)) / wall).toFixed(2)} %`);
  const total = Object.keys(after.cpu).reduce((sum, kind) => sum + after.cpu[kind] - (before.cpu[kind] || 0), 0);
  return `over ${wall.toFixed(1)} s: main thread ${main.toFixed(2)} %; ${parts.join(', ')}; ` +
         `all ${(100 * total / wall).toFixed(2)} % of one core`;
}
async function sample(page) { return {metrics: await page.metrics(), cpu: cpuByKind(), at: Date.now()}; }

// CPU seconds of the browser and all its processes, from /proc.
function browserCpuSeconds() {
  const root = browser.process().pid;
  const tick = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const children = new Map();
  for (const entry of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(Number(entry), {parent: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / tick});
    } catch { /* the process has ended */ }
  }
  let total = 0;
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = children.get(p)?.parent ?? 0) if (p === root) return true;
    return false;
  };
  for (const [pid, info] of children) if (inTree(pid)) total += info.cpu;
  return total;
}

console.log(`size of ${path.basename(pagePath)}: ${fs.statSync(pagePath).size} bytes ` +
            `(${(fs.statSync(pagePath).size / 1024 / 1024).toFixed(2)} MiB)`);

const loads = [];
for (let i = 0; i < 5; ++i) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.ondulor && window.ondulor.titleShownAt > 0, {timeout: 30000});
  loads.push(await page.evaluate(() => window.ondulor.titleShownAt));
  await page.close();
}
loads.sort((a, b) => a - b);
console.log(`load to the title page: median ${loads[2].toFixed(0)} ms (from ${loads[0].toFixed(0)} to ${loads[4].toFixed(0)} ms, 5 loads from file://)`);

// The oscillator runs for thousands of frames: the shown rate at 60 frames/s.
const page = await browser.newPage();
await page.setViewport({width: 1000, height: 900});
await page.goto(`${url}?pace=60&keys=${encodeURIComponent('Space Down Down Enter Enter')}`);
await page.waitForFunction(() => window.ondulor.scriptDone, {timeout: 30000});
await sleep(1000);
const rates = [];
for (let i = 0; i < 5; ++i) {
  await sleep(1000);
  rates.push(await page.evaluate(() => window.ondulor.framesShownPerSecond()));
}
console.log(`frames shown per second at the ${await page.evaluate(() => window.ondulor.pace())} frames/s pace: ` +
            rates.map((r) => r.toFixed(1)).join(', '));
const running = await sample(page);
await sleep(10000);
console.log(`the oscillator's run at 60 frames/s, 1000 × 900 page, ${describeCpu(page, running, await sample(page))}`);
await page.close();

// What Chromium itself costs here with a page that does nothing, the floor
// under the figures below.
{
  const blank = await browser.newPage();
  await blank.setContent('<p>nothing</p>');
  await sleep(2000);
  const start = await sample(blank);
  await sleep(10000);
  console.log(`a blank page, for comparison, ${describeCpu(blank, start, await sample(blank))}`);
  await blank.close();
}

// The least a picture at 60 frames/s can cost in this Chromium: a canvas of
// the page's size, scaled as the page scales it, with only an 8 × 8 patch
// changed per animation frame. What the page costs above this is its own.
{
  const patch = await browser.newPage();
  await patch.setViewport({width: 1000, height: 900});
  await patch.setContent(`<canvas id="c" width="640" height="350" style="width:960px;height:525px;image-rendering:pixelated"></canvas>
    <script>
      const context = document.getElementById('c').getContext('2d');
      const block = context.createImageData(8, 8);
      let frame = 0;
      const draw = () => {
        block.data.fill(frame & 1 ? 255 : 0);
        context.putImageData(block, (frame * 8) % 640, 100);
        ++frame;
        requestAnimationFrame(draw);
      };
      requestAnimationFrame(draw);
    </script>`);
  await sleep(2000);
  const start = await sample(patch);
  await sleep(10000);
  console.log(`an 8 × 8 patch changed at every animation frame (60 /s), for comparison, ` +
              `${describeCpu(patch, start, await sample(patch))}`);
  await patch.close();
}

// Idle in the menu.
const menu = await browser.newPage();
await menu.setViewport({width: 1000, height: 900});
await menu.goto(`${url}?keys=Space`);
await menu.waitForFunction(() => window.ondulor.scriptDone, {timeout: 30000});
await sleep(2000);
const idleStart = await sample(menu);
const before = {metrics: await menu.metrics(), cpu: browserCpuSeconds(), at: Date.now()};
await sleep(10000);
const after = {metrics: await menu.metrics(), cpu: browserCpuSeconds(), at: Date.now()};
console.log(`idle in the menu, ${describeCpu(menu, idleStart, await sample(menu))}`);
const wall = (after.at - before.at) / 1000;
console.log(`idle in the menu, over ${wall.toFixed(1)} s: the page's main thread busy ` +
            `${(100 * (after.metrics.TaskDuration - before.metrics.TaskDuration) / wall).toFixed(2)} % of the time, ` +
            `the browser's processes together ${(100 * (after.cpu - before.cpu) / wall).toFixed(1)} % of one core`);
await browser.close();
fs.rmSync(profile, {recursive: true, force: true});
