// The playground page: makes its parts and joins them. The run (run.js)
// asks the engine's worker (engine.js) for names as the fields change
// (input.js) and shows what comes back in the views: the names
// (names.js), a pattern's error (pattern-error.js), the Explain view
// (explain.js, exact-count.js), the Letters and Learn views; the address
// bar (address.js), the templates (templates.js), the pattern field as
// the page fills it (pattern.js), the tabs (tabs.js), the kept names and
// recent patterns (lists.js) and the reference (reference.js) each keep
// their own part.
import { Address } from './address.js';
import { $ } from './dom.js';
import { Editor } from './editor.js';
import { Engine, aside } from './engine.js';
import { EXACT_CAP, ExactCount } from './exact-count.js';
import { ExplainView } from './explain.js';
import { InputFields } from './input.js';
import { LearnView } from './learn.js';
import { LettersView } from './letters.js';
import { Lists } from './lists.js';
import { NamesView } from './names.js';
import { PatternErrorView } from './pattern-error.js';
import { PatternField } from './pattern.js';
import { fillReference, wireJump } from './reference.js';
import { Run } from './run.js';
import { TOUCH, setStatus, showLoadFailure } from './status.js';
import { StoredList } from './store.js';
import { Tabs } from './tabs.js';
import { Templates } from './templates.js';
import { randomSeed } from './text.js';
import { setSyntax } from './tokens.js';

// A learned pattern's names are counted within this much work.
const LEARN_WORK = 2 ** 26;

const field = $('pattern');
const editor = new Editor(field, $('pattern-colours'), $('bracket-note'));
const recent = new StoredList('skelwy:recent-patterns', 20);
// Every kept name is kept: the browser's own limit is the only one, and
// reaching it is said.
const kept = new StoredList('skelwy:kept-names');

// Made once the engine has started, with its tables.
let templates = null;
let run = null;

const engine = new Engine({
  // The menu's samples, once a visit (again if a worker ended before it
  // answered): asked first, they come before the first names.
  onReady: () => {
    if (!templates?.filled) engine.post({ type: 'samples' });
  },
  onMessage: (data) => (data.type === 'samples' ? templates.fillSamples(data.samples) : run.onMessage(data)),
  onCrash: () => run.crashed(),
  onLoadFailure: (e) => run.loadFailed(e),
});

// The parts of the page that need the engine's tables, joined.
function build(info) {
  setSyntax(info.syntax);
  const meanings = new Map(info.symbols.map(({ letter, meaning }) => [letter, meaning]));
  const letters = new LettersView($('letters-view'), {
    builtin: info.builtin,
    meanings,
    onChange: () => {
      editor.letters = letters.letters;
      editor.update();
      run.schedule();
    },
  });
  editor.letters = letters.letters;
  templates = new Templates(info.templates, (t) => pattern.replace(t.pattern, `The template ${t.name} replaced your pattern.`));
  const pattern = new PatternField({
    field,
    editor,
    isOwn: (text) => !templates.isPatternOfOne(text),
    remember: (p) => lists.remember(p),
    run: () => run.run(),
  });
  const fields = new InputFields(letters);
  const names = new NamesView({ kept, onKeep: () => lists.showKept() });
  const lists = new Lists({ kept, recent, onKept: (keptNow) => names.markKept(keptNow), onLoad: (p) => pattern.load(p) });
  const explain = new ExplainView({
    meanings,
    letters,
    onPick: (part) => {
      // A template's name in the field: the parts are its pattern's, which
      // the field does not hold.
      if (templates.named(field.value)) return;
      editor.setHighlight({ start: part.start, end: part.end });
      field.focus();
      field.setSelectionRange(part.start, part.end);
    },
  });
  const tabs = new Tabs((name) => {
    if (name !== 'explain') editor.setHighlight(null);
    else run.explainIfDue();
  });
  const exact = new ExactCount({ shown: () => run.shown, patternFor: (text) => templates.patternFor(text), onChange: () => run.refresh() });
  const address = new Address({ fields, templates, letters, editor });
  run = new Run({
    engine,
    fields,
    templates,
    names,
    error: new PatternErrorView(field, editor),
    explain,
    exact,
    letters,
    address,
    explainOpen: () => tabs.isOpen('explain'),
    remember: (p) => lists.remember(p),
  });

  // The engine learns a pattern and letters from `names`, which then take
  // the place of the field's pattern and of the user's letters, their runs
  // of a letter kept; the names are drawn at once.
  new LearnView($('learn-view'), {
    onLearn: async (learnt) => {
      // Counted as the quick count of names is, within a fraction of a second.
      const data = await aside({ type: 'learn', names: learnt, cap: EXACT_CAP, maxWork: LEARN_WORK }).answer;
      if (data.type !== 'learned') throw new Error(data.reason ?? 'it ran out of memory');
      pattern.keepOwn('A learned pattern replaced your pattern.');
      field.value = data.pattern;
      fields.collapse.checked = false;
      letters.set(data.letters, { quiet: true });
      editor.letters = letters.letters;
      editor.update();
      run.run();
      return data;
    },
  });
  fillReference(info.symbols, (p) => pattern.load(p));
  editor.onCaret = (at) => {
    if (tabs.isOpen('explain')) explain.markCurrent(at);
  };
  return { fields, lists, address };
}

function wire({ fields, address }) {
  $('controls').addEventListener('submit', (e) => {
    e.preventDefault();
    run.run();
  });
  // A pattern is one line: Enter draws at once instead.
  field.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      run.run();
    }
  });
  // A template's name typed in full takes its template at once.
  for (const f of [fields.pattern, fields.count, fields.seed]) f.addEventListener('input', () => run.schedule());
  $('new-names').addEventListener('click', () => {
    fields.seed.value = randomSeed();
    run.run();
  });
  $('stop').addEventListener('click', () => run.stop());
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') run.stop();
  });
  fields.collapse.addEventListener('change', () => run.run());
  // An edit ends when its field loses the focus, or with Enter.
  for (const f of [fields.pattern, fields.count, fields.seed]) f.addEventListener('blur', () => address.endEdit());
  address.listen(() => run.run());
}

async function main() {
  wireJump();
  setStatus('Loading the engine…');
  let info;
  try {
    info = await engine.start();
  } catch (e) {
    showLoadFailure(e);
    return;
  }
  const parts = build(info);
  $('version').textContent = info.version;
  $('pattern-hint').textContent = TOUCH ? 'Names update as you type; Stop ends a long run.' : 'Names update as you type. Press Escape to stop a long run.';
  wire(parts);
  parts.lists.showKept();
  parts.lists.showRecent();

  for (const id of ['pattern', 'template', 'count', 'seed', 'new-names']) $(id).disabled = false;
  parts.address.apply();
  editor.update();
  await run.run();
}

main();
