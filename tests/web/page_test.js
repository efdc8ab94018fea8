// The browser edition in Debian's chromium (headless, WebGL on SwiftShader),
// driven with puppeteer-core through real key events:
// - the title draws and matches the native simulator's --shot of it;
// - a run played with real keys reaches GAME OVER, and the "replay.dat" the
//   page keeps in IndexedDB scores, under the native simulator, exactly what
//   the page showed, in as many ticks;
// - a second tab, open at the title since before the run, takes the run in,
//   and a save of its own (M's setting) keeps it;
// - after a reload the hiscore table is still there and HISCORE REPLAY plays
//   the run back to the same score, as LAST RUN REPLAY does.
// Every wait is on what the game shows, with limits sized for a game running
// at 10 frames a second.
//
// node page_test.js SITE_FOLDER NATIVE_SIM WORK_FOLDER
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const {kRunLimitMs, kShortLimitMs, serve, launch, shown, until, messageOf, openPage, hold, tapUntil, runCases, fs,
       path} = require("./page_support");

const [site, nativeSim, work] = process.argv.slice(2);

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

async function titleMatchesTheNativeShot(page) {
  // Once the title's veil has darkened over its first 60 ticks, the title
  // stands still but for the backdrop's turning crosses and the HUD's count
  // of frames per second.
  await until(page, "the title's veil", "Module.shown.modeTicks >= 70", kShortLimitMs);
  // The picture pixel for pixel: at 1x (the page's largest scale, as F2's
  // WINDOW SCALE sets it).
  await page.evaluate(() => Module.setScale(1));
  const pageShot = path.join(work, "page-title.png");
  await (await page.$("#canvas")).screenshot({path: pageShot});
  const nativeShot = path.join(work, "native-title.png");
  const empty = fs.mkdtempSync(path.join(work, "native-"));
  nativeRun(["--dir", empty, "--frames", "120", "--shot", `120:${nativeShot}`]);
  const a = rgb(pageShot), b = rgb(nativeShot);
  assert.strictEqual(a.length, 640 * 480 * 3, "the canvas is 640 x 480 at scale 1");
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
  assert.strictEqual(await messageOf(page), "");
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

// LAST RUN REPLAY, below HISCORE REPLAY, plays the last run: here the same.
async function lastRunReplayPlaysTheLastRun(page, end) {
  await tapUntil(page, "Space", "Module.shown.mode === 0");
  assert.ok(await storedFile(page, "last_run.dat"), "last_run.dat is in IndexedDB");
  await tapUntil(page, "ArrowDown", "Module.shown.menuCursor === 4");
  await tapUntil(page, "Space", "Module.shown.replaying === 1 && Module.shown.mode === 1");
  await page.keyboard.down("ControlLeft");
  await until(page, "the last run's GAME OVER",
              "Module.shown.mode === 2 && Module.shown.shownScore === Module.shown.score", kRunLimitMs);
  await page.keyboard.up("ControlLeft");
  const replayed = await shown(page);
  assert.strictEqual(replayed.score, end.score);
  assert.strictEqual(replayed.playTicks, end.playTicks);
}

// IndexedDB is the site's, shared by its tabs: a tab opened before another
// tab's run must neither keep a stale table nor write one over the run.
async function aTabOpenBeforeTheRunKeepsIt(stale, page, end) {
  await stale.bringToFront();
  const saves = () => stale.evaluate(() => Module.savesSynced.count || 0);
  const synced = await saves();
  await stale.keyboard.press("KeyM");
  await until(stale, "M's setting saved", `(Module.savesSynced.count || 0) > ${synced}`);
  assert.strictEqual(await messageOf(stale), "");
  const table = await storedFile(page, "score.dat");
  assert.ok(table, "score.dat is still in IndexedDB");
  assert.strictEqual(Buffer.from(table).readInt32LE(0), end.score, "the run still heads the stored table");
  assert.ok(await storedFile(page, "replay.dat"), "replay.dat is still in IndexedDB");
  // Its next run would go into the table with this one.
  await until(stale, "the run taken into the other tab",
              "FS.analyzePath('/saves/score.dat').exists && " +
              `new DataView(FS.readFile('/saves/score.dat').buffer).getInt32(0, true) === ${end.score}`);
  const again = await saves();
  await stale.keyboard.press("KeyM");
  await until(stale, "the sound back on", `Module.savesSynced.count > ${again}`);
  await stale.close();
  await page.bringToFront();
}

(async () => {
  fs.mkdirSync(work, {recursive: true});
  const site_ = await serve(path.resolve(site));
  const browser = await launch(fs.mkdtempSync(path.join(work, "profile-")));
  let page, stale, end, passed = false;
  try {
    passed = await runCases({
      "the title": async () => {
        page = await openPage(browser, site_.url);
        await titleMatchesTheNativeShot(page);
      },
      "a played run": async () => {
        stale = await openPage(browser, site_.url);
        await page.bringToFront();
        end = await playARun(page);
        await storedReplayScoresAsShown(page, end);
      },
      "a second tab": () => aTabOpenBeforeTheRunKeepsIt(stale, page, end),
      "after a reload": () => afterAReloadTheTableAndTheReplayAreThere(page, end),
      "LAST RUN REPLAY": () => lastRunReplayPlaysTheLastRun(page, end),
    });
  } finally {
    await browser.close();
    site_.close();
  }
  process.exit(passed ? 0 : 1);
})();
