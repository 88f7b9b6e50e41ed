// The playground page: reads the controls, asks the engine's worker for
// names and shows what comes back. Only the latest input's results are
// shown; a run that takes too long is stopped by ending its worker. Names
// on screen that no longer belong to the input are marked out of date.
import { Editor } from './editor.js';
import { markCurrent, renderExplain } from './explain.js';
import { StoredList } from './store.js';
import {
  MAX_COUNT,
  MAX_SEED,
  characterAt,
  countOf,
  describeCount,
  errorWords,
  formatFragment,
  markRange,
  parseCount,
  parseFragment,
  parseSeed,
  randomSeed,
} from './text.js';
import { partsOf } from './tokens.js';

const DEBOUNCE_MS = 150;
const SHOW_WORKING_MS = 200;
// Distinct names are counted exactly up to this many: counting a million
// takes the engine about a second, too long to redo at every key.
const COUNT_CAP = 100_000;
// The Explain view counts each part up to this, and estimates the whole
// pattern's names from two batches of this many draws.
const PART_CAP = 10_000;
const ESTIMATE_BATCH = 10_000;
const SAMPLES = 8;
// More parts than this are left out of the view: each costs the engine a
// compile and a count.
const MAX_PARTS = 60;
const DEFAULT_TEMPLATE = 'MiddleEarth';
const RUNNING = ['waiting', 'working', 'counting', 'explaining'];

const $ = (id) => document.getElementById(id);
const ui = {
  form: $('controls'),
  pattern: $('pattern'),
  colours: $('pattern-colours'),
  bracketNote: $('bracket-note'),
  template: $('template'),
  count: $('count'),
  countError: $('count-error'),
  seed: $('seed'),
  seedError: $('seed-error'),
  newNames: $('new-names'),
  stop: $('stop'),
  undoLine: $('undo-line'),
  undoText: $('undo-text'),
  undo: $('undo'),
  status: $('status'),
  error: $('error'),
  errorText: $('error-text'),
  errorWhy: $('error-why'),
  errorWhereLine: $('error-where-line'),
  errorWhere: $('error-where'),
  results: $('results'),
  nameCount: $('name-count'),
  staleNote: $('stale-note'),
  copy: $('copy'),
  download: $('download'),
  copyLink: $('copy-link'),
  tabNames: $('tab-names'),
  tabExplain: $('tab-explain'),
  namesView: $('names-view'),
  names: $('names'),
  explain: $('explain'),
  explainSummary: $('explain-summary'),
  parts: $('parts'),
  kept: $('kept'),
  keptEmpty: $('kept-empty'),
  copyKept: $('copy-kept'),
  clearKept: $('clear-kept'),
  recentList: $('recent-list'),
  clearRecent: $('clear-recent'),
  symbols: $('symbols'),
  version: $('version'),
  toReference: $('to-reference'),
  referenceHeading: $('reference-heading'),
};

let templates = [];
let meanings = new Map(); // symbol letter -> what it stands for
let engine = null; // { worker, ready }
let nextId = 1;
let current = null; // the latest request: { id, pattern, count, seed, started }
let posted = false; // the worker holds `current`
let debounce = 0;
let workingTimer = 0;
let shown = null; // the input the names on screen belong to
let shownNames = [];
let explained = null; // the pattern the Explain view shows
let split = null; // that pattern's parts
let addressed = false; // a finished run has set the address
let ownPattern = null; // the pattern a template replaced, for Undo
const editor = new Editor(ui.pattern, ui.colours, ui.bracketNote);
const recent = new StoredList('skelwy:recent-patterns', 20);
const kept = new StoredList('skelwy:kept-names', 200);

function startEngine() {
  const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  const ready = new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.type !== 'ready') return;
      worker.onmessage = onEngineMessage;
      // From now on an uncaught error is a failure of the current run.
      worker.onerror = (event) => {
        event.preventDefault();
        onEngineMessage({ data: { type: 'failed', id: current?.id } });
      };
      resolve(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || 'the engine did not load'));
    };
  });
  ready.catch(() => {}); // reported by whoever awaits it
  engine = { worker, ready };
  return ready;
}

function restartEngine() {
  engine.worker.terminate();
  startEngine().catch(showLoadFailure);
}

