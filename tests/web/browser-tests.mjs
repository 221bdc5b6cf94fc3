// The web edition's browser tests: the built page (scripts/web build) in Debian's chromium,
// headless, driven through the DevTools protocol by puppeteer-core. The page is served on a free
// loopback port; the browser resolves no other host, so the page talks to 127.0.0.1 only.
//   node browser-tests.mjs BUILD_WEB_FOLDER [--collector PATH] [--pictures FOLDER]
// The pictures (phone-sized, for README's docs/screenshots/) go to build/web-pictures/ unless told.
// Exit status 0 when every case passed.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launchBrowser } from "./browser-tests-lib.mjs";
import { startServer } from "./serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const args = process.argv.slice(2);
const folder = resolve(args[0] || join(root, "build/web"));
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const collectorProgram = option("--collector", join(root, "build/debug/app/lumenlink-collector"));
const pictures = option("--pictures", join(root, "build/web-pictures"));
const scratch = mkdtempSync(join(tmpdir(), "lumen-web-tests-"));

// ---- helpers -----------------------------------------------------------------------------------


function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once("error", fail);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A page (the browser resolves no host but 127.0.0.1); its console is kept for the checks.
async function openPage(browser, viewport) {
  const page = await browser.newPage();
  page.lumenLog = [];
  page.on("console", (message) => page.lumenLog.push(message.text()));
  page.on("pageerror", (error) => page.lumenLog.push("pageerror: " + error.message));
  await page.setViewport(viewport);
  return page;
}

async function load(page, url) {
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.lumenFirstFrame, { timeout: 60000 });
}

const nextMove = (page) =>
  page.evaluate(() => JSON.parse(UTF8ToString(Module._lumen_next_move())));
const playerLevel = (page) => page.evaluate(() => Module._lumen_player_level());
const persisted = (page) => page.evaluate(() => Module.lumenPersisted || 0);

// Taps whatever the bot would tap next (by mouse or by finger) until `done` holds.
async function playUntil(page, done, { touch = false, seconds = 120, only = null } = {}) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await done()) return true;
    const move = await nextMove(page);
    if (move && (!only || only.test(move.what))) {
      if (touch) await page.touchscreen.tap(move.x, move.y);
      else await page.mouse.click(move.x, move.y);
      await sleep(move.what.startsWith("cell") ? 120 : 400);
    } else {
      await sleep(100);
    }
  }
  return done();
}

// Waits for the consent panel's button, then taps it until the panel has gone.
async function passConsent(page, touch = false, picture = null) {
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._lumen_next_move()))?.what === "consent",
                             { timeout: 30000 });
  if (picture) await page.screenshot({ path: join(pictures, picture) });
  if (!(await playUntil(page, async () => (await nextMove(page))?.what !== "consent", { touch, only: /consent/, seconds: 30 })))
    throw new Error("the consent panel's button never took the tap");
}

async function waitPersisted(page, before) {
  await page.waitForFunction((count) => (Module.lumenPersisted || 0) > count, { timeout: 15000 }, before);
}

function startCollector(port, dbPath, origin) {
  const child = spawn(collectorProgram, ["serve", "--db", dbPath, "--listen", `127.0.0.1:${port}`], {
    env: { ...process.env, LUMENLINK_COLLECTOR_CORS_ORIGINS: origin },
    stdio: ["ignore", "pipe", "pipe"],
  });
  child.output = "";
  child.stdout.on("data", (data) => (child.output += data));
  child.stderr.on("data", (data) => (child.output += data));
  return child;
}

async function waitHealthy(port) {
  for (let i = 0; i < 100; ++i) {
    try {
      const answer = await fetch(`http://127.0.0.1:${port}/health`);
      if (answer.ok) return;
    } catch {}
    await sleep(100);
  }
  throw new Error("the collector did not answer /health");
}

function storedEvents(dbPath) {
  return new Promise((done, fail) => {
    const child = spawn(collectorProgram, ["report", "--db", dbPath, "--json"]);
    let out = "";
    child.stdout.on("data", (data) => (out += data));
    child.on("error", fail);
    child.on("close", () => {
      try {
        done(JSON.parse(out));
      } catch (error) {
        fail(new Error("the collector's report is not JSON: " + out.slice(0, 200)));
      }
    });
  });
}

// ---- the cases ---------------------------------------------------------------------------------

const cases = [];
const test = (name, run) => cases.push({ name, run });

let server;
let origin;

