// The browser edition in Debian's chromium (headless, WebGL on SwiftShader),
// driven with puppeteer-core through real key events:
// - the title draws and matches the native simulator's --shot of it;
// - a run played with real keys reaches GAME OVER, and the "replay.dat" the
//   page keeps in IndexedDB scores, under the native simulator, exactly what
//   the page showed, in as many ticks;
// - after a reload the hiscore table is still there and HISCORE REPLAY plays
//   the run back to the same score;
// - a browser without WebGL, or without WebAssembly, is told which it lacks.
// Every wait is on what the game shows, with limits sized for a game running
// at 10 frames a second.
//
// node page_test.js SITE_FOLDER NATIVE_SIM WORK_FOLDER
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [site, nativeSim, work] = process.argv.slice(2);
const kChromium = process.env.MORVANDEL_CHROMIUM || "/usr/bin/chromium";
// A run of a few thousand ticks at 10 frames a second, and then some.
const kRunLimitMs = 20 * 60 * 1000;
const kShortLimitMs = 3 * 60 * 1000;

const kTypes = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream"};

// The site as any static server would give it.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream"});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function shown(page) { return page.evaluate(() => window.Module && Module.shown ? Module.shown : null); }

async function until(page, what, condition, timeout) {
  try {
    await page.waitForFunction(condition, {timeout, polling: 50});
  } catch (e) {
    throw new Error(`waiting for ${what}: ${e.message}; the game shows ${JSON.stringify(await shown(page))}`);
  }
}

// Holds `key` for `ticks` ticks of the mode the game is in.
async function hold(page, key, ticks) {
  const from = (await shown(page)).modeTicks;
  await page.keyboard.down(key);
  await until(page, `${key} held ${ticks} ticks`,
              `Module.shown.modeTicks >= ${from + ticks} || Module.shown.modeTicks < ${from}`, kShortLimitMs);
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

// The pixels of a PNG file as RGB bytes (ImageMagick, as the other tests use).
function rgb(pngFile) {
  return childProcess.execFileSync("convert", [pngFile, "-alpha", "off", "-depth", "8", "rgb:-"],
                                   {maxBuffer: 1 << 24});
}

function nativeRun(args) {
  return childProcess.execFileSync(nativeSim, args, {maxBuffer: 1 << 28}).toString();
}

// What the page keeps in IndexedDB for `file` (IDBFS's own store), as bytes.
function storedFile(page, file) {
  return page.evaluate(name => new Promise((resolve, reject) => {
    const open = indexedDB.open("/saves");
    open.onerror = () => reject(new Error("no IndexedDB store of the saves"));
    open.onsuccess = () => {
      const get = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/saves/" + name);
      get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
      get.onerror = () => reject(new Error("cannot read " + name));
    };
  }), file);
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on("pageerror", e => console.log("page error:", e.message));
  await page.setViewport({width: 1024, height: 768});
  await page.goto(url);
  await until(page, "the title", "window.Module && Module.shown && Module.shown.mode === 0", kShortLimitMs);
  return page;
}

async function titleMatchesTheNativeShot(page) {
  // Once the title's veil has darkened over its first 60 ticks, the title
  // stands still but for the backdrop's turning crosses and the HUD's count
  // of frames per second.
  await until(page, "the title's veil", "Module.shown.modeTicks >= 70", kShortLimitMs);
  const pageShot = path.join(work, "page-title.png");
  await (await page.$("#canvas")).screenshot({path: pageShot});
  const nativeShot = path.join(work, "native-title.png");
  const empty = fs.mkdtempSync(path.join(work, "native-"));
  nativeRun(["--dir", empty, "--frames", "120", "--shot", `120:${nativeShot}`]);
  const a = rgb(pageShot), b = rgb(nativeShot);
  assert.strictEqual(a.length, 640 * 480 * 3, "the canvas is 640 x 480 at scale 1 in a 1024 x 768 window");
  assert.strictEqual(b.length, a.length);
  // So the two pictures differ there, and only a little: nearly every pixel
  // within a few levels, and no large mean.
  let close = 0, total = 0;
  for (let i = 0; i < a.length; i += 3) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    if (d <= 8) ++close;
    total += d;
  }
  const closeShare = close / (a.length / 3), mean = total / (a.length / 3);
  console.log(`title: ${(100 * closeShare).toFixed(2)}% of pixels within 8 levels, mean difference ${mean.toFixed(2)}`);
  assert.ok(closeShare > 0.97 && mean < 2, "the page's title differs from the native one (kept in " + work + ")");
}