// Ends whatever the worker is doing for a request that is no longer wanted.
function abandon() {
  clearTimeout(debounce);
  clearTimeout(workingTimer);
  if (posted) restartEngine();
  posted = false;
  current = null;
}

function setState(state) {
  ui.results.dataset.state = state;
  const running = RUNNING.includes(state);
  ui.results.setAttribute('aria-busy', String(running));
  // Stop is there from the first moment a run is due, so that Escape and
  // Stop end it whatever it is doing.
  ui.stop.disabled = !running;
}

// `shownBeside`: the same words stand on screen already (an error at the
// field), so the status line only says them to a screen reader.
function setStatus(text, shownBeside = false) {
  // The same words again are not said again.
  if (ui.status.textContent !== text) ui.status.textContent = text;
  ui.status.classList.toggle('for-readers', shownBeside);
}

// The input as typed, each field checked: { input } or { problems }.
function readInput() {
  const count = parseCount(ui.count.value);
  const seed = parseSeed(ui.seed.value);
  const problems = [];
  fieldError(ui.count, ui.countError, 'count-help', count === null && `Draws must be a whole number from 1 to ${MAX_COUNT.toLocaleString('en')}.`);
  fieldError(ui.seed, ui.seedError, 'seed-help', seed === null && `The seed must be a whole number from 0 to ${MAX_SEED}.`);
  if (count === null) problems.push(ui.countError.textContent);
  if (seed === null) problems.push(ui.seedError.textContent);
  return problems.length ? { problems } : { input: { pattern: ui.pattern.value, count, seed } };
}

function fieldError(field, note, help, text) {
  field.setAttribute('aria-invalid', String(Boolean(text)));
  note.hidden = !text;
  note.textContent = text || '';
  field.setAttribute('aria-describedby', text ? `${help} ${note.id}` : help);
}

const sameInput = (a, b) => a && b && a.pattern === b.pattern && a.count === b.count && a.seed === b.seed;

// The names on screen are current only for the input they came from.
function markStale() {
  const { input } = readInputQuietly();
  const stale = shown !== null && !sameInput(shown, input);
  ui.results.dataset.stale = String(stale);
  ui.staleNote.hidden = !stale;
  if (stale) ui.names.setAttribute('aria-describedby', 'stale-note');
  else ui.names.removeAttribute('aria-describedby');
  const none = shownNames.length === 0 || stale;
  ui.copy.disabled = ui.download.disabled = ui.copyLink.disabled = none;
  nameActions.copy.disabled = stale;
  // The parts of a pattern since edited point at the wrong characters.
  if (stale) ui.explain.dataset.stale = 'true';
  else delete ui.explain.dataset.stale;
  for (const b of ui.parts.querySelectorAll('.pick')) b.disabled = stale;
}

function readInputQuietly() {
  const count = parseCount(ui.count.value);
  const seed = parseSeed(ui.seed.value);
  return { input: count === null || seed === null ? null : { pattern: ui.pattern.value, count, seed } };
}

// Called on every edit: the run itself waits until typing pauses, but the
// page is busy with it (and Stop ends it) from now.
function scheduleRun() {
  clearTimeout(debounce);
  markStale();
  setState('waiting');
  debounce = setTimeout(run, DEBOUNCE_MS);
}

async function run() {
  const { input, problems } = readInput();
  if (!input) {
    abandon();
    markStale();
    setState('invalid');
    setStatus(problems.join(' '), true);
    return;
  }
  syncTemplate(input.pattern);
  // Work still going on is for input that has changed: end it. (A request
  // not yet posted to a starting engine is simply never posted.)
  abandon();
  const request = { id: nextId++, ...input, started: performance.now() };
  current = request;
  markStale();
  setState('waiting');
  workingTimer = setTimeout(() => {
    if (current === request) {
      hideError(); // it was for the input before
      setState('working');
      setStatus('Working… (Stop or Escape ends it)');
    }
  }, SHOW_WORKING_MS);
  try {
    await engine.ready;
  } catch (e) {
    showLoadFailure(e);
    return;
  }
  if (current !== request) return;
  posted = true;
  engine.worker.postMessage({
    id: request.id,
    pattern: request.pattern,
    count: request.count,
    seed: request.seed,
    cap: COUNT_CAP,
  });
}

