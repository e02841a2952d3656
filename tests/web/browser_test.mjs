// The browser test of the web build: headless Chromium (SwiftShader WebGL) plays the site from a
// local server in a phone's shapes with touch, as a player would: every tap and drag is a real
// touch on the canvas; the game's own commands only set a scene up (a board, a deal, the lesson
// seen, an ad closed).
//   node tests/web/browser_test.mjs SITE_URL OUT_DIR
// - 390 x 844 phone: Home; an Arcade game (placements, a clear, the sound, the vibrations, a
//   piece turned); a reload mid-game continues; a second tab waits, takes the game over and goes on with it; the
//   game to the Lose screen; Settings (the storage note) and the back gesture; the
//   language switched to Japanese, its letters drawn.
// - 412 x 915 phone: a Level stage won, a booster dragged onto the board, a shop purchase.
// - 390 x 844, new players: the lesson's first steps with a finger where its hand shows; the
//   shop's and Settings' lists scrolled by a finger, Settings → Ads, Home → Statistics.
// - 844 x 390 phone on its side, with a notch: the canvas in the safe area, a game.
// - 450 x 800 desktop: played by keyboard and by a game controller made in the page.
// - 768 x 1024 tablet: turned on its side; offline, from the service worker.
// Screenshots in OUT_DIR (kept by CI), the start figures in OUT_DIR/start.json.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: browser_test.mjs SITE_URL OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TALL_PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TABLET = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Exit code 75 when Chromium itself cannot start: the machine's fault, not the game's.
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
  "--disable-background-networking", "--disable-component-update", "--no-first-run"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer
  .launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args })
  .catch((e) => {
    console.error(`browser test: Chromium did not start: ${e.message}`);
    process.exit(75);
  });

// The game's own view of itself (the script runner's dump) and points on its canvas.
const dump = (page) =>
  page.evaluate(() => ({ ...JSON.parse(Module.ccall("BfStateDump", "string", [], [])), pageMs: performance.now() }));
