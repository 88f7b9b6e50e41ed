// The playground page: reads the controls, asks the engine's worker for
// names and shows what comes back. Only the latest input's results are
// shown; a run that takes too long is stopped by ending its worker. Names
// on screen that no longer belong to the input are marked out of date.
import { Editor } from './editor.js';
import { markCurrent, renderExplain } from './explain.js';
import { csv, json, lines, rollTable } from './export.js';
import { LearnView } from './learn.js';
import { LettersView } from './letters.js';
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
import { partsOf, setSyntax } from './tokens.js';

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
// The list shows this many names at first, and this many more at a time:
// a million list items would hold the page for seconds. Copy and the
// downloads take every name of the run.
const SHOW_AT_ONCE = 10_000;
// "Count exactly" counts distinct names up to this many, within this much
// of the engine's work (some seconds): past either the count says "at
// least".
const EXACT_CAP = 100_000_000;
const EXACT_WORK = 2 ** 30;
// A learned pattern's names are counted within this much work.
const LEARN_WORK = 2 ** 26;
// A touch screen has no Escape key to speak of.
const TOUCH = matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;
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
  linkNote: $('link-note'),
  hint: $('pattern-hint'),
  templateNote: $('template-note'),
  templateList: $('template-list'),
  templateMenu: $('template-menu'),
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
  csv: $('csv'),
  json: $('json'),
  d20: $('d20'),
  d100: $('d100'),
  moreLine: $('more-line'),
  moreText: $('more-text'),
  more: $('more'),
  tabNames: $('tab-names'),
  tabExplain: $('tab-explain'),
  tabLetters: $('tab-letters'),
  tabLearn: $('tab-learn'),
  learnView: $('learn-view'),
  namesView: $('names-view'),
  names: $('names'),
  explain: $('explain'),
  explainSummary: $('explain-summary'),
  countExactly: $('count-exactly'),
  exactResult: $('exact-result'),
  lettersView: $('letters-view'),
  collapse: $('collapse'),
  parts: $('parts'),
  kept: $('kept'),
  keptEmpty: $('kept-empty'),
  keptNote: $('kept-note'),
  copyKept: $('copy-kept'),
  clearKept: $('clear-kept'),
  clearedLine: $('cleared-line'),
  clearedText: $('cleared-text'),
  undoClear: $('undo-clear'),
  recentClearedLine: $('recent-cleared-line'),
  recentClearedText: $('recent-cleared-text'),
  undoRecent: $('undo-recent'),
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
let cleared = null; // the list last cleared, for Undo: { what, items }
// The history entry in place was made by an edit not yet finished (the
// field still focused): the next run of that edit takes its place.
let typingEntry = false;
let counter = null; // the worker counting exactly: { worker, pattern }
let letters = null; // the Letters view
const editor = new Editor(ui.pattern, ui.colours, ui.bracketNote);
const recent = new StoredList('skelwy:recent-patterns', 20);
// Every kept name is kept: the browser's own limit is the only one, and
// reaching it is said.
const kept = new StoredList('skelwy:kept-names');

function startEngine() {
  const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  const ready = new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.type !== 'ready') return;
      worker.onmessage = onEngineMessage;
      // The menu's samples, once a visit (again if a worker ended before
      // it answered): asked first, they come before the first names.
      if (!ui.templateList.children.length) worker.postMessage({ type: 'samples' });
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
  // Stop end it whatever it is doing; and while an exact count goes on.
  ui.stop.disabled = !running && counter === null;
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
  return problems.length ? { problems } : { input: inputOf(count, seed) };
}

// The fields' input, with the letters in use (their edits, as a link
// carries them).
function inputOf(count, seed) {
  const edits = letters?.edits ?? {};
  return {
    pattern: ui.pattern.value,
    count,
    seed,
    letters: Object.keys(edits).length ? structuredClone(edits) : null,
    collapse: ui.collapse.checked,
  };
}

function fieldError(field, note, help, text) {
  field.setAttribute('aria-invalid', String(Boolean(text)));
  note.hidden = !text;
  note.textContent = text || '';
  field.setAttribute('aria-describedby', text ? `${help} ${note.id}` : help);
}

const sameInput = (a, b) =>
  a &&
  b &&
  a.pattern === b.pattern &&
  a.count === b.count &&
  a.seed === b.seed &&
  a.collapse === b.collapse &&
  JSON.stringify(a.letters) === JSON.stringify(b.letters);

