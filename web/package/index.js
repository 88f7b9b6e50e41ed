// The package in browsers, Web Workers and bundlers. The engine's
// WebAssembly is inlined (engine-wasm.js, made at build time), so that no
// bundler or server needs to be told where a .wasm file is; init(url)
// loads one from elsewhere instead.
import * as api from './api.js';
import { configure } from './load.js';
import { ENGINE_WASM } from './engine-wasm.js';

let bytes;

function decode(base64) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i);
  return out;
}

configure({
  bytes: () => (bytes ??= decode(ENGINE_WASM)),
  resolve: (url) => new URL(url, globalThis.location?.href),
  read: (url) => fetch(url),
});

export * from './api.js';
export default { ...api };