function onEngineMessage({ data }) {
  // Results for input that has since changed are dropped.
  if (!current || data.id !== current.id) return;
  switch (data.type) {
    case 'error': {
      const { pattern } = current;
      finish();
      showError(data, pattern);
      break;
    }
    case 'names':
      showNames(data.names);
      performance.measure('skelwy:names', { start: current.started, detail: data.names.length });
      setState(ui.results.dataset.state === 'working' ? 'counting' : 'names');
      break;
    case 'count':
      ui.nameCount.textContent = `The pattern can make ${describeCount(data)}.`;
      shown.counted = data;
      if (explainOpen()) askExplain();
      else done();
      break;
    case 'explained':
      showExplain(data);
      done();
      break;
    case 'failed':
      finish();
      restartEngine();
      clearNames();
      setState('failed');
      // Errors are values; what ends the engine is running out of memory.
      setStatus('The engine ran out of memory on this pattern; a fresh one has started.');
      break;
  }
}

function finish() {
  posted = false;
  clearTimeout(workingTimer);
  current = null;
}

// A finished run: the address becomes its link, a new entry in the
// browser's history, so that Back brings back the names before.
function done() {
  finish();
  setState('done');
  setStatus(`${countOf(shownNames.length, 'name')}.`);
  const link = formatFragment(shown);
  if (location.hash !== link) {
    if (addressed) history.pushState(null, '', link);
    else history.replaceState(null, '', link);
  }
  addressed = true;
  remember(shown.pattern);
}

function stop() {
  if (!RUNNING.includes(ui.results.dataset.state)) return;
  const counting = ['counting', 'names', 'explaining'].includes(ui.results.dataset.state);
  abandon();
  if (counting && shown && !shown.counted) ui.nameCount.textContent = 'Not counted: stopped.';
  setState('stopped');
  markStale();
  setStatus('Stopped. Edit the pattern to go on.');
}

function clearNames() {
  shown = null;
  shownNames = [];
  explained = null;
  ui.names.replaceChildren();
  ui.parts.replaceChildren();
  ui.explainSummary.textContent = '';
  ui.nameCount.textContent = '';
  markStale();
}

function showNames(names) {
  hideError();
  shown = { pattern: current.pattern, count: current.count, seed: current.seed };
  shownNames = names;
  const items = document.createDocumentFragment();
  for (const name of names) {
    const li = document.createElement('li');
    li.textContent = name;
    li.tabIndex = -1;
    if (kept.has(name)) li.className = 'kept';
    items.append(li);
  }
  if (names.length) items.firstChild.tabIndex = 0;
  ui.names.replaceChildren(items);
  // The buttons start at the first name, where they show what a name offers.
  attachActions(ui.names.firstElementChild);
  ui.nameCount.textContent = 'Counting…';
  markStale();
  setStatus(`${countOf(names.length, 'name')}.`);
}

// One Copy and one Keep serve every name: they move into the name pointed
// at or focused (a tap focuses it), which keeps a list of ten thousand
// names as light as their text. Arrow keys move between names; Tab goes on
// to the name's two buttons.
const nameActions = (() => {
  const box = document.createElement('span');
  box.className = 'name-actions';
  const copy = miniButton('copy-one', 'Copy', 'name-here');
  const keep = miniButton('keep-one', 'Keep', 'name-here');
  box.append(copy, keep);
  return { box, copy, keep };
})();

const nameOf = (li) => li.firstChild.textContent;

function attachActions(li) {
  if (!li || nameActions.box.parentElement === li) return;
  ui.names.querySelector('#name-here')?.removeAttribute('id');
  li.id = 'name-here';
  li.append(nameActions.box);
  setKept(nameActions.keep, li.classList.contains('kept'));
}

// Its face is drawn by the style sheet, so that a name's item holds the
// name as its only text (what a screen reader or a copy of the list gets).
function miniButton(className, label, describedBy) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = `mini ${className}`;
  b.setAttribute('aria-label', label);
  if (describedBy) b.setAttribute('aria-describedby', describedBy);
  return b;
}

function setKept(button, on) {
  button.setAttribute('aria-pressed', String(on));
}

function onNameAction(e) {
  const li = e.target.closest('li');
  const name = nameOf(li);
  if (e.target === nameActions.copy) copyText(name, `Copied ${name}.`);
  else {
    const on = !li.classList.contains('kept');
    if (on) kept.add(name);
    else kept.remove(name);
    li.classList.toggle('kept', on);
    setKept(nameActions.keep, on);
    showKept();
  }
}

