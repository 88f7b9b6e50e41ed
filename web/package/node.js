// The package in Node.js: the WebAssembly is read from the package's own
// folder, at once, so that no call needs init() first; init() reads a
// file: URL or a path from disk, and fetches any other URL.
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import * as api from './api.js';
import { configure } from './load.js';

const ENGINE_WASM = new URL('./engine.wasm', import.meta.url);

configure({
  bytes: () => readFileSync(fileURLToPath(ENGINE_WASM)),
  // A URL, or else a path.
  resolve: (url) => (URL.canParse(url) ? new URL(url) : pathToFileURL(resolve(url))),
  read: async (url) => {
    if (url.protocol !== 'file:') return fetch(url);
    // A Response, as fetch would give: ok, with the file's bytes.
    return new Response(await readFile(url));
  },
});

export * from './api.js';
export default { ...api };
