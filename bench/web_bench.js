// Figures of the browser edition in Debian's chromium: the site's download
// size, the time from opening the page to the first title frame, and the
// frame rate and CPU on the title and in a run. Medians of ROUNDS rounds,
// each with a fresh profile (nothing cached). Headless unless DISPLAY is set
// and MORVANDEL_WINDOWED=1 (a windowed chromium, e.g. under Xvfb).
// MORVANDEL_NO_WEBGL=1 starts chromium without WebGL: the page then draws
// on the CPU into a 2D canvas.
//
// node web_bench.js SITE_FOLDER [ROUNDS]
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const site = path.resolve(process.argv[2]);
const rounds = Number(process.argv[3] || 5);
const windowed = process.env.MORVANDEL_WINDOWED === "1";
const withoutWebgl = process.env.MORVANDEL_NO_WEBGL === "1";
const kTypes = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm"};
const kTicksPerSecond = 100;  // USER_HZ: /proc counts CPU time in hundredths of a second

function serve() {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, "http://x").pathname;
    const file = path.join(site, name === "/" ? "index.html" : name);
    if (!file.startsWith(site) || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream"});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// CPU seconds used so far by `pid` and every process below it.
function treeCpu(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: Number(entry), cpu: (Number(fields[11]) + Number(fields[12])) / kTicksPerSecond});
    } catch (e) { /* gone meanwhile */ }
  }
  let total = 0;
  const walk = p => { for (const c of children.get(p) || []) { total += c.cpu; walk(c.pid); } };
  const self = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const f = self.slice(self.lastIndexOf(")") + 2).split(" ");
  total += (Number(f[11]) + Number(f[12])) / kTicksPerSecond;
  walk(pid);
  return total;
}

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// Frames a second (the game runs one tick a frame here) and CPU (cores
// busy, 1.0 = one whole core) over `seconds`.
async function rate(page, pid, field, seconds) {
  const t0 = Date.now(), c0 = treeCpu(pid);
  const f0 = await page.evaluate(f => Module.shown[f], field);
  await new Promise(r => setTimeout(r, seconds * 1000));
  const f1 = await page.evaluate(f => Module.shown[f], field);
  const wall = (Date.now() - t0) / 1000;
  return {fps: (f1 - f0) / wall, cpu: (treeCpu(pid) - c0) / wall};
}

(async () => {
  const bytes = fs.readdirSync(site).reduce((n, f) => n + fs.statSync(path.join(site, f)).size, 0);
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const results = {title: [], titleFps: [], titleCpu: [], playFps: [], playCpu: []};
  for (let round = 0; round < rounds; ++round) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "morvandel-bench-"));
    const browser = await puppeteer.launch({
      executablePath: process.env.MORVANDEL_CHROMIUM || "/usr/bin/chromium", headless: !windowed,
      userDataDir: profile, defaultViewport: null,
      args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=1024,768",
             "--autoplay-policy=no-user-gesture-required",
             ...(withoutWebgl ? ["--disable-webgl", "--disable-3d-apis"] : [])]});
    const pid = browser.process().pid;
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.bringToFront();
    const start = Date.now();
    await page.goto(url);
    await page.waitForFunction("window.Module && Module.shown && Module.shown.mode === 0", {polling: 10, timeout: 120000});
    results.title.push(Date.now() - start);
    const t = await rate(page, pid, "modeTicks", 10);
    results.titleFps.push(t.fps);
    results.titleCpu.push(t.cpu);
    // A tap on GAME START: the menu takes it on the release.
    const from = await page.evaluate(() => Module.shown.modeTicks);
    await page.keyboard.down("Space");
    await page.waitForFunction(`Module.shown.modeTicks >= ${from + 3}`, {polling: 10, timeout: 120000});
    await page.keyboard.up("Space");
    await page.waitForFunction("Module.shown.mode === 1", {polling: 10, timeout: 120000});
    const p = await rate(page, pid, "playTicks", 10);
    results.playFps.push(p.fps);
    results.playCpu.push(p.cpu);
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  server.close();
  console.log(`${windowed ? "windowed" : "headless"} chromium${withoutWebgl ? " without WebGL" : ""}, ` +
              `${os.cpus().length} cores, medians of ${rounds}:`);
  console.log(`  download: ${(bytes / 1e6).toFixed(2)} MB (${bytes} bytes)`);
  console.log(`  page opened to first title frame: ${median(results.title)} ms`);
  console.log(`  title: ${median(results.titleFps).toFixed(1)} frames/s, CPU ${median(results.titleCpu).toFixed(2)} cores`);
  console.log(`  run:   ${median(results.playFps).toFixed(1)} frames/s, CPU ${median(results.playCpu).toFixed(2)} cores`);
})().catch(e => { console.error(e); process.exit(1); });