// The names on screen are current only for the input they came from.
function markStale() {
  const { input } = readInputQuietly();
  const stale = shown !== null && !sameInput(shown, input);
  ui.results.dataset.stale = String(stale);
  ui.staleNote.hidden = !stale;
  if (stale) ui.names.setAttribute('aria-describedby', 'stale-note');
  else ui.names.removeAttribute('aria-describedby');
  const none = shownNames.length === 0 || stale;
  for (const b of [ui.copy, ui.download, ui.csv, ui.json, ui.copyLink]) b.disabled = none;
  ui.d20.disabled = none || shownNames.length < 20;
  ui.d100.disabled = none || shownNames.length < 100;
  ui.countExactly.disabled = stale || shown === null || counter !== null;
  nameActions.copy.disabled = stale;
  // The parts of a pattern since edited point at the wrong characters.
  if (stale) ui.explain.dataset.stale = 'true';
  else delete ui.explain.dataset.stale;
  for (const b of ui.parts.querySelectorAll('.pick')) b.disabled = stale;
}

function readInputQuietly() {
  const count = parseCount(ui.count.value);
  const seed = parseSeed(ui.seed.value);
  return { input: count === null || seed === null ? null : inputOf(count, seed) };
}

// Called on every edit: the run itself waits until typing pauses, but the
// page is busy with it (and Stop ends it) from now.
function scheduleRun() {
  clearTimeout(debounce);
  markStale();
  setState('waiting');
  debounce = setTimeout(() => run('typing'), DEBOUNCE_MS);
}

// The pattern to compile for what the field holds: a template's exact name
// stands for that template, as on the command line.
function templateNamed(text) {
  return templates.find((t) => t.name === text) ?? null;
}

// `cause`: 'typing' for a run an edit still going on asks for; its
// finished names replace the history entry that edit made.
async function run(cause = 'other') {
  if (cause !== 'typing') typingEntry = false;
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
  const request = { id: nextId++, ...input, cause, started: performance.now() };
  current = request;
  markStale();
  setState('waiting');
  workingTimer = setTimeout(() => {
    if (current === request) {
      hideError(); // it was for the input before
      setState('working');
      setStatus(TOUCH ? 'Working… (Stop ends it)' : 'Working… (Stop or Escape ends it)');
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
    pattern: effectivePattern(request.pattern),
    count: request.count,
    seed: request.seed,
    cap: COUNT_CAP,
    letters: request.letters,
    collapse: request.collapse,
  });
}

function onEngineMessage({ data }) {
  if (data.type === 'samples') {
    fillTemplateMenu(data.samples);
    return;
  }
  // Results for input that has since changed are dropped.
  if (!current || data.id !== current.id) return;
  switch (data.type) {
    case 'error': {
      const { pattern } = current;
      finish();
      showError(data, pattern);
      break;
    }
    case 'refused': {
      finish();
      letters.setRefusal(data.letter === undefined ? { reason: data.reason } : { letter: data.letter, reason: data.reason });
      markStale();
      setState('error');
      setStatus(`The engine refuses the letters in use: ${data.reason}. See the Letters view.`);
      break;
    }
    case 'names':
      letters.setRefusal(null);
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
  const typing = shown.cause === 'typing';
  if (location.hash !== link) {
    // One entry for each finished edit: while the field that is being
    // edited keeps the focus, its runs share the entry its first one made.
    if (addressed && !(typing && typingEntry)) history.pushState(null, '', link);
    else history.replaceState(null, '', link);
  }
  typingEntry = typing;
  addressed = true;
  remember(shown.pattern);
}

function stop() {
  if (counter) stopCounting('Stopped counting.');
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
  ui.moreLine.hidden = true;
  ui.exactResult.textContent = '';
  ui.parts.replaceChildren();
  ui.explainSummary.textContent = '';
  ui.nameCount.textContent = '';
  markStale();
}

function showNames(names) {
  hideError();
  const { pattern, count, seed, letters: own, collapse, cause } = current;
  shown = { pattern, count, seed, letters: own, collapse, cause };
  shownNames = names;
  ui.names.replaceChildren();
  ui.exactResult.textContent = '';
  showMore();
  if (names.length) ui.names.firstChild.tabIndex = 0;
  // The buttons start at the first name, where they show what a name offers.
  attachActions(ui.names.firstElementChild);
  ui.nameCount.textContent = 'Counting…';
  markStale();
  setStatus(`${countOf(names.length, 'name')}.`);
}

// The next names of the run into the list, SHOW_AT_ONCE at a time.
function showMore() {
  const from = ui.names.children.length;
  const to = Math.min(shownNames.length, from + SHOW_AT_ONCE);
  const keptNow = new Set(kept.items);
  const items = document.createDocumentFragment();
  for (let i = from; i < to; i++) {
    const li = document.createElement('li');
    li.textContent = shownNames[i];
    li.tabIndex = -1;
    if (keptNow.has(shownNames[i])) li.className = 'kept';
    items.append(li);
  }
  ui.names.append(items);
  const left = shownNames.length - to;
  ui.moreLine.hidden = left === 0;
  ui.moreText.textContent = `Showing ${countOf(to, 'name')} of ${shownNames.length.toLocaleString('en')}; copy and the downloads take them all.`;
  ui.more.textContent = `Show ${Math.min(left, SHOW_AT_ONCE).toLocaleString('en')} more`;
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
    });
    li.append(text, copy, remove);
    return li;
  });
  ui.kept.replaceChildren(...items);
  ui.keptEmpty.hidden = items.length > 0;
  ui.copyKept.disabled = ui.clearKept.disabled = items.length === 0;
  ui.keptNote.hidden = !kept.refused && items.length === 0;
  ui.keptNote.textContent = kept.refused
    ? `The browser's storage is full or refused: the last change to the kept names is kept in this tab only, until storage takes it again. All ${countOf(items.length, 'name')} are here; copy them to be safe.`
    : `${countOf(items.length, 'kept name')}, every one kept.`;
  // The list's stars follow, whichever tab changed the kept names.
  const keptNow = new Set(kept.items);
  for (const li of ui.names.children) li.classList.toggle('kept', keptNow.has(nameOf(li)));
  setKept(nameActions.keep, nameActions.box.parentElement?.classList.contains('kept') ?? false);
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

