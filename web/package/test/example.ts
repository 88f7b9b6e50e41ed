// The package's declarations at work, checked by `tsc --noEmit` in CI: a
// program as a user writes it, and the misuses the types must refuse.
import skelwy, {
  type CompileOptions,
  type NameCount,
  type BuiltinLetter,
  type SyntaxChar,
  type TemplateName,
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  findTemplate,
  init,
  learn,
  compileDictionary,
  type CompiledDictionary,
  symbols,
  syntax,
  templates,
  version,
} from 'skelwy';

await init();
await init(new URL('./engine.wasm', import.meta.url));
await init(new Uint8Array(8));

const options: CompileOptions = { collapse: true, dictionary: { x: ['ka', 'to'] } };
const pattern: Pattern = compile('!BVs<v|(dim)>x', options);
const rng = new Random(2024n);
const word: bigint = rng.nextUint64();
const one: string = pattern.draw(rng);
const many: string[] = pattern.drawMany(10, new Random(7));
const distinct: string[] = pattern.distinctNames(1n << 40n);
const counted: NameCount<number> = pattern.countNames(100000);
const exactly: bigint = pattern.countNames(1n << 62n).count;
const bound: 'exact' | 'more than' | 'at least' = counted.bound;
const ways: number = pattern.countWays(1000);
const waysBig: bigint = pattern.countWays(1000n);
const source: string = pattern.source;
// A cap that may be either, as from a user's setting.
const cap: number | bigint = Math.random() < 0.5 ? 10 : 10n;
const either: number | bigint = pattern.countNames(cap).count;
const eitherWays: number | bigint = pattern.countWays(cap);
const saved: string = rng.getState();
rng.setState(saved);
const resumed: Random = Random.fromState(JSON.parse(JSON.stringify(saved)));
const template: TemplateName = 'JapaneseNamesDiverse';
const known: string = findTemplate(template);
const viaDefault: Pattern = skelwy.compile(known, { collapse: true });
const characters: string[] = syntax().map((s) => s.character);
const learned: Pattern = learn(['Marta', 'Jonas'], { units: 'runs' });
const learnedLetters: Record<string, string[]> | null = learned.dictionary;
const shared: CompiledDictionary = compileDictionary({ x: ['ka'] });
const makes: boolean | null = compile('x', { dictionary: shared }).canMake('ka', { maxWork: 1n << 20n });
console.log(either, eitherWays, resumed, viaDefault, characters, learnedLetters, makes);

try {
  compile('a|b', { dictionary: new Map([['s', ['x']]]) });
} catch (e) {
  if (e instanceof PatternError) {
    const code: 'empty stack' | 'invalid split' | 'unbalanced group' = e.code;
    const position: number | null = e.position;
    const openBracket: number | null = e.openBracket;
    console.log(e.message, code, position, openBracket);
  }
}

try {
  compile('(!ß(!ß)) ', { drawWorkLimit: 1 << 10 }).draw(rng);
  compile('s', { drawWorkLimit: 0n }).draw();
} catch (e) {
  if (e instanceof WorkLimitError) {
    const code: 'work limit' = e.code;
    console.log(e.message, code);
  }
}

const names: string[] = templates().map((t) => t.name);
const letters: string[] = symbols().map((s) => `${s.letter}: ${s.meaning}`);
const builtIn: BuiltinLetter[] = symbols().map((s) => s.letter);
const bar: SyntaxChar = '|';
const pokemon: string | null = findTemplate('Pokemon');
const dictionary: Record<string, string[]> = { ...builtinDictionary(), x: ['ka'] };
const text: string = version;
console.log(word, one, many, distinct, exactly, bound, ways, waysBig, source, names, letters, pokemon, dictionary, text);

// @ts-expect-error: x is no built-in letter
const notBuiltIn: BuiltinLetter = 'x';
// @ts-expect-error: a letter is no syntax character
const notSyntax: SyntaxChar = 's';
// @ts-expect-error: a pattern is a string
compile(42);
// @ts-expect-error: collapse is a boolean
compile('s', { collapse: 'yes' });
// @ts-expect-error: no such option
compile('s', { colapse: true });
// @ts-expect-error: a work limit is a number or a BigInt
compile('s', { drawWorkLimit: '1' });
// @ts-expect-error: a seed is a number or a BigInt
new Random('1');
// @ts-expect-error: patterns come from compile()
new Pattern();
// @ts-expect-error: the generator is a Random
pattern.draw(2024);
// @ts-expect-error: a number cap counts in numbers
const wrong: bigint = pattern.countNames(10).count;
// @ts-expect-error: template names are the engine's, exactly
const misspelt: TemplateName = 'pokemon';
// @ts-expect-error: an unknown name may have no template
const unknown: string = findTemplate(String(misspelt));
// @ts-expect-error: a state is the string getState() gives
rng.setState(42n);
// @ts-expect-error: no such units
learn(['Ann'], { units: 'words' });
console.log(wrong, unknown);
