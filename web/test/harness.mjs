// What the browser tests and measure.mjs share: the built page served from
// 127.0.0.1, and the system's Chromium driven by playwright-core.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

export const WEB_DIR = resolve(
  process.env.SKELWY_WEB_DIR ?? new URL('../../build/web', import.meta.url).pathname,
);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// A static server for `dir` on a free port of 127.0.0.1. `served` lists
// the paths asked for, in order; with `gzip`, files are sent compressed as
// a web server would, and `sent` maps each path to the bytes last sent.
export async function serve(dir = WEB_DIR, { gzip = false } = {}) {
  const served = [];
  const sent = new Map();
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(dir, path.endsWith('/') ? `${path}index.html` : path));
    served.push(path);
    let body;
    try {
      if (!file.startsWith(dir + sep) || !statSync(file).isFile()) throw new Error();
      body = readFileSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    if (gzip) body = gzipSync(body);
    sent.set(path, body.length);
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      ...(gzip ? { 'Content-Encoding': 'gzip' } : {}),
      'Cache-Control': 'no-store',
    });
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, served, sent, close: () => new Promise((ok) => server.close(ok)) };
}

// Chromium from PATH (or $CHROMIUM), headless, with a fresh profile, kept
// off the network: only the page's own server is reached. `options` go to
// the browser context (javaScriptEnabled: false, for one).
export async function launchChromium(options = {}) {
  const executablePath =
    process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'skelwy-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    viewport: { width: 1280, height: 900 },
    ...options,
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}
