#!/usr/bin/env python3
"""Writes the engine's WebAssembly as a JavaScript module of its base64
text, which the package's browser entry imports: a bundler then ships it
with the code, with no .wasm file to find, copy or serve.

inline_wasm.py ENGINE_WASM OUTPUT_JS
"""
import base64
import sys


def main():
    wasm_path, out_path = sys.argv[1:]
    with open(wasm_path, 'rb') as f:
        text = base64.b64encode(f.read()).decode('ascii')
    with open(out_path, 'w', encoding='ascii') as f:
        f.write('// The engine, engine.wasm, in base64: made by inline_wasm.py at build time.\n')
        f.write(f"export const ENGINE_WASM = '{text}';\n")


if __name__ == '__main__':
    main()
