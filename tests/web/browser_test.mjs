// The browser test of the web build: headless Chromium (SwiftShader WebGL) loads the site from a
// local server, waits for Home, taps Arcade with a finger, drags a piece onto the board with
// touch events, checks the score, reloads and checks the game goes on with the same board; plays
// the first steps of a new player's lesson with a finger put where the lesson's hand shows; scrolls
// the shop's list with a finger between its cards; opens Settings → Ads; then takes screenshots at a phone's and a
// tablet's viewport and reports the start-up figures.
//   node tests/web/browser_test.mjs SITE_URL OUT_DIR
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: browser_test.mjs SITE_URL OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TABLET = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

// Exit code 75 when Chromium itself cannot start: the machine's fault, not the game's.
const browser = await puppeteer
  .launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  })
  .catch((e) => {
    console.error(`browser test: Chromium did not start: ${e.message}`);
    process.exit(75);
  });

// The game's own view of itself (the script runner's dump) and points on its canvas.
const dump = (page) =>
  page.evaluate(() => ({ ...JSON.parse(Module.ccall("BfStateDump", "string", [], [])), pageMs: performance.now() }));
async function canvasPoint(page, query) {
  const point = await page.evaluate((q) => {
    const text = Module.ccall("BfScreenPoint", "string", ["string"], [JSON.stringify(q)]);
    return JSON.parse(text);
  }, query);
  if (!point) throw new Error(`no screen point for ${JSON.stringify(query)}`);
  // Canvas pixels to CSS pixels, where touches land.
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
  return { x: point[0] / ratio, y: point[1] / ratio };
}
// A point of the game's screen (canvas pixels) in CSS pixels.
async function toCss(page, [x, y]) {
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
  return { x: x / ratio, y: y / ratio };
}
async function waitFor(page, what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await dump(page).catch(() => null);
    if (state && test(state)) return state;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (screens ${state && JSON.stringify(state.screens)})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
const frames = (page, n) =>
  page.evaluate((count) => new Promise((done) => {
    const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : done());
    next(count);
  }), n);
const topScreen = (state) => state.screens[state.screens.length - 1];

async function openGame(viewport) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") console.log(`  console: ${m.text()}`); });
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun && Module._BfStateDump, { timeout: 30000 });
  return page;
}
const command = (page, line) => page.evaluate((l) => Module.ccall("BfScriptCommand", "string", ["string"], [l]), line);
async function home(page) {
  const state = await waitFor(page, "Home", (s) => topScreen(s) === "Home");
  // The lesson (where the build has one) is not what this test plays.
  await command(page, '{"tutorial": "seen"}');
  // From the second start on, an opening ad may cover Home.
  await new Promise((r) => setTimeout(r, 500));
  await closeAd(page);
  return state;
}
// An interstitial showing is closed as the player would, once its countdown is over.
async function closeAd(page) {
  if (!(await dump(page)).ads.showing) return;
  for (let tries = 0; await command(page, '{"ads": {"close": true}}'); ++tries) {
    if (tries > 100) throw new Error("the ad does not close");
    await new Promise((r) => setTimeout(r, 100));
  }
  await waitFor(page, "the ad to close", (s) => !s.ads.showing);
}
// A finger on one of Home's buttons; they take taps once they have come in, so a tap too early
// is tapped again. An interstitial before the game is closed.
async function tapHomeButton(page, button) {
  const inGame = (s) => s.screens[0] === "GameBlock" && s.holding && s.holding.length > 0 && !s.ads.showing;
  for (let attempt = 1; ; ++attempt) {
    if (topScreen(await dump(page)) === "Home") {
      const p = await canvasPoint(page, { object: button });
      await page.touchscreen.tap(p.x, p.y);
    }
    await new Promise((r) => setTimeout(r, 300));
    await closeAd(page);
    try {
      return await waitFor(page, "the game screen", inGame, attempt < 5 ? 1 : 10);
    } catch (e) {
      if (attempt >= 5) throw e;
    }
  }
}

