// The browser edition served by a real morvandel-league under /play/ in
// Debian's chromium: the player turns the league on and types a name in
// F2, plays a run to its GAME OVER, and the run reaches the league on the
// page's own origin (fetch), ranked under that name.
//
// node league_page_test.js LEAGUE SITE_FOLDER WORK_FOLDER
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [league, site, work] = process.argv.slice(2);
const kChromium = process.env.MORVANDEL_CHROMIUM || "/usr/bin/chromium";
// A run left alone lasts about 2000 ticks: 200 s at 10 frames a second.
const kRunLimitMs = 10 * 60 * 1000;
const kShortLimitMs = 3 * 60 * 1000;

// The server on a port of the system's choosing, once it says where.
function startLeague() {
  const server = childProcess.spawn(league, ["--listen", "127.0.0.1:0", "--database", path.join(work, "league.sqlite3"),
                                             "--site", site], {stdio: ["ignore", "ignore", "pipe"]});
  return new Promise((resolve, reject) => {
    let said = "";
    server.stderr.on("data", chunk => {
      said += chunk;
      const m = /serving http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (m) resolve({server, port: Number(m[1])});
    });
    server.on("exit", code => reject(new Error(`morvandel-league ended (${code}): ${said}`)));
  });
}

function table(port) {
  return new Promise((resolve, reject) => {
    http.get({host: "127.0.0.1", port, path: "/api/runs"}, response => {
      let body = "";
      response.on("data", chunk => body += chunk);
      response.on("end", () => resolve(JSON.parse(body)));
    }).on("error", reject);
  });
}

function shown(page) { return page.evaluate(() => window.Module && Module.shown ? Module.shown : null); }

async function until(page, what, condition, timeout) {
  try {
    await page.waitForFunction(condition, {timeout, polling: 50});
  } catch (e) {
    throw new Error(`waiting for ${what}: ${e.message}; the game shows ${JSON.stringify(await shown(page))}`);
  }
}

async function press(page, key) {
  await page.keyboard.down(key);
  await new Promise(r => setTimeout(r, 120));
  await page.keyboard.up(key);
  await new Promise(r => setTimeout(r, 120));
}

(async () => {
  fs.mkdirSync(work, {recursive: true});
  const {server, port} = await startLeague();
  let failed = false;
  const browser = await puppeteer.launch({
    executablePath: kChromium, headless: true, userDataDir: fs.mkdtempSync(path.join(work, "profile-")),
    protocolTimeout: kRunLimitMs + 60 * 1000,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=no-user-gesture-required", "--window-size=1024,768"]});
  try {
    const page = await browser.newPage();
    page.on("pageerror", e => console.log("page error:", e.message));
    page.on("console", m => console.log("page:", m.text()));
    await page.setViewport({width: 1024, height: 768});
    await page.goto(`http://127.0.0.1:${port}/play/`);
    await until(page, "the title", "window.Module && Module.shown && Module.shown.mode === 0", kShortLimitMs);
    await page.click("canvas");
    // F2; Up goes round to the LEAGUE row: on. Up again: the NAME row.
    await press(page, "F2");
    await press(page, "ArrowUp");
    await press(page, "ArrowRight");
    await press(page, "ArrowUp");
    await press(page, "Enter");
    for (const key of ["KeyW", "KeyE", "KeyB"]) await press(page, key);
    await press(page, "Enter");
    await press(page, "Escape");
    const settings = await page.evaluate(() => FS.readFile("/saves/settings.ini", {encoding: "utf8"}));
    assert.ok(settings.includes("name=WEB") && settings.includes("league=1"), settings);
    assert.ok(settings.includes(`league_url=http://127.0.0.1:${port}`), settings);
    // GAME START marked, a tap starts a run, which left alone ends by itself.
    for (let i = 0; i < 6 && (await shown(page)).menuCursor !== 1; ++i) await press(page, "ArrowDown");
    for (let tap = 0; tap < 20 && (await shown(page)).mode === 0; ++tap) await press(page, "Space");
    assert.strictEqual((await shown(page)).mode, 1, "no run started");
    await until(page, "GAME OVER", "Module.shown.mode === 2", kRunLimitMs);
    const end = await shown(page);
    let runs = [];
    for (let i = 0; i < 600 && runs.length === 0; ++i) {
      runs = (await table(port)).runs;
      if (runs.length === 0) await new Promise(r => setTimeout(r, 100));
    }
    assert.strictEqual(runs.length, 1, "the run reached the league");
    assert.strictEqual(runs[0].name, "WEB");
    assert.strictEqual(runs[0].score, end.score);
    console.log(`the page's run: ${end.score} points, rank ${runs[0].rank} on the league`);
    console.log("all passed");
  } catch (e) {
    failed = true;
    console.error(e.stack || String(e));
  } finally {
    await browser.close();
    server.kill("SIGTERM");
  }
  process.exit(failed ? 1 : 0);
})();