test("the page loads, consent passes through its button, levels 1-3 are won by mouse", async (browser) => {
  const page = await openPage(browser, { width: 450, height: 800 });
  await load(page, origin + "/");
  await passConsent(page, false, "web-consent.png");
  if (!(await playUntil(page, async () => (await playerLevel(page)) >= 4, { seconds: 150 })))
    throw new Error(`levels 1-3 not won: the player is at level ${await playerLevel(page)}`);
  // The level is kept across a reload (the save went to IndexedDB).
  const before = await persisted(page);
  await page.evaluate(() => Module.lumenPersist());
  await waitPersisted(page, before);
  const level = await playerLevel(page);
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.lumenFirstFrame, { timeout: 60000 });
  const after = await playerLevel(page);
  if (after !== level) throw new Error(`after the reload the player is at level ${after}, not ${level}`);
  await page.close();
});

test("a phone's viewport (390 x 844 at 3x) is filled without scrolling; fingers play and open the menu", async (browser) => {
  const page = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await load(page, origin + "/");
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    window.scrollTo(0, 500);
    return { width: canvas.width, height: canvas.height, scrollX: window.scrollX, scrollY: window.scrollY,
             page: document.documentElement.scrollHeight, inner: window.innerHeight,
             pixels: document.getElementById("canvas").width };
  });
  if (layout.width !== 390 || layout.height !== 844) throw new Error(`the canvas is ${layout.width} x ${layout.height}`);
  if (layout.scrollY !== 0 || layout.page > layout.inner) throw new Error(`the page scrolls: ${JSON.stringify(layout)}`);
  if (layout.pixels !== 390 * 3) throw new Error(`the canvas has ${layout.pixels} pixels across, not the device's 1170`);
  await passConsent(page, true);
  const start = await playerLevel(page);
  if (!(await playUntil(page, async () => (await playerLevel(page)) > start, { touch: true, seconds: 90 })))
    throw new Error("a level was not won by touch");
  await sleep(1500);
  await page.screenshot({ path: join(pictures, "web-phone.png") });
  // The developer menu's corner taps, with a finger: eight taps in the bottom-left corner of the
  // game's 9:16 area ask for the menu's code.
  const view = { width: 390, height: Math.round((390 * 16) / 9) };
  const corner = { x: 12, y: (844 - view.height) / 2 + view.height - 12 };
  for (let i = 0; i < 8; ++i) {
    await page.touchscreen.tap(corner.x, corner.y);
    await sleep(80);
  }
  await page.waitForFunction(() => Module._lumen_devmenu_shown() === 1, { timeout: 5000 }).catch(() => {
    throw new Error("eight corner taps did not open the developer menu's prompt");
  });
  await sleep(300);
  await page.screenshot({ path: join(pictures, "web-phone-devmenu.png") });
  // Turned to landscape: the game stays whole, letterboxed.
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await sleep(500);
  const turned = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().width);
  if (turned !== 844) throw new Error(`after turning, the canvas is ${turned} wide`);
  await page.screenshot({ path: join(pictures, "web-phone-landscape.png") });
  await page.close();
});

// A first visit from a browser set to a language of another script: the game comes up in that
// language, drawn with the faces the page carries (no face is missing, so no text falls back).
for (const [language, picture] of [["ja-JP", "web-consent-ja.png"], ["ar", "web-consent-ar.png"]]) {
  test(`a browser in ${language} draws the game in that language with the page's own faces`, async (browser) => {
    const page = await openPage(browser, { width: 450, height: 800 });
    await page.evaluateOnNewDocument((tag) => {
      Object.defineProperty(navigator, "languages", { get: () => [tag] });
      Object.defineProperty(navigator, "language", { get: () => tag });
    }, language);
    await load(page, origin + "/");
    await passConsent(page, false, picture);
    await sleep(500);
    const fontTrouble = page.lumenLog.filter((line) => /text: (no font|cannot open|cannot render)/.test(line));
    if (fontTrouble.length) throw new Error(fontTrouble.join(" | "));
    const shown = await page.evaluate(() => UTF8ToString(Module._lumen_language()));
    if (!language.startsWith(shown)) throw new Error(`the game shows "${shown}"`);
    await page.close();
  });
}

// Headless Chromium lets sound start without a gesture, whatever its autoplay flag says; a phone's
// browser does not. So the page's audio context is made to start suspended, as a phone's would be.
test("sound held until a gesture, as a phone's browser holds it, starts with the first click", async (browser) => {
  const page = await openPage(browser, { width: 450, height: 800 });
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
  });
  await load(page, origin + "/");
  const audio = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");
  await page.waitForFunction(() => Module.SDL2?.audioContext?.state === "suspended", { timeout: 5000 }).catch(async () => {
    throw new Error(`before any gesture the sound is "${await audio()}", not suspended`);
  });
  await sleep(500);
  if ((await audio()) !== "suspended") throw new Error("the sound started without a gesture");
  await passConsent(page); // the consent button's click is the first gesture
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 5000 }).catch(async () => {
    throw new Error(`after the first click the sound is "${await audio()}"`);
  });
  await page.close();
});