try {
  // A phone: Home, Arcade by touch, a piece dragged by a finger.
  const page = await openGame(PHONE);
  const start = { firstFrame: await page.evaluate(() => window.bfFirstFrame), home: (await home(page)).pageMs };
  await new Promise((r) => setTimeout(r, 1500));  // Home's buttons come in
  await page.screenshot({ path: path.join(outDir, "phone_home.png") });
  await tapHomeButton(page, "ArcadeButton");
  await new Promise((r) => setTimeout(r, 1200));  // the deal settles
  const before = await dump(page);
  check(before.score === 0, `a new game starts at 0 (score ${before.score})`);
  // Pressed, moved past the drag threshold (the piece lifts and grows), then carried to where
  // the finger lets go for the piece's pivot block to land on cell (4, 4); a frame between steps.
  const from = await canvasPoint(page, { slot: 0 });
  await page.touchscreen.touchStart(from.x, from.y);
  await frames(page, 2);
  await page.touchscreen.touchMove(from.x, from.y - 15);
  await frames(page, 2);
  const to = await canvasPoint(page, { slot: 0, cell: [4, 4], touch: true });
  for (let i = 1; i <= 8; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 8, from.y - 15 + ((to.y - from.y + 15) * i) / 8);
    await frames(page, 1);
  }
  await page.touchscreen.touchEnd();
  // Browsers start audio suspended; SDL's audio resumes at the first touch.
  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
  check(audio === "running", `the sound runs after the first touch (${audio})`);
  const placed = await waitFor(page, "the score of the dropped piece", (s) => s.score > 0, 5).catch(() => dump(page));
  check(placed.score > 0, `the dropped piece scores (score ${placed.score})`);
  check(placed.board[4][4].type !== 0, "the piece's pivot block lies on cell (4, 4)");
  await new Promise((r) => setTimeout(r, 1000));  // the turn ends and the profile is saved
  await page.screenshot({ path: path.join(outDir, "phone_game.png") });
  // The rotate booster, and a second turn of the piece that is free: no save point writes it,
  // only the page going away does.
  const tapAt = async (query) => {
    const p = await canvasPoint(page, query);
    await page.touchscreen.tap(p.x, p.y);
    await new Promise((r) => setTimeout(r, 500));
  };
  await tapAt({ object: "BoosterRotate" });
  await tapAt({ slot: 1 });
  await tapAt({ slot: 1 });
  const turned = await dump(page);
  check(turned.holding[1].rotation === 2, `two taps turn the piece twice (rotation ${turned.holding[1].rotation})`);

  // Closed and opened again at once: the same game goes on, with what was done just before.
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => Module.calledRun && Module._BfStateDump, { timeout: 30000 });
  await home(page);
  const resumed = await tapHomeButton(page, "ContinueButton");
  check(resumed.score === placed.score, `after a reload the score is kept (${resumed.score})`);
  check(JSON.stringify(resumed.board) === JSON.stringify(placed.board), "after a reload the board is the same");
  check(resumed.holding[1].rotation === turned.holding[1].rotation, `after a reload the piece is turned as it was left (${resumed.holding[1].rotation})`);

  // A second tab: it writes nothing and says the game is open elsewhere; PLAY HERE takes the
  // game over, the first tab stops, and the game goes on in the second as it was left.
  const second = await openGame(PHONE);
  await waitFor(second, "the second tab's notice", (s) => topScreen(s) === "PlayedElsewhere");
  check(!(await second.evaluate(() => Module.bfPlaysHere)), "a second tab does not play");
  await new Promise((r) => setTimeout(r, 1000));  // its text comes in
  await second.screenshot({ path: path.join(outDir, "phone_other_tab.png") });
  const playHere = await canvasPoint(second, { object: "PlayHereButton" });
  await Promise.all([second.waitForNavigation({ waitUntil: "load" }), second.touchscreen.tap(playHere.x, playHere.y)]);
  await second.waitForFunction(() => Module.calledRun && Module._BfStateDump, { timeout: 30000 });
  const first = await waitFor(page, "the first tab to hand over", (s) => topScreen(s) === "PlayedElsewhere");
  check(topScreen(first) === "PlayedElsewhere" && !(await page.evaluate(() => Module.bfPlaysHere)), "the first tab stops playing");
  await home(second);
  const handedOver = await tapHomeButton(second, "ContinueButton");
  check(handedOver.score === placed.score && JSON.stringify(handedOver.board) === JSON.stringify(placed.board),
        `the second tab goes on with the same game (score ${handedOver.score})`);
  await second.close();
  await page.close();

  // A new player on a phone: the lesson. The finger goes where the hand shows: on the piece, along
  // the hand's way, and up where the hand stops (below the gap: the piece rides above the finger).
  const lesson = await openGame(PHONE);
  await home(lesson);
  await command(lesson, '{"tutorial": "new"}');
  await new Promise((r) => setTimeout(r, 1500));
  await tapHomeButton(lesson, "ArcadeButton");
  for (const step of [0, 1]) {
    const shown = await waitFor(lesson, `the hand of step ${step}`, (s) => s.tutorial.lessonRunning && s.tutorial.currentStep === step &&
                                s.tutorial.hand && !s.tutorial.hand.tap && s.holding[0] !== null);
    await new Promise((r) => setTimeout(r, 600));  // the piece settles in its slot
    if (step === 1) await lesson.screenshot({ path: path.join(outDir, "phone_lesson.png") });
    const hand = (await dump(lesson)).tutorial.hand || shown.tutorial.hand;
    const from = await toCss(lesson, hand.from), to = await toCss(lesson, hand.to);
    await lesson.touchscreen.touchStart(from.x, from.y);
    await frames(lesson, 2);
    for (let i = 1; i <= 10; ++i) {
      await lesson.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 10, from.y + ((to.y - from.y) * i) / 10);
      await frames(lesson, 1);
    }
    await lesson.touchscreen.touchEnd();
    const next = await waitFor(lesson, `the lesson past step ${step}`, (s) => s.tutorial.currentStep === step + 1, 5).catch(() => dump(lesson));
    check(next.tutorial.currentStep === step + 1, `a finger where the hand shows passes lesson step ${step} (step ${next.tutorial.currentStep})`);
  }
  await lesson.close();

  // The shop's list on a phone scrolls under a finger put between two cards, and a tap there taps.
  const shop = await openGame(PHONE);
  await home(shop);
  await new Promise((r) => setTimeout(r, 1500));
  const shopButton = await canvasPoint(shop, { object: "ShopButton" });
  await shop.touchscreen.tap(shopButton.x, shopButton.y);
  await waitFor(shop, "the shop", (s) => topScreen(s) === "Shop");
  await new Promise((r) => setTimeout(r, 600));
  const gap = await canvasPoint(shop, { object: "ShopScroll0" });  // between the two columns
  await shop.touchscreen.touchStart(gap.x, gap.y + 120);
  await frames(shop, 2);
  for (let i = 1; i <= 8; ++i) {
    await shop.touchscreen.touchMove(gap.x, gap.y + 120 - 25 * i);
    await frames(shop, 1);
  }
  await shop.touchscreen.touchEnd();
  await frames(shop, 30);
  const scrolled = await dump(shop);
  check(scrolled.shop.scroll > 0, `a finger between two cards scrolls the shop's list (${scrolled.shop.scroll})`);
  check(scrolled.shop.entries.ShopItem41 && scrolled.shop.entries.ShopItem41.shown, "the shop offers \"No ads\"");
  await shop.screenshot({ path: path.join(outDir, "phone_shop.png") });
  await shop.close();

  // Settings → Ads on a phone: the settings' list scrolled by a finger to its ADS section, the
  // page opened with a tap, the ad promise in plain words.
  const ads = await openGame(PHONE);
  await home(ads);
  await new Promise((r) => setTimeout(r, 1500));
  const settingButton = await canvasPoint(ads, { object: "SettingButton" });
  await ads.touchscreen.tap(settingButton.x, settingButton.y);
  await waitFor(ads, "the settings", (s) => topScreen(s) === "Setting");
  await new Promise((r) => setTimeout(r, 600));
  const list = await canvasPoint(ads, { object: "SettingScroll" });
  await ads.touchscreen.touchStart(list.x, list.y + 150);
  await frames(ads, 2);
  for (let i = 1; i <= 8; ++i) {
    await ads.touchscreen.touchMove(list.x, list.y + 150 - 40 * i);
    await frames(ads, 1);
  }
  await ads.touchscreen.touchEnd();
  await frames(ads, 30);
  const adsButton = await canvasPoint(ads, { object: "SettingAdsButton" });
  await ads.touchscreen.tap(adsButton.x, adsButton.y);
  const opened = await waitFor(ads, "the ads page", (s) => topScreen(s) === "SettingAds", 5).catch(() => dump(ads));
  check(topScreen(opened) === "SettingAds" && opened.adPromise.page.AdsRuleNeverBusy,
        `a tap on the settings' ADS button opens the ad promise (${topScreen(opened)})`);
  await new Promise((r) => setTimeout(r, 800));  // the panel rises in
  await ads.screenshot({ path: path.join(outDir, "phone_ads.png") });
  await ads.close();

  // A tablet.
  const tablet = await openGame(TABLET);
  await home(tablet);
  await new Promise((r) => setTimeout(r, 1500));
  await tablet.screenshot({ path: path.join(outDir, "tablet_home.png") });
  await tapHomeButton(tablet, "ArcadeButton");
  await new Promise((r) => setTimeout(r, 1200));
  await tablet.screenshot({ path: path.join(outDir, "tablet_game.png") });

  // Turned on its side: the canvas follows at the device's pixel ratio and the game lays out again.
  await tablet.setViewport({ ...TABLET, width: TABLET.height, height: TABLET.width });
  await frames(tablet, 10);
  const canvas = await tablet.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height }));
  check(canvas.w === TABLET.height * TABLET.deviceScaleFactor && canvas.h === TABLET.width * TABLET.deviceScaleFactor,
        `the canvas follows the rotation at the pixel ratio (${canvas.w} x ${canvas.h})`);
  await tablet.screenshot({ path: path.join(outDir, "tablet_landscape_game.png") });

  // Without a network after the first visit: the service worker serves the whole site.
  await tablet.evaluate(() => navigator.serviceWorker.ready);
  await tablet.setOfflineMode(true);
  await tablet.reload({ waitUntil: "load" });
  await tablet.waitForFunction(() => Module.calledRun && Module._BfStateDump, { timeout: 30000 });
  const offline = await home(tablet);
  check(topScreen(offline) === "Home", "offline, the game starts from the service worker's copy");
  await tablet.close();

  const figures = { firstFrameMs: Math.round(start.firstFrame), homeMs: Math.round(start.home) };
  fs.writeFileSync(path.join(outDir, "start.json"), JSON.stringify(figures) + "\n");
  console.log(`first frame after ${figures.firstFrameMs} ms, Home after ${figures.homeMs} ms`);
} catch (e) {
  failures.push(String(e && e.stack ? e.stack : e));
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(`browser test: ${failures.length} failures:\n  ${failures.join("\n  ")}`);
  process.exit(1);
}
console.log("browser test: all passed");
