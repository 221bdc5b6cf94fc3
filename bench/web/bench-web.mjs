// The web edition's figures, measured (not a test): the page's transfer size as served with
// gzip, the time from navigation to the first drawn frame in Debian's chromium (headless,
// SwiftShader's WebGL), and the frame time of an idle 9 x 9 level.
//   node bench-web.mjs BUILD_WEB_FOLDER
import { readFileSync, readdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { launchBrowser } from "../../tests/web/browser-tests-lib.mjs";
import { startServer } from "../../tests/web/serve.mjs";

const folder = resolve(process.argv[2] || "build/web");
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Transfer size: every file of the page, gzip as the server sends it (level 6) and at best (9).
let raw = 0;
let gzip6 = 0;
let gzip9 = 0;
const sizes = [];
for (const name of readdirSync(folder)) {
  if (name.startsWith("_")) continue;
  const bytes = readFileSync(join(folder, name));
  const six = gzipSync(bytes, { level: 6 }).length;
  raw += bytes.length;
  gzip6 += six;
  gzip9 += gzipSync(bytes, { level: 9 }).length;
  sizes.push(`${name} ${(bytes.length / 1e6).toFixed(2)} MB -> ${(six / 1e6).toFixed(2)} MB`);
}
console.log(`transfer size: ${(raw / 1e6).toFixed(2)} MB, gzip ${(gzip6 / 1e6).toFixed(2)} MB (level 6), ` +
            `${(gzip9 / 1e6).toFixed(2)} MB (level 9); goal at most 4 MB`);
for (const line of sizes) console.log("  " + line);

const server = await startServer(folder, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const scratch = mkdtempSync(join(tmpdir(), "lumen-web-bench-"));

// First drawn frame: a first visit (new profile, nothing cached) and a return visit (cached).
const first = [];
const again = [];
for (let run = 0; run < 5; ++run) {
  const browser = await launchBrowser(mkdtempSync(join(scratch, "profile-")));
  const page = await browser.newPage();
  await page.setViewport({ width: 450, height: 800 });
  for (const list of [first, again]) {
    await page.goto(origin + "/", { waitUntil: "load" });
    await page.waitForFunction(() => window.Module && Module.lumenFirstFrame, { timeout: 60000 });
    list.push(await page.evaluate(() => Module.lumenFirstFrame));
  }
  await browser.close();
}
console.log(`navigation to the first drawn frame: median ${median(first).toFixed(0)} ms on a first visit, ` +
            `${median(again).toFixed(0)} ms on a return visit (5 runs each; goal 1500 ms)`);

// An idle 9 x 9 level (116 plays 9 x 9 boards): the interval between frames and each frame's own
// work, over 5 s after the board has settled.
{
  const browser = await launchBrowser(mkdtempSync(join(scratch, "profile-")));
  const page = await browser.newPage();
  await page.setViewport({ width: 450, height: 800 });
  await page.goto(origin + "/?level=116", { waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.lumenFirstFrame, { timeout: 60000 });
  for (let i = 0; i < 50; ++i) {
    const move = await page.evaluate(() => JSON.parse(UTF8ToString(Module._lumen_next_move())));
    if (move && move.what === "consent") { await page.mouse.click(move.x, move.y); break; }
    await sleep(100);
  }
  await sleep(4000);
  const result = await page.evaluate(() => new Promise((done) => {
    const frames = Module._malloc(4);
    Module._lumen_frame_work(frames);
    const intervals = [];
    let last = performance.now();
    const end = last + 5000;
    function tick(now) {
      intervals.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick);
      else {
        const work = Module._lumen_frame_work(frames);
        const count = HEAP32[frames >> 2];
        Module._free(frames);
        intervals.sort((a, b) => a - b);
        done({ count, work, median: intervals[Math.floor(intervals.length / 2)],
               p95: intervals[Math.floor(intervals.length * 0.95)], fps: intervals.length / 5 });
      }
    }
    requestAnimationFrame(tick);
  }));
  await page.screenshot({ path: join(scratch, "idle.png") });
  console.log(`idle 9 x 9 level: ${result.fps.toFixed(1)} frames per second, interval median ` +
              `${result.median.toFixed(2)} ms, 95th percentile ${result.p95.toFixed(2)} ms; each frame's own work ` +
              `${result.work.toFixed(2)} ms on average (${result.count} frames)`);
  await browser.close();
}
server.close();
rmSync(scratch, { recursive: true, force: true });