const command = (page, line) => page.evaluate((l) => Module.ccall("BfScriptCommand", "string", ["string"], [l]), line);
async function setUp(page, line) {
  const error = await command(page, JSON.stringify(line));
  if (error) throw new Error(`${JSON.stringify(line)}: ${error}`);
}
// A point of the canvas (its pixels) in the page's CSS pixels, where touches land.
async function canvasPoint(page, query) {
  const point = await page.evaluate((q) => JSON.parse(Module.ccall("BfScreenPoint", "string", ["string"], [JSON.stringify(q)])), query);
  if (!point) throw new Error(`no screen point for ${JSON.stringify(query)}`);
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, ratio: Module.canvas.width / r.width };
  });
  return { x: box.left + point[0] / box.ratio, y: box.top + point[1] / box.ratio };
}
// Canvas pixels (a point the dump gives) in CSS pixels.
async function toCss(page, [x, y]) {
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, ratio: Module.canvas.width / r.width };
  });
  return { x: box.left + x / box.ratio, y: box.top + y / box.ratio };
}
// A finger's straight drag, `steps` moves a frame apart.
async function fingerDrag(page, from, to, steps) {
  await page.touchscreen.touchStart(from.x, from.y);
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await frames(page, 1);
  }
  await page.touchscreen.touchEnd();
}
async function waitFor(page, what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await dump(page).catch(() => null);
    if (state && test(state)) return state;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (screens ${state && JSON.stringify(state.screens)})`);
    await sleep(100);
  }
}
const frames = (page, n) =>
  page.evaluate((count) => new Promise((done) => {
    const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : done());
    next(count);
  }), n);
const topScreen = (state) => state.screens[state.screens.length - 1];
const ready = (page) => page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun && Module._BfStateDump,
  { timeout: 30000 });

// A page in a context of its own (a fresh player) or beside others (the same player's tabs).
// navigator.vibrate is recorded: headless Chromium has no motor.
async function openGame(viewport, context = null) {
  const page = await (context || (await browser.createBrowserContext())).newPage();
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") console.log(`  console: ${m.text()}`); });
  await page.evaluateOnNewDocument(() => {
    window.bfVibrations = [];
    navigator.vibrate = (ms) => (window.bfVibrations.push(ms), true);
  });
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  await ready(page);
  return page;
}
async function home(page) {
  const state = await waitFor(page, "Home", (s) => topScreen(s) === "Home");
  // The lesson (where the build has one) is not what this test plays.
  await setUp(page, { tutorial: "seen" });
  // From the second start on, an opening ad may cover Home.
  await sleep(500);
  await closeAd(page);
  return state;
}
// An interstitial showing is closed as the player would, once its countdown is over.
async function closeAd(page) {
  if (!(await dump(page)).ads.showing) return;
  for (let tries = 0; await command(page, '{"ads": {"close": true}}'); ++tries) {
    if (tries > 100) throw new Error("the ad does not close");
    await sleep(100);
  }
  await waitFor(page, "the ad to close", (s) => !s.ads.showing);
}
// A finger's tap on an object by name, or on what a screen-point query names.
async function tap(page, target) {
  const p = await canvasPoint(page, typeof target === "string" ? { object: target } : target);
  await page.touchscreen.tap(p.x, p.y);
}
// A control that takes taps once it has come in: tapped again until what it does has happened.
async function tapUntil(page, object, what, test) {
  for (let attempt = 1; ; ++attempt) {
    await tap(page, object).catch(() => {});
    try {
      return await waitFor(page, what, test, 1);
    } catch (e) {
      if (attempt >= 10) throw e;
    }
  }
}
// A finger on one of Home's buttons; they take taps once they have come in, so a tap too early
// is tapped again. An interstitial before the game is closed.
async function tapHomeButton(page, button, inGame = (s) => s.screens[0] === "GameBlock" && s.holding && s.holding.length > 0) {
  for (let attempt = 1; ; ++attempt) {
    if (topScreen(await dump(page)) === "Home") await tap(page, button);
    await sleep(300);
    await closeAd(page);
    try {
      return await waitFor(page, `the screen after ${button}`, (s) => inGame(s) && !s.ads.showing, attempt < 5 ? 1 : 10);
    } catch (e) {
      if (attempt >= 5) throw e;
    }
  }
}
// Pressed, moved past the drag threshold (the thing lifts and grows), then carried to where the
// finger lets go (`target()`, CSS pixels, asked once it is lifted); a frame between steps.
async function touchDrag(page, from, target) {
  await page.touchscreen.touchStart(from.x, from.y);
  await frames(page, 2);
  await page.touchscreen.touchMove(from.x, from.y - 15);
  await frames(page, 20);
  const to = await target();
  for (let i = 1; i <= 8; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 8, from.y - 15 + ((to.y - from.y + 15) * i) / 8);
    await frames(page, 1);
  }
  await frames(page, 2);
  await page.touchscreen.touchEnd();
}
// The piece of a slot dropped with its pivot block on the cell; the dump once the score moved.
async function dropPiece(page, slot, cell) {
  const before = (await waitFor(page, `the piece of slot ${slot} at rest`, (s) => s.holding[slot] && !s.holding[slot].settling, 5)).score;
  const from = await canvasPoint(page, { slot });
  await touchDrag(page, from, () => canvasPoint(page, { slot, cell, touch: true }));
  return waitFor(page, `the piece of slot ${slot} on ${cell}`, (s) => s.score > before, 5);
}
// Rows of the board as the runner's "board" command takes them (cell codes "TC": type, colour).
const boardText = (rows) => rows.map((r) => r.join(" ")).join(",\n");
const row = (cells) => cells.split(" ");
const FULL = row("11 11 11 11 11 11 11 11 11 11");
const EMPTY = row("00 00 00 00 00 00 00 00 00 00");

// Screenshots and what their pixels hold.
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 4;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), type = buffer.toString("ascii", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0, b = y ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return { width, height, channels, pixels };
}
// The caption's ink: the near-white pixels of a clip, as a 0/1 mask.
async function captionInk(page, clip) {
  const image = decodePng(await page.screenshot({ clip, type: "png" }));
  const mask = [];
  for (let i = 0; i < image.width * image.height; ++i) {
    const o = i * image.channels;
    mask.push(image.pixels[o] > 215 && image.pixels[o + 1] > 215 && image.pixels[o + 2] > 215 ? 1 : 0);
  }
  return mask;
}

const figures = {};
try {
  // ---- A phone, 390 x 844: the first visit, a game of Arcade, the other tab, Lose, Settings,
  // the back gesture, Japanese.
  const player = await browser.createBrowserContext();
  const page = await openGame(PHONE, player);
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.bfFirstFrame));
  figures.homeMs = Math.round((await home(page)).pageMs);
  await sleep(1500);  // Home's buttons come in
  await page.screenshot({ path: path.join(outDir, "phone_home.png") });
  await tapHomeButton(page, "ArcadeButton");
  await sleep(1200);  // the deal settles
  check((await dump(page)).score === 0, "a new game starts at 0");
  // Two bars of five fill the bottom row: 5 + 5 points, then the cleared line's 10.
  await setUp(page, { deal: [8, 8, 1] });
  await sleep(600);
  await dropPiece(page, 0, [0, 9]);
  await sleep(300);
  await dropPiece(page, 1, [5, 9]);
  const cleared = await waitFor(page, "the bottom row's clear", (s) => s.score === 20, 5).catch(() => dump(page));
  check(cleared.score === 20 && cleared.board[9].every((c) => c.type === 0), `two bars fill the bottom row and it clears (score ${cleared.score})`);
  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
  check(audio === "running", `the sound runs after the first touch (${audio})`);
  const vibrations = await page.evaluate(() => window.bfVibrations);
  check(JSON.stringify(vibrations) === "[40,120]", `a light buzz for the placement, a firmer one for the clear (${JSON.stringify(vibrations)})`);
  const placed = await dropPiece(page, 2, [4, 4]);
  check(placed.board[4][4].type !== 0, "the third piece's pivot block lies on cell (4, 4)");
  await sleep(1000);  // the turn ends and the profile is saved
  await page.screenshot({ path: path.join(outDir, "phone_game.png") });
  // The rotate booster, and a second turn of the piece that is free: no save point writes it,
  // only the page going away does.
  await tap(page, { object: "BoosterRotate" });
  await sleep(500);
  await tap(page, { slot: 1 });
  await sleep(500);
  await tap(page, { slot: 1 });
  await sleep(500);
  const turned = await dump(page);
  check(turned.holding[1].rotation === 2, `two taps turn the piece twice (rotation ${turned.holding[1].rotation})`);

  // Closed and opened again at once mid-game: the same game goes on, with what was done just before.
  await page.reload({ waitUntil: "load" });
  await ready(page);
  await home(page);
  const resumed = await tapHomeButton(page, "ContinueButton");
  check(resumed.score === placed.score && JSON.stringify(resumed.board) === JSON.stringify(placed.board),
        `after a reload the same game goes on (score ${resumed.score})`);
  check(resumed.holding[1].rotation === turned.holding[1].rotation, `after a reload the piece is turned as it was left (${resumed.holding[1].rotation})`);

  // A second tab of the same player: it plays nothing and writes nothing while the first goes on;
  // PLAY HERE takes the game over, the first tab stops, and the second has the newest game.
  const second = await openGame(PHONE, player);
  await waitFor(second, "the second tab's notice", (s) => topScreen(s) === "PlayedElsewhere");
  check(!(await second.evaluate(() => Module.bfPlaysHere)), "a second tab does not play");
  await sleep(1000);  // its text comes in
  await second.screenshot({ path: path.join(outDir, "phone_other_tab.png") });
  await page.bringToFront();
  await setUp(page, { deal: [1, 1, 1] });
  await sleep(600);
  const moved = await dropPiece(page, 0, [0, 0]);
  await sleep(1000);
  await second.bringToFront();
  // It starts again once it has the game (the page reloads: a page of its own, not this one).
  await second.evaluate(() => { window.bfBeforeTakeOver = true; });
  await tap(second, "PlayHereButton");
  await second.waitForFunction(() => !window.bfBeforeTakeOver && typeof Module !== "undefined" && Module.calledRun && Module._BfStateDump,
    { timeout: 30000 });
  await page.bringToFront();  // a hidden tab shows its new screen when it is looked at again
  const stopped = await waitFor(page, "the first tab to hand over", (s) => topScreen(s) === "PlayedElsewhere");
  check(topScreen(stopped) === "PlayedElsewhere" && !(await page.evaluate(() => Module.bfPlaysHere)), "the first tab stops playing");
  await page.close();
  await home(second);
  const handedOver = await tapHomeButton(second, "ContinueButton");
  check(handedOver.score === moved.score && JSON.stringify(handedOver.board) === JSON.stringify(moved.board),
        `the second tab goes on with the game as the first left it (score ${handedOver.score})`);

  // To the end: the board full but one hole, a bar of two fits nowhere; no second chance.
  await setUp(second, { board: boardText([row("11 11 11 11 11 11 11 11 11 00"), ...Array(9).fill(FULL)]) });
  await setUp(second, { deal: [2, 2] });
  await waitFor(second, "the second chance", (s) => topScreen(s) === "PopupSecondChance", 10);
  // Its No comes in late, so a tap meant for the board does not end the game.
  for (let tries = 0; !(await second.evaluate(() => Module.ccall("BfScreenPoint", "string", ["string"], ['{"object": "PopupNoButton"}'])))
    .startsWith("["); ++tries) {
    if (tries > 100) throw new Error("the second chance's No does not come");
    await sleep(100);
  }
  await sleep(500);
  await tap(second, "PopupNoButton");
  const lost = await waitFor(second, "the Lose screen", (s) => (s.ads.showing || s.screens[0] === "Lose"), 25)
    .then(() => closeAd(second)).then(() => waitFor(second, "the Lose screen", (s) => s.screens[0] === "Lose" && !s.ads.showing, 10));
  check(lost.save.is_completed && lost.highscore_arcade >= moved.score, `the game ends on the Lose screen (best ${lost.highscore_arcade})`);
  await sleep(1500);
  await second.screenshot({ path: path.join(outDir, "phone_lose.png") });

  // Settings from Home: the note on the browser's storage (headless Chromium does not keep a
  // site's storage), and the back gesture.
  await second.reload({ waitUntil: "load" });
  await ready(second);
  await home(second);
  await sleep(1500);
  await tapHomeButton(second, "SettingButton", (s) => topScreen(s) === "Setting");
  await sleep(1000);
  await second.screenshot({ path: path.join(outDir, "phone_settings.png") });
  const storage = await second.evaluate(() => ({
    note: JSON.parse(Module.ccall("BfScreenPoint", "string", ["string"], ['{"object": "StorageNote"}'])),
    persisted: Module.bfStoragePersisted,
  }));
  check(storage.note !== null === (storage.persisted === false), `Settings tells where the browser may clear the game (kept: ${storage.persisted})`);
  await second.evaluate(() => history.back());
  const backed = await waitFor(second, "Home after the back gesture", (s) => topScreen(s) === "Home", 5);
  check(topScreen(backed) === "Home" && second.url().startsWith(url), "the back gesture leaves Settings for Home, in the game");

  // Japanese, chosen in Settings' list: Home's captions in its own letters, not boxes and not the
  // English fallback: the caption's ink differs from the English one's.
  const caption = async () => {
    const c = await canvasPoint(second, { object: "ArcadeButtonText" });
    return { x: c.x - 90, y: c.y - 24, width: 200, height: 48 };
  };
  await sleep(1500);  // Home's buttons come in
  const englishInk = await captionInk(second, await caption());
  await tapHomeButton(second, "SettingButton", (s) => topScreen(s) === "Setting");
  await sleep(800);
  await tap(second, "SettingLanguageButton");
  await sleep(500);
  await tap(second, "LanguageJapanese");
  await waitFor(second, "the Japanese texts", (s) => s.language.current === "Japanese" && s.language.showable, 15);
  await tap(second, "SettingBackButton");
  await waitFor(second, "Home", (s) => topScreen(s) === "Home");
  await sleep(1500);
  await second.screenshot({ path: path.join(outDir, "phone_home_japanese.png") });
  const japaneseInk = await captionInk(second, await caption());
  const ink = (mask) => mask.reduce((a, b) => a + b, 0);
  const differing = japaneseInk.filter((v, i) => v !== englishInk[i]).length;
  check(ink(englishInk) > 200 && ink(japaneseInk) > 200 && differing > ink(japaneseInk) / 3,
        `Japanese is drawn in its own letters (ink ${ink(japaneseInk)}, English ${ink(englishInk)}, ${differing} pixels differ)`);
  await second.close();
  await player.close();

  // ---- A taller phone, 412 x 915: a Level stage won, a booster dragged, a shop purchase.
  const tall = await openGame(TALL_PHONE);
  await home(tall);
  await sleep(1500);
  await tapHomeButton(tall, "LevelButton", (s) => s.screens[0] === "GameBlock" && s.level && s.level.objective_panel_open);
  await tapUntil(tall, "ObjectiveCloseButton", "the objective panel to close", (s) => !s.level.objective_panel_open);
  // Five rows wait for their last cell; a bar of five down the last column clears them at once,
  // and the three diamond blocks below are paid by the win's sweep.
  await setUp(tall, { board: boardText([...Array(5).fill(row("11 11 11 11 11 11 11 11 11 00")), row("25 25 25 00 00 00 00 00 00 00"),
    ...Array(4).fill(EMPTY)]) });
  await setUp(tall, { deal: [9] });
  await sleep(600);
  await dropPiece(tall, 0, [9, 0]);
  const won = await waitFor(tall, "the win dialog", (s) => topScreen(s) === "WinDialog", 15);
  check(won.level.game_level === 2 && won.profile.gems_owned === 30, `the stage is won (level ${won.level.game_level}, ${won.profile.gems_owned} diamonds)`);
  await sleep(1000);
  await tall.screenshot({ path: path.join(outDir, "tall_win.png") });
  await tap(tall, "WinNextButton");
  await waitFor(tall, "the next level", (s) => s.screens[0] === "GameBlock" && s.level.game_level === 2 && s.boosters, 10);
  await sleep(800);
  await closeAd(tall);  // an interstitial between levels
  const panel = await dump(tall);
  if (panel.level.objective_panel_open)
    await tapUntil(tall, "ObjectiveCloseButton", "the objective panel to close", (s) => !s.level.objective_panel_open);
  // The bomb, dragged by a finger onto (4, 1), clears the 3 x 3 square round it.
  await setUp(tall, { board: boardText([row("11 11 11 11 11 11 11 11 11 00"), FULL, FULL, ...Array(7).fill(EMPTY)]) });
  const bombs = (await dump(tall)).boosters.slots[0].owned;
  await touchDrag(tall, await canvasPoint(tall, { booster: "bomb" }), () => canvasPoint(tall, { cell: [4, 1], touch: true }));
  const bombed = await waitFor(tall, "the bomb's clear", (s) => s.board[1][4].type === 0, 5).catch(() => dump(tall));
  check(bombed.board[0][3].type === 0 && bombed.board[2][5].type === 0 && bombed.board[1][6].type !== 0 &&
        bombed.boosters.slots[0].owned === bombs - 1, "a bomb dragged onto the board clears the square round its cell");
  await sleep(800);
  await tall.screenshot({ path: path.join(outDir, "tall_booster.png") });
  // The shop from Home: a rotate booster bought with the diamonds the stage paid.
  await tall.reload({ waitUntil: "load" });
  await ready(tall);
  await home(tall);
  await sleep(1500);
  await tapHomeButton(tall, "ShopButton", (s) => topScreen(s) === "Shop");
  await sleep(1000);
  await tap(tall, "ShopItem12");
  await waitFor(tall, "the buy dialog", (s) => topScreen(s) === "BuyDialog", 5);
  await sleep(800);
  await tap(tall, "BuyConfirmButton");
  const bought = await waitFor(tall, "the purchase", (s) => s.profile.gems_owned === 5, 5).catch(() => dump(tall));
  check(bought.profile.gems_owned === 5 && bought.profile.item_owned["12"].owned_amount === 6,
        `a rotate booster bought for 25 diamonds (${bought.profile.gems_owned} left)`);
  await sleep(1000);
  await tall.screenshot({ path: path.join(outDir, "tall_shop.png") });
  await tall.close();

  // ---- A phone on its side with a notch on the left: the canvas keeps to the safe area.
  const side = await (await browser.createBrowserContext()).newPage();
  await side.setViewport(LANDSCAPE);
  const cdp = await side.createCDPSession();
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { left: 47, right: 0, top: 0, bottom: 21 } });
  await side.goto(url, { waitUntil: "load" });
  await ready(side);
  await home(side);
  const rect = await side.evaluate(() => ({ ...Module.canvas.getBoundingClientRect().toJSON(), w: Module.canvas.width, h: Module.canvas.height }));
  check(rect.left === 47 && rect.width === LANDSCAPE.width - 47 && rect.height === LANDSCAPE.height - 21 &&
        rect.w === rect.width * LANDSCAPE.deviceScaleFactor, `the canvas fills the safe area at the pixel ratio (${JSON.stringify(rect)})`);
  await sleep(1500);
  await side.screenshot({ path: path.join(outDir, "landscape_home.png") });
  await tapHomeButton(side, "ArcadeButton");
  await sleep(1200);
  await setUp(side, { deal: [1, 1, 1] });
  await sleep(600);
  await dropPiece(side, 0, [4, 4]);
  check((await dump(side)).board[4][4].type !== 0, "on its side, a piece dragged by a finger lands where it was let go");
  await sleep(800);
  await side.screenshot({ path: path.join(outDir, "landscape_game.png") });
  await side.close();

  // ---- A new player on a phone: the lesson. The finger goes where the hand shows: on the piece,
  // along the hand's way, and up where the hand stops (below the gap: the piece rides above the
  // finger).
  const lesson = await openGame(PHONE);
  await home(lesson);
  await setUp(lesson, { tutorial: "new" });
  await sleep(1500);
  await tapHomeButton(lesson, "ArcadeButton");
  for (const step of [0, 1]) {
    const shown = await waitFor(lesson, `the hand of step ${step}`, (s) => s.tutorial.lessonRunning && s.tutorial.currentStep === step &&
                                s.tutorial.hand && !s.tutorial.hand.tap && s.holding[0] !== null);
    await sleep(600);  // the piece settles in its slot
    if (step === 1) await lesson.screenshot({ path: path.join(outDir, "phone_lesson.png") });
    const hand = (await dump(lesson)).tutorial.hand || shown.tutorial.hand;
    await fingerDrag(lesson, await toCss(lesson, hand.from), await toCss(lesson, hand.to), 10);
    const next = await waitFor(lesson, `the lesson past step ${step}`, (s) => s.tutorial.currentStep === step + 1, 5).catch(() => dump(lesson));
    check(next.tutorial.currentStep === step + 1, `a finger where the hand shows passes lesson step ${step} (step ${next.tutorial.currentStep})`);
  }
  await lesson.close();

  // The shop's list on a phone scrolls under a finger put between two cards, and offers "No ads";
  // Settings' list scrolled by a finger to its ADS section opens the ad promise with a tap.
  const lists = await openGame(PHONE);
  await home(lists);
  await sleep(1500);
  await tapHomeButton(lists, "ShopButton", (s) => topScreen(s) === "Shop");
  await sleep(600);
  const gap = await canvasPoint(lists, { object: "ShopScroll0" });  // between the two columns
  await fingerDrag(lists, { x: gap.x, y: gap.y + 120 }, { x: gap.x, y: gap.y - 80 }, 8);
  await frames(lists, 30);
  const scrolled = await dump(lists);
  check(scrolled.shop.scroll > 0, `a finger between two cards scrolls the shop's list (${scrolled.shop.scroll})`);
  check(scrolled.shop.entries.ShopItem41 && scrolled.shop.entries.ShopItem41.shown, "the shop offers \"No ads\"");
  await lists.screenshot({ path: path.join(outDir, "phone_shop.png") });
  await lists.reload({ waitUntil: "load" });
  await ready(lists);
  await home(lists);
  await sleep(1500);
  await tapHomeButton(lists, "SettingButton", (s) => topScreen(s) === "Setting");
  await sleep(600);
  // Dragged up until ADS lies near the middle of the list, however many rows stand above it.
  const list = await canvasPoint(lists, { object: "SettingScroll" });
  for (let drags = 0; drags < 6; ++drags) {
    const ads = await canvasPoint(lists, { object: "SettingAdsButton" });
    if (Math.abs(ads.y - list.y) < 120) break;
    const by = Math.min(300, ads.y - list.y);
    await fingerDrag(lists, { x: list.x, y: list.y + by / 2 }, { x: list.x, y: list.y - by / 2 }, 8);
    await frames(lists, 30);
  }
  // A tap on a list still gliding only stops it: tapped once it is at rest.
  for (let still = 0, last = null, tries = 0; still < 3 && tries < 60; ++tries) {
    const at = (await canvasPoint(lists, { object: "SettingAdsButton" })).y;
    still = at === last ? still + 1 : 0;
    last = at;
    await frames(lists, 5);
  }
  await tap(lists, "SettingAdsButton");
  const opened = await waitFor(lists, "the ads page", (s) => topScreen(s) === "SettingAds", 5).catch(() => dump(lists));
  check(topScreen(opened) === "SettingAds" && opened.adPromise.page.AdsRuleNeverBusy,
        `a tap on the settings' ADS button opens the ad promise (${topScreen(opened)})`);
  await sleep(800);  // the panel rises in
  await lists.screenshot({ path: path.join(outDir, "phone_ads.png") });
  // Home's STATS opens the player's record with a tap.
  await lists.reload({ waitUntil: "load" });
  await ready(lists);
  await home(lists);
  await sleep(1500);
  await tapHomeButton(lists, "StatisticsButton", (s) => topScreen(s) === "Statistics");
  await sleep(800);  // the panel rises in
  const record = await dump(lists);
  check(topScreen(record) === "Statistics" && record.stats.page.StatsGamesArcade,
        `a tap on Home's STATS opens the statistics (${topScreen(record)})`);
  await lists.screenshot({ path: path.join(outDir, "phone_stats.png") });
  await lists.close();

  // The keyboard and a game controller, through the page's own key events and the Gamepad API
  // (a pad made in the page: navigator.getGamepads() answers it and "gamepadconnected" tells of
  // it, as a real pad would; a real one cannot be plugged in here).
  const DESKTOP = { width: 450, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
  const keys = await browser.newPage();
  await keys.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: "Synthetic pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                  timestamp: 0, axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [window.bfPadPlugged ? pad : null, null, null, null];
    window.bfPad = pad;
    window.bfPlugPad = () => {
      window.bfPadPlugged = true;
      pad.timestamp = performance.now();
      const e = new Event("gamepadconnected");
      Object.defineProperty(e, "gamepad", { value: pad });
      window.dispatchEvent(e);
    };
    window.bfPadButton = (i, down) => {
      buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp = performance.now();
    };
  });
  keys.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  await keys.setViewport(DESKTOP);
  await keys.goto(url, { waitUntil: "load" });
  await keys.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun && Module._BfStateDump, { timeout: 30000 });
  await home(keys);
  await sleep(1500);
  await keys.focus("canvas");
  const press = async (key) => {
    await keys.keyboard.press(key);
    await frames(keys, 3);
  };
  await press("Tab");
  await press("ArrowDown");
  const onArcade = await dump(keys);
  check(onArcade.focus.ring && onArcade.focus.object === "ArcadeButton", `the keys move a shown focus ring (${onArcade.focus.object})`);
  await press("Enter");
  await closeAd(keys);
  await waitFor(keys, "the game by keys", (s) => s.screens[0] === "GameBlock" && s.holding && s.holding.length > 0);
  await sleep(1200);
  await press("1");
  await press("ArrowLeft");
  const aiming = await dump(keys);
  check(aiming.keyPlay.aiming === "piece", `1 takes a piece onto the board (${JSON.stringify(aiming.keyPlay)})`);
  await keys.screenshot({ path: path.join(outDir, "desktop_key_aim.png") });
  await press("Enter");
  await sleep(1500);
  const dropped = await dump(keys);
  check(dropped.score > 0 && dropped.keyPlay.aiming === null, `Enter drops it (score ${dropped.score})`);
  // The pad: plugged in, its A (button 0) and the right shoulder (button 5) reach the game.
  await keys.evaluate(() => window.bfPlugPad());
  await frames(keys, 5);
  const padButton = async (i) => {
    await keys.evaluate((b) => window.bfPadButton(b, true), i);
    await frames(keys, 3);
    await keys.evaluate((b) => window.bfPadButton(b, false), i);
    await frames(keys, 3);
  };
  await padButton(5);
  const padAim = await dump(keys);
  check(padAim.keyPlay.aiming === "piece", `a pad's right shoulder takes a piece (${JSON.stringify(padAim.keyPlay)})`);
  await padButton(1);  // B: back in its slot
  const padBack = await dump(keys);
  check(padBack.keyPlay.aiming === null, "a pad's B puts it back");
  await keys.close();

  // ---- A tablet, turned on its side; then offline, from the service worker.
  const tablet = await openGame(TABLET);
  await home(tablet);
  await sleep(1500);
  await tablet.screenshot({ path: path.join(outDir, "tablet_home.png") });
  await tapHomeButton(tablet, "ArcadeButton");
  await sleep(1200);
  await tablet.screenshot({ path: path.join(outDir, "tablet_game.png") });
  await tablet.setViewport({ ...TABLET, width: TABLET.height, height: TABLET.width });
  await frames(tablet, 10);
  await sleep(300);
  const canvas = await tablet.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height }));
  check(canvas.w === TABLET.height * TABLET.deviceScaleFactor && canvas.h === TABLET.width * TABLET.deviceScaleFactor,
        `the canvas follows the rotation at the pixel ratio (${canvas.w} x ${canvas.h})`);
  await tablet.screenshot({ path: path.join(outDir, "tablet_landscape_game.png") });
  await tablet.evaluate(() => navigator.serviceWorker.ready);
  await tablet.setOfflineMode(true);
  await tablet.reload({ waitUntil: "load" });
  await ready(tablet);
  const offline = await home(tablet);
  check(topScreen(offline) === "Home", "offline, the game starts from the service worker's copy");
  await tablet.close();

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
