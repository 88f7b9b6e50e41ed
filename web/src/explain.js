// The Explain view: the pattern as its parts, each with what it does and,
// from the engine, how many ways it has, how many distinct texts it makes
// and a few of them; then how many names the whole pattern makes.
import { countOf, describeCount, roughly } from './text.js';
import { partsOf, syntax } from './tokens.js';

// What a wrapper did to what it applies to, by its role in the engine's
// table of syntax characters: the capitalizer's and the reverser's words
// read as a result; any other wrapper is said in the table's own words.
const WRAPPED = { capitalize: 'capitalised', reverse: 'reversed' };
const wrapWord = (w) => WRAPPED[syntax.roleOf[w]] ?? syntax.meanings[w];

// Counts reach the page as doubles; a cap + 1 comes back past this.
const MAX_WAYS = Number.MAX_SAFE_INTEGER;

function waysText(ways) {
  return ways > MAX_WAYS ? `more than ${roughly(MAX_WAYS)} ways` : countOf(ways, 'way');
}

export function wrapsText(wraps) {
  // Applied in the order written.
  return [...wraps].map(wrapWord).join(', then ');
}

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function what(part, meanings) {
  let words;
  if (part.kind === 'symbol') words = `symbol letter: ${meanings.get(part.letter) ?? 'a list entry'}`;
  else if (part.kind === 'literal') words = 'literal text';
  else {
    const kind = part.bracket === syntax.literal ? 'literal group (letters stand for themselves)' : 'symbol group';
    const n = part.alternatives.length;
    words = n > 1 ? `${kind}, one of ${n} alternatives each time` : kind;
  }
  return part.wraps ? `${words}; ${wrapsText(part.wraps)}` : words;
}

// "12 ways, 9 distinct texts"; a symbol letter's are entries.
function countText(r, noun) {
  if (r.error) return `does not compile alone: ${r.error}`;
  const plural = noun === 'entr' ? 'entries' : `${noun}s`;
  const one = noun === 'entr' ? 'entry' : noun;
  const phrase = describeCount(r).replace(/names?$/, (m) => (m === 'name' ? one : plural));
  return `${waysText(r.ways)}, ${phrase}`;
}

function sampleLine(sample, label) {
  const p = element('p', 'sample');
  p.append(`${label} `);
  sample.forEach((s, i) => {
    if (i) p.append(', ');
    p.append(element('code', '', s === '' ? '(nothing)' : s));
  });
  return p;
}

// The summary for the whole pattern: its exact number of names when the
// engine could count them quickly, else the range it surely lies in, with
// how each end was found. (A guess from the draws alone can be hundreds of
// times off for a pattern whose names come up unevenly; "Count exactly"
// gives the figure.)
export function summaryText(whole, parts, productHolds) {
  if (whole.bound === 'exact') {
    return `This pattern makes exactly ${countOf(whole.count, 'distinct name')}, from ${waysText(whole.ways)} through it.`;
  }
  // The product of the parts' counts bounds the names from above, unless
  // the whole name is capitalised or reversed after joining them (which can
  // change how runs of a letter are shortened), or some parts are left out.
  let most = { n: whole.ways, how: 'its ways' };
  if (productHolds && parts.every((p) => p.bound === 'exact')) {
    const product = parts.reduce((n, p) => n * p.count, 1);
    if (product <= most.n) most = { n: product, how: "the parts' counts multiplied" };
  }
  if (whole.bound === 'at least' && most.n === whole.count) {
    return `This pattern makes exactly ${countOf(whole.count, 'distinct name')}: that many were found, and ${most.how} allow no more.`;
  }
  // Names found for sure: those counted, or those two batches of draws
  // found between them, whichever are more.
  const batch = whole.batch;
  const drawn = batch ? batch.first + batch.second - batch.shared : 0;
  let least;
  if (drawn > whole.count + (whole.bound === 'more than' ? 1 : 0)) {
    least = { n: drawn, text: `Two batches of ${batch.size.toLocaleString('en')} draws found ${countOf(drawn, 'distinct name')} between them` };
  } else if (whole.bound === 'more than') {
    least = { n: whole.count + 1, text: `More than ${whole.count.toLocaleString('en')} distinct names were counted` };
  } else {
    least = { n: whole.count, text: `Too many ways to count every name; ${countOf(whole.count, 'distinct name')} were found` };
  }
  // Past what a double holds exactly, the ways bound nothing useful.
  if (most.n > MAX_WAYS) {
    return `${least.text}; it has more than ${roughly(MAX_WAYS)} ways through it. So at least ${roughly(least.n)} distinct names, with no upper bound known; “Count exactly” counts them.`;
  }
  return (
    `${least.text}; at most ${roughly(most.n)} (${most.how}). So between ${roughly(least.n)} and ` +
    `${roughly(most.n)} distinct names, for sure; “Count exactly” counts them.`
  );
}

