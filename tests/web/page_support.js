// What the page tests share: the site served on 127.0.0.1, Debian's
// chromium through puppeteer-core, and waits on what the game shows (every
// limit sized for a game running at 10 frames a second).
"use strict";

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
                  framesPass, runCases, fs, path};