// GAME START, a few flap actions, then the board fills by itself.
async function playARun(page) {
  await tapUntil(page, "Space", "Module.shown.mode === 1");
  for (let i = 0; i < 4; ++i) {
    await until(page, "a moment of the run", `Module.shown.playTicks >= ${60 + 80 * i}`, kShortLimitMs);
    await hold(page, i % 2 ? "KeyZ" : "Space", 30);
  }
  await until(page, "GAME OVER", "Module.shown.mode === 2 && Module.shown.shownScore === Module.shown.score",
              kRunLimitMs);
  const end = await shown(page);
  await until(page, "the saves copied to IndexedDB", "Module.savesSynced.count >= 1", kShortLimitMs);
  assert.strictEqual(await page.evaluate(() => document.getElementById("message").textContent), "");
  return end;
}

async function storedReplayScoresAsShown(page, end) {
  const replay = await storedFile(page, "replay.dat");
  assert.ok(replay && replay.length > 0 && replay.length % 8 === 0, "replay.dat is in IndexedDB");
  const folder = fs.mkdtempSync(path.join(work, "replay-"));
  fs.writeFileSync(path.join(folder, "replay.dat"), Buffer.from(replay));
  const lines = nativeRun(["--dir", folder, "--replay"]).trim().split("\n");
  const last = JSON.parse(lines[lines.length - 1]);
  console.log(`run: ${end.score} points in ${end.playTicks} ticks; the native replay: ${last.score} in ${last.playTicks}`);
  assert.strictEqual(last.mode, 2);
  assert.strictEqual(last.score, end.shownScore);
  assert.strictEqual(last.playTicks, end.playTicks);
}

async function afterAReloadTheTableAndTheReplayAreThere(page, end) {
  await page.reload();
  await until(page, "the title again", "window.Module && Module.shown && Module.shown.mode === 0", kShortLimitMs);
  const table = await page.evaluate(() => Array.from(FS.readFile("/saves/score.dat")));
  assert.ok(table.length >= 8, "score.dat came back");
  assert.strictEqual(Buffer.from(table).readInt32LE(0), end.score, "the run heads the table");
  // Down to HISCORE REPLAY, a tap to choose it, Ctrl for ten ticks a frame.
  await tapUntil(page, "ArrowDown", "Module.shown.menuCursor === 2");
  await tapUntil(page, "Space", "Module.shown.replaying === 1 && Module.shown.mode === 1");
  await page.keyboard.down("ControlLeft");
  await until(page, "the replay's GAME OVER",
              "Module.shown.mode === 2 && Module.shown.shownScore === Module.shown.score", kRunLimitMs);
  await page.keyboard.up("ControlLeft");
  const replayed = await shown(page);
  assert.strictEqual(replayed.score, end.score);
  assert.strictEqual(replayed.playTicks, end.playTicks);
}

function launch(profile, extraArgs) {
  return puppeteer.launch({
    executablePath: kChromium, headless: true, userDataDir: profile,
    // A wait on the page is one protocol call: it may last as long as a run.
    protocolTimeout: kRunLimitMs + 60 * 1000,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=no-user-gesture-required", "--window-size=1024,768", ...extraArgs]});
}

// Chromium's switch takes WebGL away; WebAssembly goes from the page's
// window before its script runs (no switch of this chromium hides it).
async function aBrowserWithoutWebGlOrWasmIsToldWhich(url) {
  for (const [flags, hideWasm, lacking] of [[["--disable-webgl", "--disable-3d-apis"], false, "WebGL"],
                                            [[], true, "WebAssembly"]]) {
    const browser = await launch(fs.mkdtempSync(path.join(work, "bare-")), flags);
    try {
      const page = await browser.newPage();
      if (hideWasm) await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      await page.goto(url);
      await page.waitForFunction("document.getElementById('message').textContent !== ''", {timeout: kShortLimitMs});
      const said = await page.evaluate(() => document.getElementById("message").textContent);
      console.log(`without ${lacking}: "${said}"`);
      assert.ok(said.startsWith("Morvandel needs") && said.includes(lacking), said);
    } finally {
      await browser.close();
    }
  }
}

(async () => {
  fs.mkdirSync(work, {recursive: true});
  const server = await serve(path.resolve(site));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(work, "profile-"));
  const browser = await launch(profile, []);
  let failed = false;
  try {
    console.log("== without WebGL or WebAssembly");
    await aBrowserWithoutWebGlOrWasmIsToldWhich(url);
    const page = await openPage(browser, url);
    console.log("== the title");
    await titleMatchesTheNativeShot(page);
    console.log("== a played run");
    const end = await playARun(page);
    await storedReplayScoresAsShown(page, end);
    console.log("== after a reload");
    await afterAReloadTheTableAndTheReplayAreThere(page, end);
    console.log("all passed");
  } catch (e) {
    failed = true;
    console.error(e.stack || String(e));
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
})();