// The names before stay on screen, marked out of date, and the error
// stands over the fields below the pattern, so that nothing moves while a
// pattern is half typed.
function showError({ codeText, position, openBracket, text }, pattern) {
  markStale();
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

// What each letter means, for the Explain view: the engine's words for a
// built-in letter the user has not changed.
function letterMeanings() {
  const out = new Map();
  for (const letter of letters.letters) {
    const edited = letter in letters.edits;
    out.set(letter, meanings.has(letter) && !edited ? meanings.get(letter) : edited && meanings.has(letter) ? `${meanings.get(letter)}, with your entries` : 'your own letter');
  }
  return out;
}

// Asks the engine about each part of the pattern whose names are shown.
function askExplain() {
  const pattern = effectivePattern(shown.pattern);
  split = partsOf(pattern, letters.letters);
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
    letters: shown.letters,
    collapse: shown.collapse,
  });
}

function showExplain(data) {
  // The count the names line gives is the one the summary starts from.
  const whole = { ...data.whole, ...shown.counted };
  renderExplain({ list: ui.parts, summary: ui.explainSummary }, split, { ...data, whole }, letterMeanings(), (part) => {
    // A template's name in the field: the parts are its pattern's, which
    // the field does not hold.
    if (templateNamed(ui.pattern.value)) return;
    editor.setHighlight({ start: part.start, end: part.end });
    ui.pattern.focus();
    ui.pattern.setSelectionRange(part.start, part.end);
  });
  explained = shown.pattern;
  markStale();
}

const tabs = () => [
  [ui.tabNames, ui.namesView],
  [ui.tabExplain, ui.explain],
  [ui.tabLetters, ui.lettersView],
  [ui.tabLearn, ui.learnView],
];

function selectTab(tab) {
  for (const [t, view] of tabs()) {
    t.setAttribute('aria-selected', String(t === tab));
    t.tabIndex = t === tab ? 0 : -1;
    view.hidden = t !== tab;
  }
  const explain = tab === ui.tabExplain;
  if (!explain) editor.setHighlight(null);
  if (explain && shown && explained !== shown.pattern && ui.results.dataset.state === 'done') askExplain();
}

