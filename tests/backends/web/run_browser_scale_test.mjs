// The browser page below the page's own size, in a real headless Chromium:
// a paused process-4 run in a view too narrow for 640 display pixels is
// shown in a canvas of the picture's own pixels, downscaled smoothly by the
// browser, close to the area average of the page under each pixel (and much
// closer than enlarged pixels would be); the page canvas underneath keeps
// the page's own pixels. The shown picture is kept as LOOK.png when given.
//
//   node run_browser_scale_test.mjs PAGE.html [LOOK.png]
//
// Chromium and puppeteer-core as for run_browser_tests.mjs.
// Exit status 0 passed, 1 failed, 77 skipped (no page, Chromium or
// puppeteer-core; with ONDULOR_REQUIRE_BROWSER_TESTS=1 these fail instead).
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceRoot = path.resolve(here, '../../..');
const [pagePath, lookPath] = process.argv.slice(2).map((p) => p && path.resolve(p));
const required = process.env.ONDULOR_REQUIRE_BROWSER_TESTS === '1';
function skipWith(why) {
  console.log(`browser scale test ${required ? 'cannot run' : 'skipped'}: ${why}`);
  process.exit(required ? 1 : 77);
}
if (!pagePath) {
  console.error('usage: node run_browser_scale_test.mjs PAGE.html [LOOK.png]');
  process.exit(2);
}
if (!fs.existsSync(pagePath)) skipWith(`${pagePath} is not built (cmake --preset web && cmake --build --preset web)`);
const chromium = [process.env.ONDULOR_CHROMIUM, '/usr/bin/chromium',
  ...(process.env.PATH || '').split(path.delimiter).flatMap((d) => [path.join(d, 'chromium'), path.join(d, 'chromium-browser')])]
  .find((c) => c && fs.existsSync(c));
if (!chromium) skipWith('Chromium is not installed (apt-get install chromium)');
let puppeteer;
try {
  puppeteer = createRequire(path.join(sourceRoot, 'package.json'))('puppeteer-core');
} catch {
  skipWith(`puppeteer-core is not installed (npm ci in ${sourceRoot})`);
}

// How close the smooth downscale must come to the area average, in levels
// of 255 averaged over the picture's channels; the enlarged pixels' own
// distance is printed beside it.
const meanTolerance = 1.5;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ondulor-web-scale-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${work}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromium, headless: false, args, ignoreDefaultArgs: true});
let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
  if (!ok) failures += 1;
};
try {
  const page = await browser.newPage();
  await page.setViewport({width: 560, height: 800, deviceScaleFactor: 1});
  const script = 'Space Down Down Down Enter Enter wait:50 F1 wait:2';
  await page.goto(`${pathToFileURL(pagePath).href}?pace=60&keys=${encodeURIComponent(script)}`);
  await page.waitForFunction(() => window.ondulor && window.ondulor.scriptDone, {timeout: 60000});
  await new Promise((resolve) => setTimeout(resolve, 500));
  const seen = await page.evaluate(() => {
    const small = document.getElementById('screen-small');
    const screen = document.getElementById('screen');
    const encode = (bytes) => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
      return btoa(text);
    };
    const pixels = (canvas) => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return {
      shown: !small.hidden, w: small.width, h: small.height, cssWidth: small.getBoundingClientRect().width,
      screenWidth: screen.getBoundingClientRect().width, small: encode(pixels(small)), page: encode(pixels(screen)),
    };
  });
  check(seen.shown && seen.w < 640 && seen.cssWidth === seen.screenWidth,
    `a ${seen.w} x ${seen.h} picture covers the page canvas (${seen.screenWidth} CSS px wide)`);
  const small = Buffer.from(seen.small, 'base64');
  const full = Buffer.from(seen.page, 'base64');
  // The area average of the page under picture pixel (i, j), and the page pixel under its centre.
  const shares = (i, target, source) => {
    const from = i * source / target, to = (i + 1) * source / target, out = [];
    for (let k = Math.floor(from); k < to; ++k) out.push([k, (Math.min(to, k + 1) - Math.max(from, k)) / (to - from)]);
    return out;
  };
  let areaDistance = 0, nearestDistance = 0;
  for (let j = 0; j < seen.h; ++j) {
    const rows = shares(j, seen.h, 350);
    const centreY = Math.floor((j + 0.5) * 350 / seen.h);
    for (let i = 0; i < seen.w; ++i) {
      const columns = shares(i, seen.w, 640);
      const centreX = Math.floor((i + 0.5) * 640 / seen.w);
      for (let c = 0; c < 3; ++c) {
        let area = 0;
        for (const [y, wy] of rows) for (const [x, wx] of columns) area += wx * wy * full[(y * 640 + x) * 4 + c];
        const got = small[(j * seen.w + i) * 4 + c];
        areaDistance += Math.abs(got - area);
        nearestDistance += Math.abs(full[(centreY * 640 + centreX) * 4 + c] - area);
      }
    }
  }
  const n = seen.w * seen.h * 3;
  areaDistance /= n;
  nearestDistance /= n;
  check(areaDistance <= meanTolerance && areaDistance < nearestDistance / 2,
    `the picture is ${areaDistance.toFixed(2)} levels from the page's area average on the mean ` +
    `(enlarged pixels would be ${nearestDistance.toFixed(2)})`);
  if (lookPath) fs.writeFileSync(lookPath, await page.screenshot({clip: await (await page.$('#screen-small')).boundingBox()}));
} finally {
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
}
process.exit(failures ? 1 : 0);
