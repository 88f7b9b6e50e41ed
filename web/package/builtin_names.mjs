// Writes builtin-names.d.ts, the declarations of what the engine has built in:
// TemplateName (the templates' names), BuiltinLetter (the symbol letters),
// SyntaxChar (the syntax characters) and SyntaxRole (what each does), each
// a union of literals read from the engine itself (the package built
// beside it), so that the declarations name nothing the engine lacks and
// nothing is listed by hand.
//
//   node builtin_names.mjs PACKAGE_DIR OUTPUT
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, output] = process.argv.slice(2);
const { symbols, syntax, templates } = await import(pathToFileURL(join(packageDir, 'node.js')));

// A union of `values`, each after its words where it has some.
const union = (values) =>
  values.map(({ value, words }) => `${words ? `  // ${words}\n` : ''}  | ${JSON.stringify(value)}`).join('\n');

writeFileSync(
  output,
  `// What the engine has built in, written from the engine at build time.

/** The name of a built-in template: see templates(). */
export type TemplateName =
${union(templates().map(({ name }) => ({ value: name })))};

/** A built-in symbol letter, in the engine's order: see symbols(). */
export type BuiltinLetter =
${union(symbols().map(({ letter, meaning }) => ({ value: letter, words: meaning })))};

/** A character of the pattern language that is not text, in the engine's order: see syntax(). */
export type SyntaxChar =
${union(syntax().map(({ character, meaning }) => ({ value: character, words: meaning })))};

/** What a syntax character does, as the engine's SyntaxRole names it: see syntax(). */
export type SyntaxRole =
${union(syntax().map(({ role, character }) => ({ value: role, words: character })))};
`,
);