function syncTemplate(pattern) {
  const named = templateNamed(pattern);
  const index = named ? templates.indexOf(named) : templates.findIndex((t) => t.pattern === pattern);
  ui.template.value = index < 0 ? '' : String(index);
  // Said where the hint is, so that nothing moves.
  // Its pattern too, when short enough not to crowd the line.
  const tail = named && named.pattern.length <= 40 ? `: ${named.pattern}` : '.';
  ui.templateNote.textContent = named ? `The template ${named.name}, as on the command line${tail}` : '';
  ui.hint.hidden = named !== null;
}

function effectivePattern(text) {
  return templateNamed(text)?.pattern ?? text;
}

const namesText = lines;

async function copyText(text, said) {
  try {
    await navigator.clipboard.writeText(text);
    setStatus(said);
  } catch {
    setStatus('The browser did not allow copying.');
  }
}

function download(text, file, type, said) {
  const url = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
  const a = document.createElement('a');
  a.href = url;
  a.download = file;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
  setStatus(said);
}

function downloadAs(kind) {
  const n = countOf(shownNames.length, 'name');
  if (kind === 'txt') download(lines(shownNames), 'skelwy-names.txt', 'text/plain', `Downloaded ${n} as text.`);
  else if (kind === 'csv') download(csv(shownNames), 'skelwy-names.csv', 'text/csv', `Downloaded ${n} as CSV.`);
  else if (kind === 'json') download(json(shownNames), 'skelwy-names.json', 'application/json', `Downloaded ${n} as JSON.`);
  else {
    const table = rollTable(shownNames, kind);
    if (table) download(table, `skelwy-d${kind}.txt`, 'text/plain', `Downloaded a d${kind} table of the first ${kind} names.`);
  }
}

// The fields as a link gives them; false when they already say so. What
// the link holds that cannot be used is said in words, and the rest used.
function applyFragment() {
  const link = parseFragment(location.hash);
  const problems = [...link.problems];
  const fallback = templates.find((t) => t.name === DEFAULT_TEMPLATE);
  let pattern = link.pattern;
  if (link.template !== undefined) {
    const t = templateNamed(link.template);
    if (!t) problems.push(`there is no template named “${link.template.slice(0, 60)}”`);
    else if (pattern === undefined) pattern = t.pattern;
  }
  if (link.count !== undefined && parseCount(link.count) === null) {
    problems.push(`its draws (“${link.count.slice(0, 20)}”) are not a whole number from 1 to ${MAX_COUNT.toLocaleString('en')}, so ${ui.count.value} are used`);
  }
  if (link.seed !== undefined && parseSeed(link.seed) === null) {
    problems.push(`its seed (“${link.seed.slice(0, 30)}”) is not a whole number from 0 to ${MAX_SEED}, so a new one is used`);
  }
  if (pattern === undefined && link.pattern === undefined && problems.length && location.hash.length > 1) {
    problems.push(`it gives no pattern that can be used, so the template ${DEFAULT_TEMPLATE} is shown`);
  }
  ui.linkNote.hidden = problems.length === 0;
  ui.linkNote.textContent = problems.length ? `This link could not be read in full: ${problems.join('; ')}. The rest of it is used.` : '';
  const next = {
    pattern: pattern ?? fallback?.pattern ?? '',
    count: link.count !== undefined && parseCount(link.count) !== null ? String(parseCount(link.count)) : ui.count.value,
    seed: link.seed !== undefined && parseSeed(link.seed) !== null ? parseSeed(link.seed) : randomSeed(),
    letters: link.letters ?? {},
    collapse: link.collapse ?? true,
  };
  const sameLetters = JSON.stringify(next.letters) === JSON.stringify(letters.edits);
  const same = next.pattern === ui.pattern.value && next.count === ui.count.value && next.seed === ui.seed.value;
  if (same && sameLetters && next.collapse === ui.collapse.checked) return false;
  ui.pattern.value = next.pattern;
  ui.count.value = next.count;
  ui.seed.value = next.seed;
  ui.collapse.checked = next.collapse;
  if (!sameLetters) letters.set(next.letters, { quiet: true });
  editor.letters = letters.letters;
  editor.update();
  return true;
}

function useTemplate(t) {
  if (!t) return;
  keepOwnPattern(`The template ${t.name} replaced your pattern.`);
  ui.pattern.value = t.pattern;
  editor.update();
  run();
}

