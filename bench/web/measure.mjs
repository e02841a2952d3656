// The web build's figures, as a new player on a phone meets them (docs/web.md, "Start, size and
// battery"): headless Chromium at 390 x 844 (pixel ratio 3, touch), the site from a loopback
// server, each figure the median of RUNS runs in a fresh browser profile. Run by bench/web/run;
// never a test: the figures are noisy on a shared machine and nothing here fails on a slow one.
//   node measure.mjs SITE_URL SERVER_LOG OUT_DIR [RUNS]
// - the first visit: navigation → the start screen drawn, → Home, → the first Arcade tap Home
//   takes (a finger tapping as soon as Home is there), → the game dealt; the files' arrival; what
//   the server sent (its log, until the sounds and the offline copy are in);
// - the next visit (warm cache, the service worker's copy): navigation → the start screen drawn;
// - the CPU of every browser process over 10 s on Home and in a still game (the next visit's),
//   beside a blank page;
// - Lighthouse 12 with its mobile defaults (simulated 4G, 4× CPU slowdown) on the same site.
// Writes OUT_DIR/figures.json and OUT_DIR/lighthouse.{html,json} (the median run's report).
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import lighthouse from "lighthouse";
import * as chromeLauncher from "chrome-launcher";

const [url, serverLog, outDir, runsArg] = process.argv.slice(2);
if (!url || !serverLog || !outDir) {
  console.error("usage: measure.mjs SITE_URL SERVER_LOG OUT_DIR [RUNS]");
  process.exit(2);
}
const RUNS = Number(runsArg || 5);
const CPU_SECONDS = 10;
fs.mkdirSync(outDir, { recursive: true });
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const FLAGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
  "--disable-background-networking", "--disable-component-update", "--no-first-run"];
if (process.getuid?.() === 0) FLAGS.push("--no-sandbox");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (values) => {
  const v = values.filter((x) => typeof x === "number").sort((a, b) => a - b);
  if (v.length !== values.length) throw new Error(`a run lacks a figure: ${JSON.stringify(values)}`);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
function fail(what) {
  console.error(`measure: ${what}`);
  process.exit(1);
}

// ---- The CPU of a process and all its descendants, from /proc (clock ticks of user + system).
const TICKS_PER_SECOND = 100;
function processTicks(rootPid) {
  const parent = new Map(), ticks = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parent.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) if (p === rootPid) return true;
    return false;
  };
  const result = new Map();
  for (const [pid, t] of ticks) if (inTree(pid)) result.set(pid, t);
  return result;
}
// Percent of one core used by the browser's processes over `seconds` (processes that started or
// ended meanwhile count from their start or up to their last reading).
async function browserCpu(browser, seconds) {
  const pid = browser.process().pid;
  const before = processTicks(pid);
  await sleep(seconds * 1000);
  const after = processTicks(pid);
  let used = 0;
  for (const [p, t] of after) used += t - (before.get(p) ?? 0);
  return (100 * used) / TICKS_PER_SECOND / seconds;
}

// ---- The game's own view (the script runner's dump) and its canvas points, as the browser test.
const dump = (page) => page.evaluate(() => JSON.parse(Module.ccall("BfStateDump", "string", [], [])));
const topScreen = (state) => state.screens[state.screens.length - 1];
async function canvasPoint(page, object) {
  return page.evaluate((name) => {
    if (typeof Module === "undefined" || !Module.calledRun || !Module._BfScreenPoint) return null;
    const point = JSON.parse(Module.ccall("BfScreenPoint", "string", ["string"], [JSON.stringify({ object: name })]));
    if (!point) return null;
    const r = Module.canvas.getBoundingClientRect(), ratio = Module.canvas.width / r.width;
    return { x: r.left + point[0] / ratio, y: r.top + point[1] / ratio };
  }, object);
}
async function waitFor(page, what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await page.evaluate(() => typeof Module !== "undefined" && Module.calledRun && Module._BfStateDump)
      ? await dump(page) : null;
    if (state && test(state)) return state;
    if (Date.now() > end) fail(`timed out waiting for ${what}`);
    await sleep(50);
  }
}
async function closeAd(page) {
  if (!(await dump(page)).ads.showing) return;
  for (let tries = 0; await page.evaluate(() => Module.ccall("BfScriptCommand", "string", ["string"], ['{"ads": {"close": true}}']));
    ++tries) {
    if (tries > 100) fail("the ad does not close");
    await sleep(100);
  }
  await waitFor(page, "the ad to close", (s) => !s.ads.showing, 10);
}
// The page's clock at each touch's end and at the moments the game reached (marked by polling).
const PAGE_HOOKS = () => {
  window.bfTouchEnds = [];
  window.addEventListener("touchend", () => window.bfTouchEnds.push(performance.now()), { capture: true });
};

