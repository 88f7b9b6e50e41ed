// The Explain view: the pattern as its parts, each with what it does and,
// from the engine, how many ways it has, how many distinct texts it makes
// and a few of them; then how many names the whole pattern makes.
import { countOf, describeCount, estimateNames, roughly } from './text.js';

const WRAP_WORDS = { '!': 'capitalised', '~': 'reversed' };

// Counts reach the page as doubles; a cap + 1 comes back past this.
const MAX_WAYS = Number.MAX_SAFE_INTEGER;

function waysText(ways) {
  return ways > MAX_WAYS ? `more than ${roughly(MAX_WAYS)} ways` : countOf(ways, 'way');
}

function wrapsText(wraps) {
  // Applied in the order written.
  return [...wraps].map((w) => WRAP_WORDS[w]).join(', then ');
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
    const kind = part.bracket === '(' ? 'literal group (letters stand for themselves)' : 'symbol group';
    const n = part.alternatives.length;
    words = n > 1 ? `${kind}, one of ${n} alternatives each time` : kind;
  }
  return part.wraps ? `${words}; ${wrapsText(part.wraps)}` : words;
}

function countText(r, noun) {
  if (r.error) return `does not compile alone: ${r.error}`;
  const distinct =
    r.bound === 'exact' ? countOf(r.count, `distinct ${noun}`) : describeCount(r).replace(/names?$/, `${noun}s`);
  return `${waysText(r.ways)}, ${distinct}`;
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
// engine could count them, else a range with how each end was found.
export function summaryText(whole, parts, hasWholeWraps) {
  if (whole.bound === 'exact') {
    return `This pattern makes exactly ${countOf(whole.count, 'distinct name')}, from ${waysText(whole.ways)} through it.`;
  }
  const most = [];
  // The product of the parts' counts bounds the names from above, unless
  // the whole name is capitalised or reversed after joining them (which can
  // change how runs of a letter are shortened).
  if (!hasWholeWraps && parts.every((p) => p.bound === 'exact')) {
    const product = parts.reduce((n, p) => n * p.count, 1);
    if (product < whole.ways) most.push(`${roughly(product)} (the parts' counts multiplied)`);
  }
  if (most.length === 0) most.push(whole.ways > MAX_WAYS ? `${roughly(whole.ways)}+ (its ways)` : `${roughly(whole.ways)} (its ways)`);
  const counted = `More than ${whole.count.toLocaleString('en')} distinct names were counted`;
  const { size } = whole.batch;
  const estimate = estimateNames(whole.batch);
  const guess =
    estimate.about !== undefined
      ? `about ${roughly(estimate.about)}`
      : `more than ${roughly(estimate.atLeast)}`;
  return (
    `${whole.bound === 'at least' ? 'Too many ways to count every name. ' : ''}${counted}; ` +
    `at most ${most[0]}. Estimate: ${guess} distinct names, from how many names two batches of ` +
    `${size.toLocaleString('en')} draws share (capture and recapture; uneven odds make it lean low).`
  );
}

// Fills `list` and `summary`; `onPick(range)` is called when a part is
// chosen. Each part's element keeps its range, for the field's caret.
export function renderExplain({ list, summary }, split, result, meanings, onPick) {
  summary.textContent = summaryText(result.whole, result.parts, split.whole !== null);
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
    li.append(pick, element('p', 'ways', countText(r, part.kind === 'symbol' ? 'entry' : 'text')));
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

// Marks the part holding the field's caret at `at` as the current one.
export function markCurrent(list, at) {
  for (const li of list.children) {
    const inside = at >= Number(li.dataset.start) && at <= Number(li.dataset.end);
    li.classList.toggle('current', inside);
    if (inside) li.setAttribute('aria-current', 'true');
    else li.removeAttribute('aria-current');
  }
}