// Each template with a few of its names, to choose by what it makes.
function fillTemplateMenu(samplesOf) {
  ui.templateList.replaceChildren(
    ...templates.map((t, i) => {
      const li = document.createElement('li');
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'quiet';
      b.textContent = t.name;
      const samples = document.createElement('span');
      samples.className = 'samples';
      samples.id = `samples-${t.name}`;
      samples.textContent = samplesOf[i].join(', ');
      b.setAttribute('aria-describedby', samples.id);
      b.addEventListener('click', () => {
        ui.templateMenu.open = false;
        useTemplate(t);
      });
      li.append(b, samples);
      return li;
    }),
  );
}

function lettersChanged() {
  editor.letters = letters.letters;
  editor.update();
  scheduleRun();
}

// A request to a worker of its own, which ends with its first answer:
// for work that must not hold up the names.
function aside(message) {
  const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.type === 'ready') {
        worker.postMessage({ id: nextId++, ...message });
        return;
      }
      worker.terminate();
      resolve(data);
    };
    worker.onerror = (e) => {
      e.preventDefault();
      worker.terminate();
      reject(new Error(e.message || 'the engine failed'));
    };
  });
}

// The engine learns a pattern and letters from `names`, which then take
// the place of the field's pattern and of the user's letters, their runs
// of a letter kept; the names are drawn at once.
async function learnFrom(names) {
  // Counted as the quick count of names is, within a fraction of a second.
  const data = await aside({ type: 'learn', names, cap: EXACT_CAP, maxWork: LEARN_WORK });
  if (data.type !== 'learned') throw new Error(data.reason ?? 'it ran out of memory');
  keepOwnPattern('A learned pattern replaced your pattern.');
  ui.pattern.value = data.pattern;
  ui.collapse.checked = false;
  letters.set(data.letters, { quiet: true });
  editor.letters = letters.letters;
  editor.update();
  run();
  return data;
}

// The exact count, in a worker of its own so that the names stay usable
// meanwhile; Stop and Escape end it.
function countExactly() {
  if (!shown || counter) return;
  const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  const id = nextId++;
  const what = { pattern: shown.pattern, letters: shown.letters, collapse: shown.collapse };
  counter = { worker };
  ui.exactResult.textContent = TOUCH ? 'Counting every name… (Stop ends it)' : 'Counting every name… (Stop or Escape ends it)';
  setState(ui.results.dataset.state);
  markStale();
  worker.onmessage = ({ data }) => {
    if (data.type === 'ready') {
      worker.postMessage({ type: 'count-exactly', id, pattern: effectivePattern(what.pattern), letters: what.letters, collapse: what.collapse, cap: EXACT_CAP, maxWork: EXACT_WORK });
      return;
    }
    const still = shown && shown.pattern === what.pattern && shown.collapse === what.collapse && JSON.stringify(shown.letters) === JSON.stringify(what.letters);
    if (data.type === 'counted' && still) {
      const words = {
        exact: `Exactly ${countOf(data.count, 'distinct name')}.`,
        'more than': `More than ${data.count.toLocaleString('en')} distinct names: the count stops at that many.`,
        'at least': `At least ${countOf(data.count, 'distinct name')}: the count stopped there, at the most work it may take.`,
      };
      ui.exactResult.textContent = words[data.bound];
      setStatus(ui.exactResult.textContent);
    } else if (data.type === 'count-failed') {
      ui.exactResult.textContent = 'The engine ran out of memory counting; the estimate above is what there is.';
    }
    stopCounting();
  };
  worker.onerror = (e) => {
    e.preventDefault();
    ui.exactResult.textContent = 'The count failed.';
    stopCounting();
  };
}

