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
const {kRunLimitMs, kShortLimitMs, serve, launch, shown, until, messageOf, openPage, hold, tapUntil, framesPass,
       runCases, rgb, titleMatchesTheNativeOne, asOneWhoHasLearnt, fs, path} = require("./page_support");

const [site, nativeSim, work] = process.argv.slice(2);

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

function titleMatchesTheNativeShot(page) { return titleMatchesTheNativeOne(page, nativeSim, work); }

// Pure white pixels of the picture `pixels` (RGB, 640 wide) in a rectangle
// of picture pixels: the game's font stands there.
function whiteIn(pixels, x, y, width, height) {
  let n = 0;
  for (let row = y; row < y + height; ++row) {
    for (let col = x; col < x + width; ++col) {
      const i = (row * 640 + col) * 3;
      if (pixels[i] >= 250 && pixels[i + 1] >= 250 && pixels[i + 2] >= 250) ++n;
    }
  }
  return n > 20;
}

async function canvasPixels(page, name) {
  const file = path.join(work, name);
  await (await page.$("#canvas")).screenshot({path: file});
  return rgb(file);
}

// A first visit: the title teaches the action under the board, and F1
// opens "how to play"; then the player is one who has learnt (the settings
// say so, and Esc at the title begins the game again with them).
async function aNewcomerIsTaught(page) {
  await page.evaluate(() => Module.setScale(1));
  await framesPass(page, 5);
  assert.ok(whiteIn(await canvasPixels(page, "page-taught.png"), 60, 410, 540, 36), "no first-run prompt");
  await page.keyboard.press("F1");
  await framesPass(page, 5);
  assert.ok(whiteIn(await canvasPixels(page, "page-help.png"), 200, 18, 240, 14), "no help on F1");
  await page.keyboard.press("F1");
  await asOneWhoHasLearnt(page);
  await page.evaluate(() => Module.setScale(1));
  await framesPass(page, 5);
  assert.ok(!whiteIn(await canvasPixels(page, "page-learnt.png"), 60, 410, 540, 36), "the prompt once learnt");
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
        await aNewcomerIsTaught(page);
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
