// Writes the declaration of TemplateName, the union of the built-in
// templates' names, from the engine itself (the package built beside it),
// so that the declarations name no template the engine lacks.
//
//   node template_names.mjs PACKAGE_DIR OUTPUT
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, output] = process.argv.slice(2);
const { templates } = await import(pathToFileURL(join(packageDir, 'node.js')));
const names = templates().map(({ name }) => `  | ${JSON.stringify(name)}`);
writeFileSync(
  output,
  `// The built-in templates' names, written from the engine at build time.\nexport type TemplateName =\n${names.join('\n')};\n`,
);
