// Writes what the package says of the engine's built-in tables, read from
// the engine itself (the package built beside it), so that nothing is
// listed by hand: builtin-names.d.ts, the declarations TemplateName (the
// templates' names), BuiltinLetter (the symbol letters), SyntaxChar (the
// syntax characters) and SyntaxRole (what each does), each a union of
// literals; and the package's README, its comment that marks the place of
// the language's tables replaced by the tables of symbols() and syntax().
//
//   node builtin_names.mjs PACKAGE_DIR OUTPUT README_SOURCE README_OUTPUT
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, output, readmeSource, readmeOutput] = process.argv.slice(2);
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

// A table row's cell as Markdown shows it: a bar would end the cell.
const code = (text) => `\`${text.replace(/\|/g, '\\|')}\``;
const tables = [
  '| Letter | Stands for |',
  '|---|---|',
  ...symbols().map(({ letter, meaning }) => `| ${code(letter)} | ${meaning} |`),
  '',
  '| Character | What it does |',
  '|---|---|',
  ...syntax().map(({ character, meaning }) => `| ${code(character)} | ${meaning} |`),
  '',
].join('\n');
const readme = readFileSync(readmeSource, 'utf8');
const marker = /^<!-- The tables of symbols\(\) and syntax\(\) go here[\s\S]*?-->\n/m;
if (!marker.test(readme)) throw new Error(`${readmeSource} has no place marked for the language's tables`);
writeFileSync(readmeOutput, readme.replace(marker, tables));