// A finger taps Arcade as soon as Home is there and again until Home takes it; the figure is
// the page's time at the end of the tap that was taken.
// `homeThere` gets the page's time when Home was first found on top.
async function firstAcceptedTap(page, button = "ArcadeButton", homeThere = () => {}) {
  let found = false;
  for (let taps = 0; taps < 400; ++taps) {
    const point = await canvasPoint(page, button);
    const state = point && (await dump(page));
    if (!state || topScreen(state) !== "Home") {
      await sleep(20);
      continue;
    }
    if (!found) homeThere(await page.evaluate(() => performance.now()));
    found = true;
    await page.touchscreen.tap(point.x, point.y);
    const tappedAt = await page.evaluate(() => window.bfTouchEnds[window.bfTouchEnds.length - 1]);
    // Taken: Home leaves (or the game is on its way) within a few frames.
    for (let frame = 0; frame < 4; ++frame) {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
      const after = await dump(page);
      if (topScreen(after) !== "Home" || after.screens.includes("GameBlock")) return tappedAt;
    }
  }
  fail("Home never took the Arcade tap");
}

// The files the page fetched, by name: when each one's last byte was in.
const arrivals = (page) => page.evaluate(() => {
  const out = {};
  for (const e of performance.getEntriesByType("resource")) {
    const name = new URL(e.name).pathname.split("/").pop();
    if (/^brightfold\.(js|wasm|data)$/.test(name)) out[name] = Math.round(e.responseEnd);
  }
  out["index.html"] = Math.round(performance.getEntriesByType("navigation")[0].responseEnd);
  return out;
});
const sentSince = (offset) => {
  const lines = fs.readFileSync(serverLog, "utf8").slice(offset).trim().split("\n").filter(Boolean);
  return { bytes: lines.reduce((sum, line) => sum + Number(line.split(" ")[1]), 0), requests: lines.length };
};

async function oneRun(browser, run) {
  const figures = {};
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("pageerror", (e) => fail(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(PAGE_HOOKS);
  await page.setViewport(PHONE);
  const logStart = fs.statSync(serverLog).size;

  // The first visit: a player taps Arcade as soon as Home can take it.
  await page.goto(url, { waitUntil: "domcontentloaded" });
  figures.acceptedTapMs = Math.round(await firstAcceptedTap(page, "ArcadeButton", (t) => (figures.homeThereMs = Math.round(t))));
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.bfFirstFrame));
  await waitFor(page, "the game dealt", (s) => s.screens[0] === "GameBlock" && s.holding?.some(Boolean));
  figures.gameDealtMs = Math.round(await page.evaluate(() => performance.now()));
  figures.firstVisitArrivals = await arrivals(page);
  // What a first visit sends: everything up to the sounds and the offline copy being in.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await sleep(2000);
  const sent = sentSince(logStart);
  figures.firstVisitBytes = sent.bytes;
  figures.firstVisitRequests = sent.requests;

  // The next visit: the service worker's copy, the HTTP cache warm.
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => window.bfFirstFrame, { timeout: 30000, polling: 20 });
  figures.warmFirstFrameMs = Math.round(await page.evaluate(() => window.bfFirstFrame));
  await waitFor(page, "Home again", (s) => topScreen(s) === "Home" || s.ads.showing);
  await sleep(500);
  await closeAd(page);
  await waitFor(page, "Home at rest", (s) => topScreen(s) === "Home");
  // Home's buttons pop in and the play button breathes a few times, then Home is still.
  await sleep(8000);
  figures.cpuHome = await browserCpu(browser, CPU_SECONDS);
  // A still game: the lesson (which moves its hand) seen, a game dealt and settled, no finger down.
  await page.evaluate(() => Module.ccall("BfScriptCommand", "string", ["string"], ['{"tutorial": "seen"}']));
  await firstAcceptedTap(page, "ArcadeButton");
  await waitFor(page, "a game", (s) => s.screens[0] === "GameBlock" && s.holding?.some(Boolean) && !s.tutorial?.lessonRunning);
  await closeAd(page);
  await sleep(4000);
  figures.cpuStillGame = await browserCpu(browser, CPU_SECONDS);
  await context.close();

  // A blank page in the same browser, for comparison.
  const blankContext = await browser.createBrowserContext();
  const blank = await blankContext.newPage();
  await blank.goto("about:blank");
  await sleep(1000);
  figures.cpuBlankPage = await browserCpu(browser, CPU_SECONDS);
  await blankContext.close();
  console.log(`run ${run}: ${JSON.stringify(figures)}`);
  return figures;
}

