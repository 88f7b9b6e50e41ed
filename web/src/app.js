// The playground page: reads the controls, asks the engine's worker for
// names and shows what comes back. Only the latest input's results are
// shown; a run that takes too long is stopped by ending its worker.
import {
  MAX_COUNT,
  MAX_SEED,
  countOf,
  describeCount,
  formatFragment,
  markRange,
  parseCount,
  parseFragment,
  parseSeed,
  randomSeed,
} from './text.js';

const DEBOUNCE_MS = 150;
const SHOW_WORKING_MS = 200;
// Distinct names are counted exactly up to this many: counting a million
// takes the engine about a second, too long to redo at every key.
const COUNT_CAP = 100_000;
const DEFAULT_TEMPLATE = 'MiddleEarth';

const $ = (id) => document.getElementById(id);
const ui = {
  form: $('controls'),
  pattern: $('pattern'),
  template: $('template'),
  count: $('count'),
  seed: $('seed'),
  newNames: $('new-names'),
  stop: $('stop'),
  status: $('status'),
  error: $('error'),
  errorText: $('error-text'),
  errorWhy: $('error-why'),
  errorWhereLine: $('error-where-line'),
  errorWhere: $('error-where'),
  results: $('results'),
  nameCount: $('name-count'),
  copy: $('copy'),
  download: $('download'),
  names: $('names'),
  symbols: $('symbols'),
  version: $('version'),
};

let templates = [];
let engine = null; // { worker, ready }
let nextId = 1;
let current = null; // the latest request: { id, pattern, count, seed }
let busy = false; // the worker has not finished `current`
let debounce = 0;
let workingTimer = 0;
let shownNames = [];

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

function setState(state) {
  ui.results.dataset.state = state;
  ui.results.setAttribute('aria-busy', String(state === 'waiting' || state === 'working'));
  ui.stop.disabled = !(state === 'working' || state === 'counting');
}

function setStatus(text) {
  ui.status.textContent = text;
}

function readInput() {
  const count = parseCount(ui.count.value);
  const seed = parseSeed(ui.seed.value);
  ui.count.setAttribute('aria-invalid', String(count === null));
  ui.seed.setAttribute('aria-invalid', String(seed === null));
  if (count === null) {
    setStatus(`Draws must be a whole number from 1 to ${MAX_COUNT.toLocaleString('en')}.`);
    return null;
  }
  if (seed === null) {
    setStatus(`The seed must be a whole number from 0 to ${MAX_SEED}.`);
    return null;
  }
  return { pattern: ui.pattern.value, count, seed };
}

// Called on every edit: the run itself waits until typing pauses.
function scheduleRun() {
  clearTimeout(debounce);
  setState('waiting');
  debounce = setTimeout(run, DEBOUNCE_MS);
}

