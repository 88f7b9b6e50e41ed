// Prints the playground's sizes and times in headless Chromium on this
// machine: what a first visit transfers (gzipped as a server would send it),
// the time from navigation to the first names, and the time per 1,000 names.
// Figures only; nothing here passes or fails. Run after
// `cmake --workflow --preset web`: node measure.mjs
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { formatFragment } from './src/text.js';
import { WEB_DIR, launchChromium, serve } from './test/harness.mjs';

const LOADS = 5;
const BATCH = { pattern: 'BVCs', count: 10000 };
const SEEDS = ['1', '2', '3', '4', '5'];
const MAX_DRAWS = 1_000_000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;

const server = await serve();
const browser = await launchChromium();
try {
  // Every load is a first visit: the server forbids caching.
  const firstNames = [];
  let files = [];
  for (let i = 0; i < LOADS; i++) {
    server.served.length = 0;
    const page = await browser.context.newPage();
    await page.goto(server.url);
    const handle = await page.waitForFunction(() => {
      const [m] = performance.getEntriesByName('skelwy:names');
      return m && m.startTime + m.duration;
    });
    firstNames.push(await handle.jsonValue());
    files = [...new Set(server.served)];
    await page.close();
  }

  console.log('first visit, by file:');
  let raw = 0;
  let gz = 0;
  for (const path of files) {
    const body = readFileSync(join(WEB_DIR, path === '/' ? 'index.html' : path));
    const zipped = gzipSync(body).length;
    raw += body.length;
    gz += zipped;
    console.log(`  ${path.padEnd(20)} ${kb(body.length).padStart(10)} ${kb(zipped).padStart(10)} gzipped`);
  }
  console.log(`  ${'total'.padEnd(20)} ${kb(raw).padStart(10)} ${kb(gz).padStart(10)} gzipped`);
  console.log(`load to first names (median of ${LOADS}): ${median(firstNames).toFixed(0)} ms`);

  const page = await browser.context.newPage();
  await page.goto(server.url + formatFragment({ ...BATCH, seed: '0' }));
  const idle = () => page.waitForFunction(() => document.getElementById('results').dataset.state === 'done');
  await idle();
  const perThousand = [];
  for (const seed of SEEDS) {
    await page.evaluate(() => performance.clearMeasures('skelwy:names'));
    await page.getByLabel('Seed').fill(seed);
    const handle = await page.waitForFunction(() => {
      const [m] = performance.getEntriesByName('skelwy:names');
      return m && { ms: m.duration, names: m.detail };
    });
    const { ms, names } = await handle.jsonValue();
    perThousand.push((ms / names) * 1000);
    await idle(); // the count too, so that the next run starts on an idle engine
  }
  console.log(
    `${BATCH.count} draws of ${BATCH.pattern}, request to names listed (median of ${SEEDS.length}):` +
      ` ${median(perThousand).toFixed(1)} ms per 1,000 names`,
  );

  // The most draws the page takes: the time to the first 10,000 listed,
  // and the longest the page's own thread was held meanwhile (a long task,
  // which the worker should keep short).
  await page.getByLabel('Draws').fill(String(MAX_DRAWS));
  await idle();
  const big = [];
  for (const seed of SEEDS.slice(0, 3)) {
    await page.evaluate(() => {
      performance.clearMeasures('skelwy:names');
      window.longest = 0;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longest = Math.max(window.longest, e.duration);
      }).observe({ type: 'longtask' });
    });
    await page.getByLabel('Seed').fill(seed);
    const handle = await page.waitForFunction(() => {
      const [m] = performance.getEntriesByName('skelwy:names');
      return m && { ms: m.duration, names: m.detail };
    });
    const { ms, names } = await handle.jsonValue();
    await idle();
    big.push({ ms, names, longest: await page.evaluate(() => window.longest) });
  }
  const mid = big.sort((a, b) => a.ms - b.ms)[1];
  console.log(
    `${MAX_DRAWS.toLocaleString('en')} draws of ${BATCH.pattern} (${mid.names.toLocaleString('en')} distinct), ` +
      `request to names listed (median of 3): ${mid.ms.toFixed(0)} ms; the page's longest task meanwhile: ${mid.longest.toFixed(0)} ms`,
  );
} finally {
  await browser.close();
  await server.close();
}
