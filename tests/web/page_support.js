// What the page tests share: the site served on 127.0.0.1, Debian's
// chromium through puppeteer-core, and waits on what the game shows (every
// limit sized for a game running at 10 frames a second).
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const kChromium = process.env.MORVANDEL_CHROMIUM || "/usr/bin/chromium";
// A run of a few thousand ticks at 10 frames a second, and then some.
const kRunLimitMs = 20 * 60 * 1000;
const kShortLimitMs = 3 * 60 * 1000;

const kTypes = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png"};

// The site as any static server would give it. `site.missing` holds names
// it answers 404 for; `site.goOffline()` ends every connection and takes no
// more, as a lost network would.
function serve(folder) {
  const missing = new Set();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : name);
    if (missing.has(path.basename(file)) || !file.startsWith(folder) || !fs.existsSync(file) ||
        fs.statSync(file).isDirectory()) {
      response.writeHead(404, "Not Found");
      response.end();
      return;
    }
    response.writeHead(200, {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream"});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    missing,
    goOffline() {
      server.close();
      server.closeAllConnections();
    },
    close() { server.close(); server.closeAllConnections(); },
  })));
}

function launch(profile, extraArgs = [], options = {}) {
  return puppeteer.launch({
    executablePath: kChromium, headless: true, userDataDir: profile,
    // A wait on the page is one protocol call: it may last as long as a run.
    protocolTimeout: kRunLimitMs + 60 * 1000,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--window-size=1024,768", ...extraArgs],
    ...options});
}

function shown(page) { return page.evaluate(() => window.Module && Module.shown ? Module.shown : null); }

async function until(page, what, condition, timeout = kShortLimitMs) {
  try {
    await page.waitForFunction(condition, {timeout, polling: 50});
  } catch (e) {
    throw new Error(`waiting for ${what}: ${e.message}; the game shows ${JSON.stringify(await shown(page))}`);
  }
}

function messageOf(page) { return page.evaluate(() => document.getElementById("message").textContent); }

async function openPage(browser, url, viewport = {width: 1024, height: 768}) {
  const page = await browser.newPage();
  page.on("pageerror", e => console.log("page error:", e.message));
  await page.setViewport(viewport);
  await page.goto(url);
  await until(page, "the title", "window.Module && Module.shown && Module.shown.mode === 0");
  return page;
}

// Holds `key` for `ticks` ticks of the mode the game is in.
async function hold(page, key, ticks) {
  const from = (await shown(page)).modeTicks;
  await page.keyboard.down(key);
  await until(page, `${key} held ${ticks} ticks`,
              `Module.shown.modeTicks >= ${from + ticks} || Module.shown.modeTicks < ${from}`);
  await page.keyboard.up(key);
}

// Taps `key` (down for a tick or a few: the menus take only short taps)
// until `condition` holds. A tap let go late by a busy machine counts as a
// hold and is tried again.
async function tapUntil(page, key, condition) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const from = (await shown(page)).modeTicks;
    await page.keyboard.down(key);
    await page.waitForFunction(`Module.shown.modeTicks > ${from} || (${condition})`, {polling: "raf", timeout: kShortLimitMs});
    await page.keyboard.up(key);
    const after = (await shown(page)).modeTicks;
    try {
      await page.waitForFunction(`(${condition}) || Module.shown.modeTicks < ${after} || Module.shown.modeTicks > ${after + 20}`,
                                 {polling: 50, timeout: kShortLimitMs});
    } catch (e) { /* judged below */ }
    if (await page.evaluate(c => eval(c), condition)) return;
  }
  throw new Error(`${key} taps did not bring ${condition}; the game shows ${JSON.stringify(await shown(page))}`);
}

