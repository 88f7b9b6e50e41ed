// Writes what the page's build needs of the engine's tables, from the
// package built beside it: the symbol letters and the syntax characters,
// as JSON { letters, syntax }, so that the reference's examples are found
// by the engine's own characters.
//
//   node engine_tables.mjs PACKAGE_DIR OUTPUT
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, output] = process.argv.slice(2);
const { symbols, syntax } = await import(pathToFileURL(join(packageDir, 'node.js')));
const tables = { letters: symbols().map((s) => s.letter), syntax: syntax().map((s) => s.character) };
writeFileSync(output, `${JSON.stringify(tables)}\n`);