test("analytics reach a loopback collector; a batch queued before a reload is not lost", async (browser) => {
  const port = await freePort();
  const dbPath = join(scratch, "collector.sqlite");
  const collectorUrl = `http://127.0.0.1:${port}/v1/batch`;
  const page = await openPage(browser, { width: 450, height: 800 });
  // First with the collector down: the events wait in the page's outbox.
  await load(page, origin + "/?collector=" + encodeURIComponent(collectorUrl));
  await passConsent(page);
  await sleep(2000);
  const before = await persisted(page);
  await page.evaluate(() => Module.lumenPersist());
  await waitPersisted(page, before);
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.lumenFirstFrame, { timeout: 60000 });
  // Then with it up: the kept events arrive.
  const collector = startCollector(port, dbPath, origin);
  try {
    await waitHealthy(port);
    // The first visit's first play of level 1 was recorded while the collector was down.
    let report = null;
    for (let i = 0; i < 60 && !(report?.events?.play_level_first_time_1 >= 1); ++i) {
      await sleep(1000);
      report = await storedEvents(dbPath).catch(() => null);
    }
    if (!(report?.events?.play_level_first_time_1 >= 1))
      throw new Error("the events queued before the reload did not arrive: " +
                      JSON.stringify(report?.events || {}).slice(0, 300) + " " + collector.output.slice(-300) + " | " +
                      page.lumenLog.filter((line) => /analytics|HTTP/.test(line)).slice(-6).join(" | "));
  } finally {
    collector.kill("SIGTERM");
  }
  await page.close();
});

test("a store that is not a database is kept aside and play goes on", async (browser) => {
  const page = await openPage(browser, { width: 450, height: 800 });
  await load(page, origin + "/");
  await passConsent(page);
  await sleep(1000);
  const written = await persisted(page);
  await page.evaluate(() => Module.lumenPersist());
  await waitPersisted(page, written);
  await page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open("/save");
    open.onsuccess = () => {
      const tx = open.result.transaction("FILE_DATA", "readwrite");
      const files = tx.objectStore("FILE_DATA");
      const get = files.get("/save/settings.db");
      get.onsuccess = () => {
        const entry = get.result;
        entry.contents = new TextEncoder().encode("this is not a settings store at all ".repeat(40));
        files.put(entry, "/save/settings.db");
        files.delete("/save/settings.db-wal");
        files.delete("/save/settings.db-shm");
        tx.oncomplete = () => done();
      };
    };
  }));
  page.lumenLog = [];
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.lumenFirstFrame, { timeout: 60000 });
  if (!page.lumenLog.some((line) => /settings store: .* kept as \/save\/settings\.db\.damaged-/.test(line)))
    throw new Error("no warning about the unreadable store: " + page.lumenLog.slice(0, 10).join(" | "));
  const aside = await page.evaluate(() => FS.readdir("/save").filter((name) => name.includes("damaged")).length);
  if (aside !== 1) throw new Error(`${aside} stores kept aside`);
  await page.close();
});

test("index.html?autoplay=1-3 writes the bot's summary line into #status and the title", async (browser) => {
  const page = await openPage(browser, { width: 450, height: 800 });
  await page.goto(origin + "/index.html?autoplay=1-3", { waitUntil: "load" });
  await page.waitForFunction(() => /^autoplay: /.test(document.getElementById("status").textContent), { timeout: 120000 });
  const status = await page.$eval("#status", (element) => element.textContent);
  const title = await page.title();
  if (!/^autoplay: 3 of 3 levels won, \d+ taps/.test(status)) throw new Error("the status says: " + status);
  if (title !== status) throw new Error("the title says: " + title);
  await page.close();
});

// ---- running -----------------------------------------------------------------------------------

if (!existsSync(join(folder, "index.html"))) {
  console.error(`browser tests: ${folder} holds no built page (run scripts/web build)`);
  process.exit(2);
}
mkdirSync(pictures, { recursive: true });
server = await startServer(folder, 0);
origin = `http://127.0.0.1:${server.address().port}`;
const only = process.env.LUMEN_WEB_TESTS ? new RegExp(process.env.LUMEN_WEB_TESTS) : null;
let failures = 0;
for (const { name, run } of cases) {
  if (only && !only.test(name)) continue;
  // Each case starts from a new profile: an empty IndexedDB, as a first visit.
  const profile = mkdtempSync(join(scratch, "profile-"));
  const browser = await launchBrowser(profile);
  const started = Date.now();
  try {
    await run(browser);
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    ++failures;
    console.log(`FAIL  ${name}: ${error.message}`);
  } finally {
    await browser.close();
  }
}
server.close();
rmSync(scratch, { recursive: true, force: true });
console.log(failures ? `browser tests: ${failures} failed` : "browser tests: all passed");
process.exit(failures ? 1 : 0);
