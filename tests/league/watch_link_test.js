// The league's page in Debian's chromium: a run the simulator made is sent
// to a real morvandel-league serving the browser edition; the page at /
// lists it, its watch link opens the browser edition on that replay, which
// plays (Ctrl fast-forwards) to the score the server stored, and the
// page's own saves stay untouched.
//
// node watch_link_test.js LEAGUE NATIVE_SIM SITE_FOLDER WORK_FOLDER
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [league, nativeSim, site, work] = process.argv.slice(2);
const kChromium = process.env.MORVANDEL_CHROMIUM || "/usr/bin/chromium";
// A run of a few thousand ticks at 10 frames a second (a tenth of that with Ctrl), and then some.
const kRunLimitMs = 20 * 60 * 1000;
const kShortLimitMs = 3 * 60 * 1000;

// A run that taps the action now and then, to its GAME OVER.
function simulatedReplay() {
  const folder = fs.mkdtempSync(path.join(work, "run-"));
  const keys = ["1 1", "2 0"];
  for (let f = 40; f < 1500; f += 97) keys.push(`${f} 1`, `${f + 6} 0`);
  fs.writeFileSync(path.join(folder, "keys.txt"), keys.join("\n") + "\n");
  childProcess.execFileSync(nativeSim, ["--dir", folder, "--keys", path.join(folder, "keys.txt"), "--frames", "20000"]);
  return fs.readFileSync(path.join(folder, "replay.dat"));
}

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

function post(port, name, secret, bytes) {
  return new Promise((resolve, reject) => {
    const request = http.request({host: "127.0.0.1", port, method: "POST", path: `/api/runs?name=${name}`,
                                  headers: {"Content-Type": "application/octet-stream", "X-Morvandel-Secret": secret}},
                                 response => {
                                   let body = "";
                                   response.on("data", chunk => body += chunk);
                                   response.on("end", () => resolve({status: response.statusCode, body: JSON.parse(body)}));
                                 });
    request.on("error", reject);
    request.end(bytes);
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
    const sent = await post(port, "WATCHER", "secret-of-the-watcher", simulatedReplay());
    assert.strictEqual(sent.status, 201, JSON.stringify(sent.body));
    console.log(`stored run ${sent.body.id}: ${sent.body.score} points in ${sent.body.ticks} ticks`);

    const page = await browser.newPage();
    page.on("pageerror", e => console.log("page error:", e.message));
    await page.setViewport({width: 1024, height: 768});
    await page.goto(`http://127.0.0.1:${port}/`);
    assert.ok((await page.content()).includes("WATCHER"), "the table lists the run");
    await Promise.all([page.waitForNavigation(), page.click("a.watch")]);
    console.log(`following ${page.url()}`);
    await until(page, "the watched replay", "window.Module && Module.shown && Module.shown.replaying === 1", kShortLimitMs);
    await page.keyboard.down("ControlLeft");
    await until(page, "the replay's GAME OVER",
                "Module.shown.mode === 2 && Module.shown.shownScore === Module.shown.score", kRunLimitMs);
    await page.keyboard.up("ControlLeft");
    const end = await shown(page);
    console.log(`the page's replay: ${end.score} points in ${end.playTicks} ticks`);
    assert.strictEqual(end.score, sent.body.score);
    assert.strictEqual(end.playTicks, sent.body.ticks);
    const saves = await page.evaluate(() => ["/saves/score.dat", "/saves/replay.dat"].map(f => FS.analyzePath(f).exists));
    assert.deepStrictEqual(saves, [false, false], "watching wrote none of the page's saves");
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