// Waits until the game has drawn `frames` more frames (each frame reports
// what it shows).
async function framesPass(page, frames) {
  await page.evaluate(n => new Promise(resolve => {
    let left = n;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), frames);
}

// The pixels of a PNG file as RGB bytes (ImageMagick, as the other tests use).
function rgb(pngFile) {
  return childProcess.execFileSync("convert", [pngFile, "-alpha", "off", "-depth", "8", "rgb:-"],
                                   {maxBuffer: 1 << 24});
}

// How close a picture of the title (a PNG file, 640 x 480) is to the native
// simulator's --shot of it (`nativeSim`, the Linux build's; pictures kept
// in `work`): shares of pixels within 8 and 3 levels, and the mean
// difference. The two differ in the backdrop's turning crosses and the
// HUD's count of frames per second.
function titleDifference(pngFile, nativeSim, work) {
  const nativeShot = path.join(work, "native-title.png");
  if (!fs.existsSync(nativeShot)) {
    const empty = fs.mkdtempSync(path.join(work, "native-"));
    childProcess.execFileSync(nativeSim, ["--dir", empty, "--frames", "120", "--shot", `120:${nativeShot}`]);
  }
  const a = rgb(pngFile), b = rgb(nativeShot);
  assert.strictEqual(a.length, 640 * 480 * 3, "a picture of 640 x 480");
  assert.strictEqual(b.length, a.length);
  let close = 0, within3 = 0, total = 0;
  for (let i = 0; i < a.length; i += 3) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    if (d <= 8) ++close;
    if (d <= 3) ++within3;
    total += d;
  }
  const pixels = a.length / 3;
  return {close: close / pixels, within3: within3 / pixels, mean: total / pixels,
          toString() {
            return `${(100 * this.close).toFixed(2)}% of pixels within 8 levels ` +
                   `(${(100 * this.within3).toFixed(2)}% within 3), mean difference ${this.mean.toFixed(2)}`;
          }};
}

// The page's title, pixel for pixel at 1x, against the native one: nearly
// every pixel within a few levels, and no large mean.
async function titleMatchesTheNativeOne(page, nativeSim, work, label = "title") {
  // Once the title's veil has darkened over its first 60 ticks, the title
  // stands still but for the crosses and the count.
  await until(page, "the title's veil", "Module.shown.modeTicks >= 70", kShortLimitMs);
  // At 1x: the page's largest scale, as F2's WINDOW SCALE sets it.
  await page.evaluate(() => Module.setScale(1));
  const pageShot = path.join(work, `page-${label.replace(/[^A-Za-z0-9]+/g, "-")}.png`);
  await (await page.$("#canvas")).screenshot({path: pageShot});
  const d = titleDifference(pageShot, nativeSim, work);
  console.log(`${label}: ${d}`);
  assert.ok(d.close > 0.97 && d.mean < 2, `the page's ${label} differs from the native one (kept in ${work})`);
}

// Makes the page's player one who has learnt the action (the settings say
// so, and Esc at the title begins the game again with them), so that its
// title has no first-run prompt and is the native simulator's.
async function asOneWhoHasLearnt(page) {
  await page.evaluate(() => FS.writeFile("/saves/settings.ini", "taught=1\n"));
  await until(page, "a second of the title", "Module.shown.modeTicks >= 60");
  const before = (await shown(page)).modeTicks;
  await page.keyboard.down("Escape");
  await framesPass(page, 3);
  await page.keyboard.up("Escape");
  await until(page, "the title begun again", `Module.shown.modeTicks < ${before}`);
}

// Runs the named cases of `cases` (an object of async functions) in order,
// each whatever the ones before did; true when every one passed.
async function runCases(cases) {
  let failed = 0;
  for (const [name, run] of Object.entries(cases)) {
    console.log(`== ${name}`);
    try {
      await run();
    } catch (e) {
      ++failed;
      console.error(`FAILED: ${name}: ${e.stack || e}`);
    }
  }
  console.log(failed ? `${failed} failed` : "all passed");
  return failed === 0;
}

module.exports = {kRunLimitMs, kShortLimitMs, serve, launch, shown, until, messageOf, openPage, hold, tapUntil,
                  framesPass, runCases, rgb, titleDifference, titleMatchesTheNativeOne, asOneWhoHasLearnt, fs, path};