function onNamesKey(e) {
  const li = e.target.closest('li');
  if (!li || e.target !== li) return;
  const next = { ArrowDown: li.nextElementSibling, ArrowUp: li.previousElementSibling }[e.key];
  if (!next) return;
  e.preventDefault();
  li.tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
}

function showKept() {
  const items = kept.items.map((name, i) => {
    const li = document.createElement('li');
    const text = document.createElement('span');
    text.className = 'name';
    text.id = `kept-${i}`;
    text.textContent = name;
    const copy = miniButton('copy-one', 'Copy', text.id);
    copy.addEventListener('click', () => copyText(name, `Copied ${name}.`));
    const remove = miniButton('remove-one', 'Remove', text.id);
    remove.addEventListener('click', () => {
      kept.remove(name);
      showKept();
      for (const li of ui.names.children) if (nameOf(li) === name) li.classList.remove('kept');
      setKept(nameActions.keep, nameActions.box.parentElement?.classList.contains('kept') ?? false);
    });
    li.append(text, copy, remove);
    return li;
  });
  ui.kept.replaceChildren(...items);
  ui.keptEmpty.hidden = items.length > 0;
  ui.copyKept.disabled = ui.clearKept.disabled = items.length === 0;
}

function remember(pattern) {
  if (pattern.trim() === '') return;
  recent.add(pattern);
  showRecent();
}

function showRecent() {
  ui.recentList.replaceChildren(
    ...recent.items.map((pattern) => {
      const li = document.createElement('li');
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'quiet load';
      const code = document.createElement('code');
      code.textContent = pattern;
      b.append(code);
      b.addEventListener('click', () => loadPattern(pattern));
      li.append(b);
      return li;
    }),
  );
  ui.clearRecent.disabled = recent.items.length === 0;
}

function loadPattern(pattern) {
  if (ui.pattern.value !== pattern) keepOwnPattern(`Loaded a pattern in place of yours.`);
  ui.pattern.value = pattern;
  editor.update();
  ui.pattern.focus();
  run();
}

// Before a template or an example replaces a pattern of the user's own,
// it is kept for Undo (and among the recent patterns).
function keepOwnPattern(text) {
  const value = ui.pattern.value;
  const own = value.trim() !== '' && !templates.some((t) => t.pattern === value);
  if (own && ownPattern === null) {
    ownPattern = value;
    remember(value);
  }
  if (ownPattern !== null) {
    ui.undoText.textContent = text;
    ui.undoLine.hidden = false;
  }
}

function undoReplace() {
  if (ownPattern === null) return;
  ui.pattern.value = ownPattern;
  forgetOwnPattern();
  editor.update();
  ui.pattern.focus();
  run();
}

function forgetOwnPattern() {
  ownPattern = null;
  ui.undoLine.hidden = true;
}

function showError({ codeText, position, openBracket, text }, pattern) {
  clearNames();
  // A group left open: its message gives no position, but the engine names
  // the bracket, the innermost one still open, and the page marks it.
  const range = markRange(pattern, position ?? openBracket);
  const ch = range ? pattern.slice(range.start, range.end) : null;
  const character = range ? characterAt(pattern, range.start) : null;
  ui.pattern.setAttribute('aria-invalid', 'true');
  ui.pattern.setAttribute('aria-describedby', 'pattern-help error');
  ui.error.hidden = false;
  ui.errorText.textContent = text;
  const words = errorWords(codeText, ch, character);
  ui.errorWhy.textContent = `That is: ${words}`;
  ui.errorWhereLine.hidden = range === null;
  if (range) showMark(pattern, range, character);
  editor.setError(range);
  ui.explainSummary.textContent = 'Nothing to explain until the pattern compiles.';
  setState('error');
  // Said once, here; the box at the field is not a live region.
  const what = codeText === 'work limit' ? 'The pattern gives no names' : 'The pattern does not compile';
  setStatus(`${what}: ${words}`, true);
}