async function run() {
  clearTimeout(debounce);
  const input = readInput();
  if (!input) {
    setState('invalid');
    return;
  }
  history.replaceState(null, '', formatFragment(input));
  syncTemplate(input.pattern);
  // Work still going on is for input that has changed: end it. (A request
  // not yet posted to a starting engine is simply never posted.)
  if (busy) {
    finish();
    restartEngine();
  }
  const request = { id: nextId++, ...input, started: performance.now() };
  current = request;
  setState('waiting');
  clearTimeout(workingTimer);
  workingTimer = setTimeout(() => {
    if (current === request && busy) {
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
  busy = true;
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
    case 'error':
      finish();
      showError(data);
      break;
    case 'names':
      showNames(data.names);
      performance.measure('skelwy:names', { start: current.started, detail: data.names.length });
      setState(ui.results.dataset.state === 'working' ? 'counting' : 'names');
      break;
    case 'count':
      finish();
      ui.nameCount.textContent = `The pattern can make ${describeCount(data)}.`;
      setState('done');
      setStatus(`${countOf(shownNames.length, 'name')}.`);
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
  busy = false;
  clearTimeout(workingTimer);
}

function stop() {
  if (!busy) return;
  finish();
  restartEngine();
  if (ui.results.dataset.state === 'counting' || ui.results.dataset.state === 'names') {
    ui.nameCount.textContent = 'Not counted: stopped.';
  } else {
    clearNames();
  }
  setState('stopped');
  setStatus('Stopped. Edit the pattern to go on.');
}

function clearNames() {
  shownNames = [];
  ui.names.replaceChildren();
  ui.nameCount.textContent = '';
  ui.copy.disabled = ui.download.disabled = true;
}

function showNames(names) {
  hideError();
  shownNames = names;
  const items = document.createDocumentFragment();
  for (const name of names) {
    const li = document.createElement('li');
    li.textContent = name;
    items.append(li);
  }
  ui.names.replaceChildren(items);
  ui.nameCount.textContent = 'Counting…';
  ui.copy.disabled = ui.download.disabled = names.length === 0;
  setStatus(`${countOf(names.length, 'name')}.`);
}

function showError({ codeText, position, text }) {
  clearNames();
  ui.pattern.setAttribute('aria-invalid', 'true');
  ui.pattern.setAttribute('aria-describedby', 'error pattern-help');
  ui.error.hidden = false;
  ui.errorText.textContent = text;
  // The words for the cause are the language reference's own.
  const term = [...document.querySelectorAll('.reference dt')].find(
    (dt) => dt.textContent.trim() === codeText,
  );
  const why = term?.nextElementSibling.textContent.replace(/;$/, '.');
  ui.errorWhy.textContent = why ? `That is: ${why}` : '';
  const range = markRange(current.pattern, position);
  ui.errorWhereLine.hidden = range === null;
  if (range) showMark(current.pattern, range);
  setState('error');
  setStatus(`The pattern does not compile: ${text}`);
}

// The pattern around the faulty character, with that character marked; a
// click selects it in the field.
function showMark(pattern, { start, end }) {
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
  const character = [...pattern.slice(0, start)].length + 1; // as a person counts them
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
}

function syncTemplate(pattern) {
  const index = templates.findIndex((t) => t.pattern === pattern);
  ui.template.value = index < 0 ? '' : String(index);
}

function namesText() {
  return shownNames.join('\n') + '\n';
}

async function copyNames() {
  try {
    await navigator.clipboard.writeText(namesText());
    setStatus(`Copied ${countOf(shownNames.length, 'name')}.`);
  } catch {
    setStatus('The browser did not allow copying.');
  }
}

function downloadNames() {
  const url = URL.createObjectURL(new Blob([namesText()], { type: 'text/plain;charset=utf-8' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = 'skelwy-names.txt';
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

function applyFragment() {
  const { pattern, count, seed } = parseFragment(location.hash);
  const fallback = templates.find((t) => t.name === DEFAULT_TEMPLATE);
  ui.pattern.value = pattern ?? fallback?.pattern ?? '';
  ui.count.value = count !== undefined && parseCount(count) !== null ? count : ui.count.value;
  ui.seed.value = seed !== undefined && parseSeed(seed) !== null ? parseSeed(seed) : randomSeed();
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

async function main() {
  let info;
  try {
    info = await startEngine();
  } catch (e) {
    showLoadFailure(e);
    return;
  }
  templates = info.templates;
  ui.version.textContent = info.version;
  templates.forEach((t, i) => ui.template.add(new Option(t.name, String(i))));
  fillReference(info.symbols);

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
  for (const field of [ui.pattern, ui.count, ui.seed]) field.addEventListener('input', scheduleRun);
  ui.template.addEventListener('change', () => {
    const t = templates[Number(ui.template.value)];
    if (!t) return;
    ui.pattern.value = t.pattern;
    run();
  });
  ui.newNames.addEventListener('click', () => {
    ui.seed.value = randomSeed();
    run();
  });
  ui.stop.addEventListener('click', stop);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') stop();
  });
  ui.copy.addEventListener('click', copyNames);
  ui.download.addEventListener('click', downloadNames);
  window.addEventListener('hashchange', () => {
    applyFragment();
    run();
  });

  for (const el of [ui.pattern, ui.template, ui.count, ui.seed, ui.newNames]) el.disabled = false;
  applyFragment();
  await run();
}

main();
