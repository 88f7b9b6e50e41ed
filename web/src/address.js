// The address bar's link: it gives the fields on arrival and after Back or
// Forward, and each finished run makes it the link to its names, a new
// entry in the browser's history, so that Back brings back the names
// before.
import { MAX_COUNT, MAX_SEED, formatFragment, parseCount, parseFragment, parseSeed, randomSeed } from './text.js';

const DEFAULT_TEMPLATE = 'MiddleEarth';

export class Address {
  // `fields`: the InputFields; `templates`: the Templates; `letters`: the
  // Letters view; `editor`: the pattern field's Editor.
  constructor({ fields, templates, letters, editor }) {
    Object.assign(this, { fields, templates, letters, editor });
    this.note = document.getElementById('link-note');
    this.addressed = false; // a finished run has set the address
    // The history entry in place was made by an edit not yet finished (the
    // field still focused): the next run of that edit takes its place.
    this.typingEntry = false;
  }

  // Back and Forward, and links followed in the page: `onChange()` when
  // they change the fields.
  listen(onChange) {
    const fromAddress = () => {
      if (this.apply()) onChange();
    };
    window.addEventListener('popstate', fromAddress);
    window.addEventListener('hashchange', fromAddress);
  }

  // An edit has ended: its field lost the focus, or a run was asked for
  // otherwise than by typing.
  endEdit() {
    this.typingEntry = false;
  }

  // The fields as the link gives them; false when they already say so.
  // What the link holds that cannot be used is said in words, and the rest
  // used.
  apply() {
    const { fields, templates, letters } = this;
    const now = fields.values;
    const link = parseFragment(location.hash);
    const problems = [...link.problems];
    const fallback = templates.named(DEFAULT_TEMPLATE);
    let pattern = link.pattern;
    if (link.template !== undefined) {
      const t = templates.named(link.template);
      if (!t) problems.push(`there is no template named “${link.template.slice(0, 60)}”`);
      else if (pattern === undefined) pattern = t.pattern;
    }
    if (link.count !== undefined && parseCount(link.count) === null) {
      problems.push(`its draws (“${link.count.slice(0, 20)}”) are not a whole number from 1 to ${MAX_COUNT.toLocaleString('en')}, so ${now.count} are used`);
    }
    if (link.seed !== undefined && parseSeed(link.seed) === null) {
      problems.push(`its seed (“${link.seed.slice(0, 30)}”) is not a whole number from 0 to ${MAX_SEED}, so a new one is used`);
    }
    if (pattern === undefined && link.pattern === undefined && problems.length && location.hash.length > 1) {
      problems.push(`it gives no pattern that can be used, so the template ${DEFAULT_TEMPLATE} is shown`);
    }
    this.note.hidden = problems.length === 0;
    this.note.textContent = problems.length ? `This link could not be read in full: ${problems.join('; ')}. The rest of it is used.` : '';
    const next = {
      pattern: pattern ?? fallback?.pattern ?? '',
      count: link.count !== undefined && parseCount(link.count) !== null ? String(parseCount(link.count)) : now.count,
      seed: link.seed !== undefined && parseSeed(link.seed) !== null ? parseSeed(link.seed) : randomSeed(),
      collapse: link.collapse ?? true,
    };
    const edits = link.letters ?? {};
    const sameLetters = JSON.stringify(edits) === JSON.stringify(letters.edits);
    const same = next.pattern === now.pattern && next.count === now.count && next.seed === now.seed;
    if (same && sameLetters && next.collapse === now.collapse) return false;
    fields.values = next;
    if (!sameLetters) letters.set(edits, { quiet: true });
    this.editor.letters = letters.letters;
    this.editor.update();
    return true;
  }

  // A finished run's input as the address.
  record(shown) {
    const link = formatFragment(shown);
    const typing = shown.cause === 'typing';
    if (location.hash !== link) {
      // One entry for each finished edit: while the field that is being
      // edited keeps the focus, its runs share the entry its first one made.
      if (this.addressed && !(typing && this.typingEntry)) history.pushState(null, '', link);
      else history.replaceState(null, '', link);
    }
    this.typingEntry = typing;
    this.addressed = true;
  }
}
