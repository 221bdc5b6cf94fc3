// What the browser tests and the benchmark share: Debian's chromium, headless, with the flags
// this machine needs (SwiftShader's WebGL, no background traffic), in a profile of its own.
import puppeteer from "puppeteer-core";

const chromium = process.env.LUMEN_CHROMIUM || "/usr/bin/chromium";

export async function launchBrowser(profile) {
  const flags = [
    "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
    "--autoplay-policy=no-user-gesture-required", `--user-data-dir=${profile}`,
    // Every host but this machine fails to resolve: the page talks to 127.0.0.1 only.
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
  ];
  if (process.getuid?.() === 0) flags.push("--no-sandbox"); // chromium will not start as root without it
  return puppeteer.launch({ executablePath: chromium, headless: true, args: flags });
}