// The pattern around the faulty character, with that character marked; a
// click selects it in the field.
function showMark(pattern, { start, end }, character) {
  const context = 24;
  const from = Math.max(0, start - context);
  const to = Math.min(pattern.length, end + context);
  const mark = document.createElement('mark');
  mark.textContent = pattern.slice(start, end);
  const code = document.createElement('code');
  code.append(
    (from > 0 ? '…' : '') + pattern.slice(from, start),
    mark,
    pattern.slice(end, to) + (to < pattern.length ? '…' : ''),
  );
  ui.errorWhere.replaceChildren(`At character ${character}: `, code);
  ui.errorWhere.onclick = () => {
    ui.pattern.focus();
    ui.pattern.setSelectionRange(start, end);
  };
}

function hideError() {
  ui.error.hidden = true;
  ui.pattern.setAttribute('aria-invalid', 'false');
  ui.pattern.setAttribute('aria-describedby', 'pattern-help');
  editor.setError(null);
}

const explainOpen = () => ui.tabExplain.getAttribute('aria-selected') === 'true';

// Asks the engine about each part of the pattern whose names are shown.
function askExplain() {
  const pattern = shown.pattern;
  split = partsOf(pattern, [...meanings.keys()]);
  if (!split) {
    done();
    return;
  }
  split.left = Math.max(0, split.parts.length - MAX_PARTS);
  split.parts = split.parts.slice(0, MAX_PARTS);
  if (!current) {
    current = { id: nextId++, ...shown, started: performance.now() };
    setState('explaining');
  } else setState(ui.results.dataset.state === 'names' ? 'names' : 'explaining');
  posted = true;
  engine.worker.postMessage({
    type: 'explain',
    id: current.id,
    pattern,
    texts: split.parts.map((p) => ({ text: p.text, alternatives: (p.alternatives ?? []).map((a) => a.text) })),
    seed: shown.seed,
    cap: PART_CAP,
    samples: SAMPLES,
    batch: ESTIMATE_BATCH,
  });
}

function showExplain(data) {
  // The count the names line gives is the one the summary starts from.
  const whole = { ...data.whole, ...shown.counted };
  renderExplain({ list: ui.parts, summary: ui.explainSummary }, split, { ...data, whole }, meanings, (part) => {
    editor.setHighlight({ start: part.start, end: part.end });
    ui.pattern.focus();
    ui.pattern.setSelectionRange(part.start, part.end);
  });
  explained = shown.pattern;
  markStale();
}

function selectTab(tab) {
  const explain = tab === ui.tabExplain;
  ui.tabNames.setAttribute('aria-selected', String(!explain));
  ui.tabExplain.setAttribute('aria-selected', String(explain));
  ui.tabNames.tabIndex = explain ? -1 : 0;
  ui.tabExplain.tabIndex = explain ? 0 : -1;
  ui.namesView.hidden = explain;
  ui.explain.hidden = !explain;
  if (!explain) editor.setHighlight(null);
  if (explain && shown && explained !== shown.pattern && ui.results.dataset.state === 'done') askExplain();
}

function syncTemplate(pattern) {
  const index = templates.findIndex((t) => t.pattern === pattern);
  ui.template.value = index < 0 ? '' : String(index);
}

function namesText(names) {
  return names.join('\n') + '\n';
}

async function copyText(text, said) {
  try {
    await navigator.clipboard.writeText(text);
    setStatus(said);
  } catch {
    setStatus('The browser did not allow copying.');
  }
}

