// What the page says when it cannot start, in Debian's chromium: each time
// a true reason the player can act on, and nothing that promises what
// cannot help (no full loading bar, no "reload" when the site lacks a file).
// - a browser that can draw neither with WebGL nor on a 2D canvas, or one
//   without WebAssembly, is told which it lacks;
// - the site without its data (.data) or its program (.wasm);
// - the page opened as a file;
// - a browser with JavaScript turned off.
//
// node page_failures_test.js SITE_FOLDER NATIVE_SIM WORK_FOLDER
"use strict";

const assert = require("assert");
const {kShortLimitMs, serve, launch, messageOf, runCases, fs, path} = require("./page_support");

const [site, , work] = process.argv.slice(2);

async function saidOn(page) {
  await page.waitForFunction("document.getElementById('message').textContent !== ''", {timeout: kShortLimitMs});
  const said = await messageOf(page);
  const barShown = await page.evaluate(() => !document.getElementById("loading").hidden);
  console.log(`  "${said}"`);
  assert.ok(!barShown, "the loading bar is gone");
  return said;
}

async function withBrowser(flags, run) {
  const browser = await launch(fs.mkdtempSync(path.join(work, "profile-")), flags);
  try {
    const page = await browser.newPage();
    page.on("pageerror", e => console.log("  page error:", e.message));
    await run(page);
  } finally {
    await browser.close();
  }
}

(async () => {
  fs.mkdirSync(work, {recursive: true});
  const folder = path.resolve(site);
  const server = await serve(folder);
  const lacking = (file, what) => async () => {
    server.missing.clear();
    server.missing.add(file);
    await withBrowser([], async page => {
      await page.goto(server.url);
      const said = await saidOn(page);
      assert.ok(said.includes(`The game's ${what} (${file}) could not be downloaded`), said);
      assert.ok(said.includes("answered 404"), said);
      assert.ok(said.includes("reloading will not help"), said);
    });
  };
  let passed = false;
  try {
    passed = await runCases({
      // Chromium's switch takes WebGL away, and the 2D context goes from the
      // page's canvases before its script runs (no switch takes it); so does
      // WebAssembly (no switch of this chromium hides it).
      "without WebGL or a 2D canvas": () => withBrowser(["--disable-webgl", "--disable-3d-apis"], async page => {
        await page.evaluateOnNewDocument(() => {
          const getContext = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === "2d" ? null : getContext.call(this, kind, ...rest);
          };
        });
        await page.goto(server.url);
        const said = await saidOn(page);
        assert.ok(said.startsWith("Morvandel needs WebGL or a 2D canvas"), said);
      }),
      "without WebAssembly": () => withBrowser([], async page => {
        await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
        await page.goto(server.url);
        const said = await saidOn(page);
        assert.ok(said.startsWith("Morvandel needs a browser with WebAssembly"), said);
      }),
      "without the data": lacking("morvandel.data", "data"),
      "without the program": lacking("morvandel.wasm", "program"),
      "opened as a file": () => withBrowser([], async page => {
        await page.goto("file://" + path.join(folder, "index.html"));
        const said = await saidOn(page);
        assert.ok(said.includes("must be opened from a web server") && said.includes("http.server"), said);
      }),
      "without JavaScript": () => withBrowser([], async page => {
        server.missing.clear();
        await page.setJavaScriptEnabled(false);
        await page.goto(server.url);
        const text = await page.$eval("noscript", e => e.textContent);
        const shown = await page.$eval("noscript", e => e.getBoundingClientRect().height > 0 ||
                                                        getComputedStyle(e).display !== "none");
        console.log(`  "${text.replace(/\s+/g, " ").trim()}"`);
        assert.ok(shown, "the noscript text is shown");
        assert.ok(/JavaScript, which this browser has turned off/.test(text.replace(/\s+/g, " ")), text);
      }),
    });
  } finally {
    server.close();
  }
  process.exit(passed ? 0 : 1);
})();
