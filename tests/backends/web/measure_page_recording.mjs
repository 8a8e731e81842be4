// Measures F8 in the browser page (for the notes, never as a test): the
// oscillator's whole run (3464 frames) is kept at 480 frames/s, the pace set
// back to 15, and F8 pressed; it says how long the download took to come,
// its size, and how live the page stayed meanwhile: the longest gap between
// two animation frames and the longest task of the page's main thread.
//
//   node measure_page_recording.mjs PAGE.html
//
// Chromium and puppeteer-core are found as run_browser_tests.mjs finds them.
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const puppeteer = createRequire(path.resolve(here, '../../../package.json'))('puppeteer-core');
const pagePath = path.resolve(process.argv[2] || path.resolve(here, '../../../build-web/ondulor.html'));
const chromium = [process.env.ONDULOR_CHROMIUM, '/usr/bin/chromium'].find((c) => c && fs.existsSync(c)) || 'chromium';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ondulor-measure-gif-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(work, 'profile')}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromium, headless: false, args, ignoreDefaultArgs: true});
const page = await browser.newPage();
await page.setViewport({width: 1000, height: 900});
const session = await page.createCDPSession();
await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: work});
await page.goto(`${pathToFileURL(pagePath).href}?pace=480&keys=${encodeURIComponent('Space Down Down Enter Enter')}`);
await page.waitForFunction(() => window.ondulor && window.ondulor.scriptDone, {timeout: 30000});
// The run ends by itself at its time limit: the polls stop changing the picture.
await page.evaluate(() => window.ondulor.capture());
for (let count = -1, since = Date.now(); Date.now() - since < 1500; await sleep(200)) {
  const now = await page.evaluate(() => window.ondulor.captured().flips.length);
  if (now !== count) [count, since] = [now, Date.now()];
}
while (await page.evaluate(() => window.ondulor.pace()) > 15) await page.click('#slower');

await page.evaluate(() => {
  window.probe = {gaps: [], tasks: []};
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    window.probe.gaps.push(now - last);
    last = now;
    if (!window.probe.stop) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.probe.tasks.push(entry.duration);
  }).observe({entryTypes: ['longtask']});
});
const began = Date.now();
await page.keyboard.press('F8');
const gif = path.join(work, 'run-0001.gif');
while (!fs.existsSync(gif) && Date.now() - began < 300000) await sleep(50);
const seconds = (Date.now() - began) / 1000;
const probe = await page.evaluate(() => {
  window.probe.stop = true;
  return {gap: Math.max(...window.probe.gaps), frames: window.probe.gaps.length,
          task: window.probe.tasks.length ? Math.max(...window.probe.tasks) : 0, longTasks: window.probe.tasks.length};
});
const message = await page.evaluate(() => window.ondulor.message());
console.log(`F8 of the oscillator's run at 15 frames/s: run-0001.gif after ${seconds.toFixed(1)} s, ` +
            `${(fs.statSync(gif).size / 1e6).toFixed(2)} MB ("${message}")`);
console.log(`meanwhile ${probe.frames} animation frames, the longest gap ${probe.gap.toFixed(1)} ms; ` +
            `${probe.longTasks} main-thread tasks over 50 ms, the longest ${probe.task.toFixed(1)} ms`);
await browser.close();
fs.rmSync(work, {recursive: true, force: true});