function downloadNames() {
  const url = URL.createObjectURL(new Blob([namesText(shownNames)], { type: 'text/plain;charset=utf-8' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = 'skelwy-names.txt';
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// The fields as a link gives them; false when they already say so.
function applyFragment() {
  const { pattern, count, seed } = parseFragment(location.hash);
  const fallback = templates.find((t) => t.name === DEFAULT_TEMPLATE);
  const next = {
    pattern: pattern ?? fallback?.pattern ?? '',
    count: count !== undefined && parseCount(count) !== null ? count : ui.count.value,
    seed: seed !== undefined && parseSeed(seed) !== null ? parseSeed(seed) : randomSeed(),
  };
  if (next.pattern === ui.pattern.value && next.count === ui.count.value && next.seed === ui.seed.value) return false;
  ui.pattern.value = next.pattern;
  ui.count.value = next.count;
  ui.seed.value = next.seed;
  editor.update();
  return true;
}

function showLoadFailure(e) {
  setState('failed');
  setStatus(`The engine could not start: ${e.message}`);
}

function fillReference(symbols) {
  for (const { letter, meaning } of symbols) {
    const dt = document.createElement('dt');
    const kbd = document.createElement('kbd');
    kbd.textContent = letter;
    dt.append(kbd);
    const dd = document.createElement('dd');
    dd.textContent = meaning;
    ui.symbols.append(dt, dd);
  }
}

// The reference's examples load into the field when clicked.
function wireExamples() {
  for (const b of document.querySelectorAll('.reference button.example')) {
    b.addEventListener('click', () => loadPattern(b.textContent));
  }
}

function wire() {
  ui.form.addEventListener('submit', (e) => {
    e.preventDefault();
    run();
  });
  // A pattern is one line: Enter draws at once instead.
  ui.pattern.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      run();
    }
  });
  ui.pattern.addEventListener('input', forgetOwnPattern);
  for (const field of [ui.pattern, ui.count, ui.seed]) field.addEventListener('input', scheduleRun);
  ui.template.addEventListener('change', () => {
    const t = templates[Number(ui.template.value)];
    if (!t) return;
    keepOwnPattern(`The template ${t.name} replaced your pattern.`);
    ui.pattern.value = t.pattern;
    editor.update();
    run();
  });
  ui.undo.addEventListener('click', undoReplace);
  ui.newNames.addEventListener('click', () => {
    ui.seed.value = randomSeed();
    run();
  });
  ui.stop.addEventListener('click', stop);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') stop();
  });
  ui.copy.addEventListener('click', () => copyText(namesText(shownNames), `Copied ${countOf(shownNames.length, 'name')}.`));
  ui.download.addEventListener('click', downloadNames);
  ui.copyLink.addEventListener('click', () => copyText(location.href, 'Copied the link to these names.'));
  for (const b of [nameActions.copy, nameActions.keep]) b.addEventListener('click', onNameAction);
  ui.names.addEventListener('keydown', onNamesKey);
  // A moving pointer, not the list shifting under a still one, takes the
  // buttons to its name.
  ui.names.addEventListener('mousemove', (e) => attachActions(e.target.closest('#names > li')));
  ui.names.addEventListener('focusin', (e) => attachActions(e.target.closest('#names > li')));
  ui.copyKept.addEventListener('click', () => copyText(namesText(kept.items), `Copied ${countOf(kept.items.length, 'kept name')}.`));
  ui.clearKept.addEventListener('click', () => {
    kept.clear();
    showKept();
    for (const li of ui.names.querySelectorAll('.kept')) li.classList.remove('kept');
    setKept(nameActions.keep, false);
    setStatus('Cleared the kept names.');
  });
  ui.clearRecent.addEventListener('click', () => {
    recent.clear();
    showRecent();
    setStatus('Cleared the recent patterns.');
  });
  for (const tab of [ui.tabNames, ui.tabExplain]) {
    tab.addEventListener('click', () => selectTab(tab));
    tab.addEventListener('keydown', (e) => {
      if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
      const other = tab === ui.tabNames ? ui.tabExplain : ui.tabNames;
      selectTab(other);
      other.focus();
    });
  }
  editor.onCaret = (at) => {
    if (explainOpen()) markCurrent(ui.parts, at);
  };
  // Back and Forward, and links followed in the page.
  const fromAddress = () => {
    if (applyFragment()) run();
  };
  window.addEventListener('popstate', fromAddress);
  window.addEventListener('hashchange', fromAddress);
}

async function main() {
  ui.toReference.addEventListener('click', () => {
    ui.referenceHeading.scrollIntoView({ block: 'start' });
    ui.referenceHeading.focus({ preventScroll: true });
  });
  setStatus('Loading the engine…');
  let info;
  try {
    info = await startEngine();
  } catch (e) {
    showLoadFailure(e);
    return;
  }
  templates = info.templates;
  meanings = new Map(info.symbols.map(({ letter, meaning }) => [letter, meaning]));
  editor.letters = [...meanings.keys()];
  ui.version.textContent = info.version;
  templates.forEach((t, i) => ui.template.add(new Option(t.name, String(i))));
  fillReference(info.symbols);
  wireExamples();
  wire();
  showKept();
  showRecent();

  for (const el of [ui.pattern, ui.template, ui.count, ui.seed, ui.newNames]) el.disabled = false;
  applyFragment();
  editor.update();
  await run();
}

main();
