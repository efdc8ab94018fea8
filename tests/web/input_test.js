// The browser edition's keys and touch in Debian's chromium (headless),
// driven through real input events with puppeteer-core:
// - a finger held on the canvas holds the action (a long hold moves the
//   title's mark), and a tap chooses as a click does;
// - Tab keeps the focus in the game, and neither it nor Space reaches the
//   browser;
// - F2's key rows take a key, one beyond ASCII too ("ù" of a French
//   layout), keep it in settings.ini, and that key plays.
// Every wait is on what the game shows, with limits sized for a game running
// at 10 frames a second.
//
// node input_test.js SITE_FOLDER NATIVE_SIM WORK_FOLDER
"use strict";

const assert = require("assert");
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [site, , work] = process.argv.slice(2);
const kChromium = process.env.MORVANDEL_CHROMIUM || "/usr/bin/chromium";
const kLimitMs = 3 * 60 * 1000;
const kTypes = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream"};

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

async function until(page, what, condition) {
  try {
    await page.waitForFunction(condition, {timeout: kLimitMs, polling: 50});
  } catch (e) {
    throw new Error(`waiting for ${what}: ${e.message}; the game shows ${JSON.stringify(await shown(page))}`);
  }
}

// Waits for `ticks` more ticks of the mode the game is in (or a new mode).
async function ticksPass(page, ticks) {
  const from = (await shown(page)).modeTicks;
  await until(page, `${ticks} ticks`, `Module.shown.modeTicks >= ${from + ticks} || Module.shown.modeTicks < ${from}`);
}

// Waits for `frames` more display frames (no tick runs under the pause
// menu, so ticks cannot be counted there).
async function framesPass(page, frames) {
  await page.evaluate(n => new Promise(resolve => {
    let left = n;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), frames);
}

// Repeats a tap (`down`, a tick or two, `up`) until `condition` holds: one
// let go late by a busy machine counts as a hold and is tried again.
async function tapUntil(page, what, down, up, condition) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    await down();
    await ticksPass(page, 1);
    await up();
    try {
      await page.waitForFunction(condition, {polling: 50, timeout: 5000});
      return;
    } catch (e) { /* again */ }
  }
  throw new Error(`taps did not bring ${what}; the game shows ${JSON.stringify(await shown(page))}`);
}

// A key the US layout of puppeteer has not: sent as the browser's own
// input, with its place and its character.
async function layoutKey(cdp, type, key, code, keyCode) {
  await cdp.send("Input.dispatchKeyEvent", {type, key, code, windowsVirtualKeyCode: keyCode,
                                            ...(type === "keyDown" ? {text: key} : {})});
}

function settingsText(page) {
  return page.evaluate(() => FS.analyzePath("/saves/settings.ini").exists
                                 ? FS.readFile("/saves/settings.ini", {encoding: "utf8"}) : "");
}

// The canvas's pixel of client pixel (x, y) of the picture, on the page.
async function pageSpot(page, x, y) {
  const box = await (await page.$("#canvas")).boundingBox();
  return {x: box.x + x * box.width / 640, y: box.y + y * box.height / 480};
}

async function aFingerHoldsAndATapChooses(page) {
  const row = await pageSpot(page, 320, 294);  // GAME START
  await page.touchscreen.touchStart(row.x, row.y);
  // Held 24 ticks at the title, the action moves the mark down (past
  // HISCORE REPLAY, which needs a replay, to END GAME).
  await until(page, "the held finger moving the mark", "Module.shown.menuCursor === 3");
  await page.touchscreen.touchEnd();
  await tapUntil(page, "a run", () => page.touchscreen.touchStart(row.x, row.y), () => page.touchscreen.touchEnd(),
                 "Module.shown.mode === 1");
  console.log("a held finger held the action; a tap on GAME START started a run");
  // Esc opens the pause menu; END RUN, below CONTINUE, ends the run.
  for (const key of ["Escape", "ArrowDown", "Space"]) {
    await page.keyboard.down(key);
    await framesPass(page, 4);
    await page.keyboard.up(key);
    await framesPass(page, 4);
  }
  await until(page, "the title again", "Module.shown.mode === 0");
}

async function tabAndSpaceStayInTheGame(page) {
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener("keydown", e => keysSeen.push({code: e.code, prevented: e.defaultPrevented}));
  });
  const focusedBefore = await page.evaluate(() => document.activeElement && document.activeElement.tagName);
  await page.keyboard.press("Tab");
  await page.keyboard.press("Space");
  await page.keyboard.press("Tab");
  const seen = await page.evaluate(() => keysSeen);
  const focusedAfter = await page.evaluate(() => document.activeElement && document.activeElement.tagName);
  console.log(`keys seen: ${JSON.stringify(seen)}; focus on ${focusedBefore}, then ${focusedAfter}`);
  assert.strictEqual(seen.length, 3);
  assert.ok(seen.every(k => k.prevented), "Tab or Space reached the browser");
  assert.strictEqual(focusedAfter, focusedBefore, "Tab moved the focus");
}

async function f2ChoosesTheKeysAndTheyPlay(page) {
  const cdp = await page.createCDPSession();
  await page.keyboard.press("F2");
  // Down to the action's row (past the volumes, the scale and fullscreen).
  for (let i = 0; i < 4; ++i) await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  await page.keyboard.press("KeyX");
  await until(page, "key_action=X in settings.ini",
              () => FS.analyzePath("/saves/settings.ini").exists &&
                    FS.readFile("/saves/settings.ini", {encoding: "utf8"}).includes("key_action=X\n"));
  await page.keyboard.press("Enter");
  await layoutKey(cdp, "keyDown", "ù", "Quote", 192);
  await layoutKey(cdp, "keyUp", "ù", "Quote", 192);
  await until(page, "key_action=ù in settings.ini",
              () => FS.readFile("/saves/settings.ini", {encoding: "utf8"}).includes("key_action=\u00f9\n"));
  console.log(`settings.ini: ${JSON.stringify(await settingsText(page))}`);
  await page.keyboard.press("Escape");
  await tapUntil(page, "a run started with ù", () => layoutKey(cdp, "keyDown", "ù", "Quote", 192),
                 () => layoutKey(cdp, "keyUp", "ù", "Quote", 192), "Module.shown.mode === 1");
  console.log("ù started a run");
}

(async () => {
  fs.mkdirSync(work, {recursive: true});
  const server = await serve(path.resolve(site));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: kChromium, headless: true, userDataDir: fs.mkdtempSync(path.join(work, "profile-")),
    protocolTimeout: kLimitMs + 60 * 1000,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=no-user-gesture-required", "--window-size=1024,768"]});
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on("pageerror", e => console.log("page error:", e.message));
    await page.setViewport({width: 1024, height: 768, hasTouch: true});
    await page.goto(url);
    await until(page, "the title", "window.Module && Module.shown && Module.shown.mode === 0");
    console.log("== touch");
    await aFingerHoldsAndATapChooses(page);
    console.log("== Tab and Space");
    await tabAndSpaceStayInTheGame(page);
    console.log("== F2's key rows");
    await f2ChoosesTheKeysAndTheyPlay(page);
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