// Fills `list` and `summary`; `onPick(range)` is called when a part is
// chosen. Each part's element keeps its range, for the field's caret.
export function renderExplain({ list, summary }, split, result, meanings, onPick) {
  summary.textContent = summaryText(result.whole, result.parts, split.whole === null && !split.left);
  summary.dataset.ways = result.whole.ways;
  const items = [];
  split.parts.forEach((part, i) => {
    const r = result.parts[i];
    const li = element('li', 'part');
    li.dataset.start = part.start;
    li.dataset.end = part.end;
    li.dataset.ways = r.ways;
    const pick = element('button', 'pick');
    pick.type = 'button';
    pick.append(element('code', `kind-${part.kind}`, part.source), ` ${what(part, meanings)}`);
    pick.addEventListener('click', () => onPick(part));
    li.append(pick, element('p', 'ways', countText(r, part.kind === 'symbol' ? 'entr' : 'text')));
    if (!r.error && r.sample.length) li.append(sampleLine(r.sample, 'Such as'));
    if (part.kind === 'group' && part.alternatives.length > 1) {
      const alts = element('ol', 'alternatives');
      part.alternatives.forEach((alt, k) => {
        const a = r.alternatives[k];
        const item = element('li');
        item.dataset.ways = a.ways;
        item.append(
          element('code', '', alt.source === '' ? '(empty)' : alt.source),
          ` ${countText(a, 'text')}`,
        );
        alts.append(item);
      });
      li.append(alts);
    }
    items.push(li);
  });
  if (split.left) {
    items.push(element('li', 'part', `…and ${countOf(split.left, 'more part')}, not listed.`));
  }
  if (split.whole) {
    const li = element('li', 'part');
    li.dataset.start = split.whole.start;
    li.dataset.end = split.whole.end;
    const pick = element('button', 'pick');
    pick.type = 'button';
    pick.append(element('code', 'kind-wrap', split.whole.wraps), ` at the end: the whole name ${wrapsText(split.whole.wraps)}`);
    pick.addEventListener('click', () => onPick(split.whole));
    li.append(pick);
    items.push(li);
  }
  list.replaceChildren(...items);
}

// Marks the part of the character after the field's caret at `at` (at the
// end, the last one) as the current one.
export function markCurrent(list, at) {
  const items = [...list.children];
  const inside = (li) => Number(li.dataset.start) <= at && at < Number(li.dataset.end);
  const found = items.find(inside) ?? items.findLast((li) => Number(li.dataset.end) === at);
  for (const li of items) {
    li.classList.toggle('current', li === found);
    if (li === found) li.setAttribute('aria-current', 'true');
    else li.removeAttribute('aria-current');
  }
}

// More parts than this are left out of the view: each costs the engine a
// compile and a count.
const MAX_PARTS = 60;
// The view counts each part up to this, and estimates the whole pattern's
// names from two batches of this many draws.
const PART_CAP = 10_000;
const ESTIMATE_BATCH = 10_000;
const SAMPLES = 8;

export class ExplainView {
  // `meanings`: the engine's words for its letters (Map letter -> words);
  // `letters`: the Letters view; `onPick(part)` when a part is chosen.
  constructor({ meanings, letters, onPick }) {
    Object.assign(this, { meanings, letters, onPick });
    this.view = document.getElementById('explain');
    this.list = document.getElementById('parts');
    this.summary = document.getElementById('explain-summary');
    this.split = null; // the parts of the pattern last asked about
    this.explained = null; // the pattern the view shows
  }

  // What to ask the engine about `pattern` and its parts, or null when
  // it has none to list (a bracket or bar out of place).
  request(pattern) {
    const split = partsOf(pattern, this.letters.letters);
    this.split = split;
    if (!split) return null;
    split.left = Math.max(0, split.parts.length - MAX_PARTS);
    split.parts = split.parts.slice(0, MAX_PARTS);
    return {
      pattern,
      texts: split.parts.map((p) => ({ text: p.text, alternatives: (p.alternatives ?? []).map((a) => a.text) })),
      cap: PART_CAP,
      samples: SAMPLES,
      batch: ESTIMATE_BATCH,
    };
  }

  // The engine's answer for the names on screen, `shown`.
  show(data, shown) {
    // The count the names line gives is the one the summary starts from.
    const whole = { ...data.whole, ...shown.counted };
    renderExplain({ list: this.list, summary: this.summary }, this.split, { ...data, whole }, this.letterMeanings(), this.onPick);
    this.explained = shown.pattern;
  }

  clear() {
    this.explained = null;
    this.list.replaceChildren();
    this.summary.textContent = '';
  }

  nothingToExplain() {
    this.summary.textContent = 'Nothing to explain until the pattern compiles.';
  }

  // The parts of a pattern since edited point at the wrong characters.
  setStale(stale) {
    if (stale) this.view.dataset.stale = 'true';
    else delete this.view.dataset.stale;
    for (const b of this.list.querySelectorAll('.pick')) b.disabled = stale;
  }

  // The part at the field's caret.
  markCurrent(at) {
    markCurrent(this.list, at);
  }

  // What each letter means: the engine's words for a built-in letter the
  // user has not changed.
  letterMeanings() {
    const { meanings, letters } = this;
    const out = new Map();
    for (const letter of letters.letters) {
      const edited = letter in letters.edits;
      out.set(letter, meanings.has(letter) && !edited ? meanings.get(letter) : edited && meanings.has(letter) ? `${meanings.get(letter)}, with your entries` : 'your own letter');
    }
    return out;
  }
}
