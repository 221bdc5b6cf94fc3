// Serves the built page on 127.0.0.1 with the headers its threads need (a cross-origin isolated
// page), gzip for what the browser accepts it for, and nothing outside the folder.
//   node serve.mjs FOLDER [PORT]     (PORT 0: any free port; the address is printed)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".png": "image/png", ".txt": "text/plain; charset=utf-8",
};

export function startServer(folder, port = 0) {
  const root = resolve(folder);
  const zipped = new Map();
  const server = createServer(async (request, response) => {
    const headers = {
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
      "Cross-Origin-Resource-Policy": "same-origin",
      "Cache-Control": "no-cache",
    };
    try {
      const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
      const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
      if (!(await stat(file)).isFile()) throw Object.assign(new Error("not a file"), { code: "ENOENT" });
      let body = await readFile(file);
      headers["Content-Type"] = TYPES[extname(file)] || "application/octet-stream";
      if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        const key = file + ":" + body.length;
        if (!zipped.has(key)) zipped.set(key, gzipSync(body, { level: 6 }));
        body = zipped.get(key);
        headers["Content-Encoding"] = "gzip";
      }
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch (error) {
      response.writeHead(error.code === "ENOENT" ? 404 : 500, { ...headers, "Content-Type": "text/plain" });
      response.end(error.code === "ENOENT" ? "not found\n" : "server error\n");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2] || ".";
  const port = Number(process.argv[3] || 8080);
  const server = await startServer(folder, port);
  console.log(`Lumen Link is served on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