function stopCounting(said) {
  counter?.worker.terminate();
  counter = null;
  if (said) ui.exactResult.textContent = said;
  setState(ui.results.dataset.state);
  markStale();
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
  // A template's name typed in full takes its template at once.
  for (const field of [ui.pattern, ui.count, ui.seed]) field.addEventListener('input', scheduleRun);
  ui.template.addEventListener('change', () => useTemplate(templates[Number(ui.template.value)]));
  ui.undo.addEventListener('click', undoReplace);
  ui.templateMenu.addEventListener('toggle', () => {
    if (ui.templateMenu.open) ui.templateList.querySelector('button')?.focus();
  });
  ui.templateMenu.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && ui.templateMenu.open) {
      e.stopPropagation();
      ui.templateMenu.open = false;
      ui.templateMenu.querySelector('summary').focus();
    }
  });
  ui.newNames.addEventListener('click', () => {
    ui.seed.value = randomSeed();
    run();
  });
  ui.stop.addEventListener('click', stop);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') stop();
  });
  ui.copy.addEventListener('click', () => copyText(namesText(shownNames), `Copied ${countOf(shownNames.length, 'name')}.`));
  ui.download.addEventListener('click', () => downloadAs('txt'));
  ui.csv.addEventListener('click', () => downloadAs('csv'));
  ui.json.addEventListener('click', () => downloadAs('json'));
  ui.d20.addEventListener('click', () => downloadAs(20));
  ui.d100.addEventListener('click', () => downloadAs(100));
  ui.more.addEventListener('click', showMore);
  ui.collapse.addEventListener('change', () => run());
  ui.countExactly.addEventListener('click', countExactly);
  ui.copyLink.addEventListener('click', () => copyText(location.href, 'Copied the link to these names.'));
  for (const b of [nameActions.copy, nameActions.keep]) b.addEventListener('click', onNameAction);
  ui.names.addEventListener('keydown', onNamesKey);
  // A moving pointer, not the list shifting under a still one, takes the
  // buttons to its name.
  ui.names.addEventListener('mousemove', (e) => attachActions(e.target.closest('#names > li')));
  ui.names.addEventListener('focusin', (e) => attachActions(e.target.closest('#names > li')));
  ui.copyKept.addEventListener('click', () => copyText(namesText(kept.items), `Copied ${countOf(kept.items.length, 'kept name')}.`));
  // Clearing either list offers Undo: the one line for the latest clearing.
  const lists = {
    kept: { list: kept, word: 'kept name', line: ui.clearedLine, text: ui.clearedText, undo: ui.undoClear, clear: ui.clearKept, show: showKept },
    recent: { list: recent, word: 'recent pattern', line: ui.recentClearedLine, text: ui.recentClearedText, undo: ui.undoRecent, clear: ui.clearRecent, show: showRecent },
  };
  for (const [what, l] of Object.entries(lists)) {
    l.clear.addEventListener('click', () => {
      cleared = { what, items: l.list.items };
      l.list.clear();
      l.show();
      for (const other of Object.values(lists)) other.line.hidden = other !== l;
      l.text.textContent = `Cleared ${countOf(cleared.items.length, l.word)}.`;
      setStatus(`Cleared ${countOf(cleared.items.length, l.word)}. Undo brings them back.`);
      l.undo.focus();
    });
    l.undo.addEventListener('click', () => {
      if (cleared?.what !== what) return;
      l.list.restore(cleared.items);
      setStatus(`Brought back ${countOf(cleared.items.length, l.word)}.`);
      cleared = null;
      l.line.hidden = true;
      l.show();
      l.clear.focus();
    });
  }
  kept.onChange = showKept;
  recent.onChange = showRecent;
  const all = tabs().map(([t]) => t);
  for (const tab of all) {
    tab.addEventListener('click', () => selectTab(tab));
    tab.addEventListener('keydown', (e) => {
      if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
      const step = e.key === 'ArrowRight' ? 1 : all.length - 1;
      const other = all[(all.indexOf(tab) + step) % all.length];
      selectTab(other);
      other.focus();
    });
  }
  // An edit ends when its field loses the focus, or with Enter.
  for (const field of [ui.pattern, ui.count, ui.seed]) {
    field.addEventListener('blur', () => {
      typingEntry = false;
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
  setSyntax(info.syntax);
  meanings = new Map(info.symbols.map(({ letter, meaning }) => [letter, meaning]));
  letters = new LettersView(ui.lettersView, { builtin: info.builtin, meanings, onChange: lettersChanged });
  new LearnView(ui.learnView, { onLearn: learnFrom });
  editor.letters = letters.letters;
  ui.version.textContent = info.version;
  templates.forEach((t, i) => ui.template.add(new Option(t.name, String(i))));
  ui.hint.textContent = TOUCH ? 'Names update as you type; Stop ends a long run.' : 'Names update as you type. Press Escape to stop a long run.';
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
