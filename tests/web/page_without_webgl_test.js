// The browser edition in Debian's chromium without WebGL (its switches take
// WebGL away): the game draws its pictures itself and the page shows them
// on a 2D canvas.
// - the title draws, on the 2D canvas, and matches the native simulator's
//   --shot of it;
// - fullscreen shows it over the whole screen, scaled;
// - a run played with real keys reaches GAME OVER;
// - with WebGL there, ?draw=cpu draws the same way.
// Every wait is on what the game shows, with limits sized for a game running
// at 10 frames a second.
//
// node page_without_webgl_test.js SITE_FOLDER NATIVE_SIM WORK_FOLDER
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const {kRunLimitMs, kShortLimitMs, serve, launch, shown, until, openPage, hold, tapUntil, framesPass, runCases,
       titleDifference, titleMatchesTheNativeOne, asOneWhoHasLearnt, fs, path} = require("./page_support");

const [site, nativeSim, work] = process.argv.slice(2);

// Whether the page shows the game through the canvas's 2D context.
function onTheCanvas2d(page) {
  return page.evaluate(() => !!Module.pictureContext && Module.canvas.getContext("2d") === Module.pictureContext);
}

async function press(page, key) {
  await page.keyboard.down(key);
  await framesPass(page, 3);
  await page.keyboard.up(key);
}

// F11 there and back: the screen (the 1024 x 768 window) shows the title
// whole, its picture scaled by the page's style.
async function fullscreenShowsTheTitle(page) {
  const inFullscreen = "document.fullscreenElement !== null";
  await press(page, "F11");
  await until(page, "fullscreen", `${inFullscreen} && Module.shown.fullscreen === 1`);
  await framesPass(page, 10);
  const screen = path.join(work, "fullscreen.png"), shrunk = path.join(work, "fullscreen-640.png");
  await page.screenshot({path: screen});
  childProcess.execFileSync("convert", [screen, "-resize", "640x480!", shrunk]);
  const d = titleDifference(shrunk, nativeSim, work);
  console.log(`  fullscreen, shrunk to 640 x 480: ${d}`);
  assert.ok(d.close > 0.9 && d.mean < 4, "the screen does not show the title");
  await press(page, "F11");
  await until(page, "the window again", `!(${inFullscreen}) && Module.shown.fullscreen === 0`);
}

async function withBrowser(flags, run) {
  const browser = await launch(fs.mkdtempSync(path.join(work, "profile-")), flags);
  try {
    await run(browser);
  } finally {
    await browser.close();
  }
}

(async () => {
  fs.mkdirSync(work, {recursive: true});
  const server = await serve(path.resolve(site));
  let passed = false;
  try {
    passed = await runCases({
      "without WebGL": () => withBrowser(["--disable-webgl", "--disable-3d-apis"], async browser => {
        const page = await openPage(browser, server.url);
        assert.ok(await page.evaluate(() => !document.createElement("canvas").getContext("webgl")), "WebGL is gone");
        assert.ok(await onTheCanvas2d(page), "drawn on the 2D canvas");
        await asOneWhoHasLearnt(page);
        await titleMatchesTheNativeOne(page, nativeSim, work, "title without WebGL");
        await fullscreenShowsTheTitle(page);
        // GAME START, the flaps held shut a while, then the board fills by itself.
        await tapUntil(page, "Space", "Module.shown.mode === 1");
        await until(page, "a moment of the run", "Module.shown.playTicks >= 60", kShortLimitMs);
        await hold(page, "Space", 30);
        await until(page, "GAME OVER", "Module.shown.mode === 2 && Module.shown.shownScore === Module.shown.score",
                    kRunLimitMs);
        const end = await shown(page);
        console.log(`  a run of ${end.playTicks} ticks, ${end.score} points`);
        assert.ok(end.playTicks > 90, "the run went on past the player's keys");
      }),
      "asked for with ?draw=cpu": () => withBrowser([], async browser => {
        const page = await openPage(browser, server.url + "?draw=cpu");
        assert.ok(await onTheCanvas2d(page), "drawn on the 2D canvas");
        await asOneWhoHasLearnt(page);
        await titleMatchesTheNativeOne(page, nativeSim, work, "title with ?draw=cpu");
      }),
    });
  } finally {
    server.close();
  }
  process.exit(passed ? 0 : 1);
})();