// Lighthouse in a browser of its own (it resets the site's storage and throttles by itself).
async function lighthouseRun() {
  const chrome = await chromeLauncher.launch({ chromePath: CHROMIUM, chromeFlags: ["--headless=new", ...FLAGS] });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: ["html", "json"], logLevel: "error" });
    const lhr = result.lhr;
    if (lhr.runtimeError) fail(`Lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
    const score = (c) => Math.round(lhr.categories[c].score * 100);
    const audit = (a) => Math.round(lhr.audits[a].numericValue);
    return {
      scores: { performance: score("performance"), accessibility: score("accessibility"),
                bestPractices: score("best-practices") },
      metrics: { fcpMs: audit("first-contentful-paint"), lcpMs: audit("largest-contentful-paint"),
                 tbtMs: audit("total-blocking-time"), speedIndexMs: audit("speed-index"),
                 cls: lhr.audits["cumulative-layout-shift"].numericValue, transferBytes: audit("total-byte-weight") },
      failing: Object.values(lhr.audits)
        .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative" &&
                       a.scoreDisplayMode !== "notApplicable" && a.scoreDisplayMode !== "manual")
        .map((a) => `${a.id} (${a.score})`),
      reports: result.report,
    };
  } finally {
    await chrome.kill();
  }
}

const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS })
  .catch((e) => fail(`Chromium did not start: ${e.message}`));
const runs = [];
try {
  for (let run = 1; run <= RUNS; ++run) runs.push(await oneRun(browser, run));
} finally {
  await browser.close();
}
const lighthouseRuns = [];
for (let run = 1; run <= RUNS; ++run) {
  const lh = await lighthouseRun();
  console.log(`Lighthouse ${run}: ${JSON.stringify(lh.scores)} ${JSON.stringify(lh.metrics)}${lh.failing.length ? ` failing: ${lh.failing.join(", ")}` : ""}`);
  lighthouseRuns.push(lh);
}
// The median run's report by its performance score.
const byPerformance = [...lighthouseRuns].sort((a, b) => a.scores.performance - b.scores.performance);
const middle = byPerformance[(byPerformance.length - 1) >> 1];
fs.writeFileSync(path.join(outDir, "lighthouse.html"), middle.reports[0]);
fs.writeFileSync(path.join(outDir, "lighthouse.json"), middle.reports[1]);

const pick = (list, key) => median(list.map((r) => r[key]));
const round1 = (x) => Math.round(x * 10) / 10;
const figures = {
  runs: RUNS,
  load: fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" "),
  firstVisit: {
    startScreenDrawnMs: pick(runs, "firstFrameMs"),
    homeThereMs: pick(runs, "homeThereMs"),
    homeTakesTapMs: pick(runs, "acceptedTapMs"),
    gameDealtMs: pick(runs, "gameDealtMs"),
    arrivedMs: Object.fromEntries(Object.keys(runs[0].firstVisitArrivals).map((f) => [f, median(runs.map((r) => r.firstVisitArrivals[f]))])),
    sentBytes: pick(runs, "firstVisitBytes"),
    requests: pick(runs, "firstVisitRequests"),
  },
  warmCache: { startScreenDrawnMs: pick(runs, "warmFirstFrameMs") },
  cpuPercentOfACore: { home: round1(pick(runs, "cpuHome")), stillGame: round1(pick(runs, "cpuStillGame")),
                       blankPage: round1(pick(runs, "cpuBlankPage")) },
  lighthouse: {
    performance: median(lighthouseRuns.map((r) => r.scores.performance)),
    accessibility: median(lighthouseRuns.map((r) => r.scores.accessibility)),
    bestPractices: median(lighthouseRuns.map((r) => r.scores.bestPractices)),
    medianRun: middle.metrics,
    failing: middle.failing,
  },
  each: runs,
};
fs.writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
console.log(JSON.stringify({ ...figures, each: undefined }, null, 2));
