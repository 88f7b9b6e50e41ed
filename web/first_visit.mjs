// Prints how long a first visit to the playground takes to list its first
// names in headless Chromium, served gzipped as a web server would, over
// networks that Chromium emulates. Figures only; nothing passes or fails.
// Run after `cmake --workflow --preset web`:
//
//   node first_visit.mjs [SITE_DIR] [LOADS]
//
// SITE_DIR (default build/web) is a built site: another build of it (the
// page without a change, say) can be measured beside this one.
import { resolve } from 'node:path';

import { WEB_DIR, launchChromium, serve } from './test/harness.mjs';

const dir = resolve(process.argv[2] ?? WEB_DIR);
const LOADS = Number(process.argv[3] ?? 5);
// Down (and up) in kbit/s, and the round trip's latency in ms.
const NETWORKS = [
  { name: 'slow mobile (1.6 Mbit/s, 150 ms)', kbit: 1600, latency: 150 },
  { name: 'broadband (10 Mbit/s, 40 ms)', kbit: 10000, latency: 40 },
];
const { url, sent, close } = await serve(dir, { gzip: true });
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await launchChromium();
try {
  for (const net of NETWORKS) {
    const times = [];
    for (let i = 0; i < LOADS; i++) {
      sent.clear();
      const page = await browser.context.newPage();
      const cdp = await browser.context.newCDPSession(page);
      await cdp.send('Network.enable');
      const bytesPerSecond = (net.kbit * 1000) / 8;
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency: net.latency,
        downloadThroughput: bytesPerSecond,
        uploadThroughput: bytesPerSecond,
      });
      await page.goto(url);
      const handle = await page.waitForFunction(
        () => {
          const [m] = performance.getEntriesByName('skelwy:names');
          return m && m.startTime + m.duration;
        },
        null,
        { timeout: 120000 },
      );
      times.push(await handle.jsonValue());
      await page.close();
    }
    const bytes = [...sent.values()].reduce((a, b) => a + b, 0);
    console.log(
      `${net.name}: first names ${median(times).toFixed(0)} ms after navigation (median of ${LOADS}; ` +
        `${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}), ` +
        `${sent.size} files, ${(bytes / 1024).toFixed(1)} KiB gzipped`,
    );
  }
} finally {
  await browser.close();
  await close();
}
