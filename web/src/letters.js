// The Letters view: every symbol letter with all its entries, the engine's
// built-in ones first (their meanings from the engine's table), and the
// user's own. A built-in letter's entries can be edited, letters of one's
// own added (entries one a line), and the whole as a named set saved in
// the browser. What differs from the built-in letters (`edits`) is what a
// link carries; the dictionary a pattern compiles with is the built-in one
// with those edits over it. The engine judges every letter and entry: a
// refusal comes back from the worker and is marked at its letter, in the
// engine's words.
import { element } from './dom.js';
import { StoredValue } from './store.js';

// A letter's entries as typed, one a line; a final line break ends the
// last entry rather than starting an empty one.
export function entriesOf(text) {
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  if (lines.at(-1) === '') lines.pop();
  return lines;
}

const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

// A letter's name for ids: its code point.
const idOf = (letter) => letter.codePointAt(0).toString(16);

export class LettersView {
  // `builtin`: {letter: entries}; `meanings`: Map letter -> meaning;
  // `onChange()` after every change of the letters.
  constructor(root, { builtin, meanings, onChange }) {
    this.root = root;
    this.builtin = builtin;
    this.meanings = meanings;
    this.onChange = onChange;
    this.edits = {};
    this.refusal = null; // { letter, reason } or { reason }
    this.sets = new StoredValue('skelwy:letter-sets', {});
    this.sets.onChange = () => this.renderSets();
    this.build();
  }

  // The letters a pattern's symbols are: built-in ones and own ones.
  get letters() {
    // In the engine's order of its table, then in the order added.
    return [...new Set([...this.meanings.keys(), ...Object.keys(this.builtin), ...Object.keys(this.edits)])];
  }

  // The dictionary to compile with, or null for the built-in one.
  get dictionary() {
    return Object.keys(this.edits).length ? { ...this.builtin, ...this.edits } : null;
  }

  entries(letter) {
    return this.edits[letter] ?? this.builtin[letter] ?? [];
  }

  // From a link, a saved set or the learner: the edits in place of the
  // present ones. Entries equal to a built-in letter's are no edit.
  set(edits, { quiet = false } = {}) {
    this.edits = {};
    for (const [letter, entries] of Object.entries(edits ?? {})) {
      if (!(letter in this.builtin) || !same(entries, this.builtin[letter])) this.edits[letter] = [...entries];
    }
    this.refusal = null;
    this.render();
    if (!quiet) this.onChange();
  }

  change(letter, entries) {
    if (entries === null || (letter in this.builtin && same(entries, this.builtin[letter]))) delete this.edits[letter];
    else this.edits[letter] = entries;
    this.onChange();
  }

  // The engine's answer for the present letters: null when it took them.
  setRefusal(refusal) {
    const was = JSON.stringify(this.refusal);
    this.refusal = refusal;
    if (JSON.stringify(refusal) !== was) this.markRefusal();
  }

  build() {
    this.list = element('ul', { class: 'letter-list', 'aria-label': 'Symbol letters' });
    this.note = element('p', { class: 'refused', id: 'letters-refused', hidden: true });
    this.newLetter = element('input', { id: 'new-letter', type: 'text', spellcheck: false, autocomplete: 'off', autocapitalize: 'off', size: 4 });
    this.newEntries = element('textarea', { id: 'new-entries', rows: 4, wrap: 'off', spellcheck: false, autocapitalize: 'off' });
    this.newError = element('p', { class: 'field-error', id: 'new-letter-error', hidden: true });
    const add = element('button', { type: 'submit' }, 'Add letter');
    const form = element(
      'form',
      { class: 'add-letter', 'aria-labelledby': 'add-letter-heading' },
      element('h3', { id: 'add-letter-heading' }, 'A letter of your own'),
      element('div', { class: 'field' }, element('label', { htmlFor: 'new-letter' }, 'New letter'), this.newLetter),
      element('div', { class: 'field' }, element('label', { htmlFor: 'new-entries' }, 'Its entries, one a line'), this.newEntries),
      this.newError,
      element('p', {}, add),
    );
    form.addEventListener('submit', (e) => {
      e.preventDefault();
      this.addOwn();
    });
    this.setName = element('input', { id: 'set-name', type: 'text', autocomplete: 'off' });
    this.setList = element('ul', { class: 'set-list', 'aria-label': 'Saved sets' });
    this.setNote = element('p', { class: 'help', id: 'set-note' });
    const save = element('button', { type: 'submit' }, 'Save set');
    const sets = element(
      'form',
      { class: 'sets', 'aria-labelledby': 'sets-heading' },
      element('h3', { id: 'sets-heading' }, 'Saved sets'),
      element('div', { class: 'field' }, element('label', { htmlFor: 'set-name' }, 'Name of the set'), this.setName),
      element('p', {}, save),
      this.setNote,
      this.setList,
    );
    sets.addEventListener('submit', (e) => {
      e.preventDefault();
      this.saveSet();
    });
    this.root.append(
      element('p', { class: 'help' }, 'A symbol letter stands for one of its entries, drawn at random, wherever it is outside a literal group ( ). Built-in letters first, then your own; the link carries your changes.'),
      this.note,
      this.list,
      form,
      sets,
    );
    this.render();
    this.renderSets();
  }

  render() {
    const items = this.letters.map((letter) => this.item(letter));
    this.list.replaceChildren(...items);
    this.markRefusal();
  }

  item(letter) {
    const builtin = letter in this.builtin;
    const entries = this.entries(letter);
    const id = idOf(letter);
    const edited = builtin && letter in this.edits;
    const heading = element(
      'h3',
      { id: `letter-${id}` },
      element('kbd', {}, letter),
      ` ${builtin ? this.meanings.get(letter) ?? 'built-in letter' : 'your own letter'}`,
      element('span', { class: 'entry-count' }, ` ${entries.length.toLocaleString('en')} ${entries.length === 1 ? 'entry' : 'entries'}${edited ? ', edited' : ''}`),
    );
    const shown = element('p', { class: 'entries' });
    entries.forEach((entry, i) => {
      if (i) shown.append(' ');
      shown.append(element('code', { class: 'entry' }, entry === '' ? '(nothing)' : entry));
    });
    const field = element('textarea', {
      id: `entries-${id}`,
      rows: Math.min(8, Math.max(3, entries.length)),
      wrap: 'off',
      spellcheck: false,
      autocapitalize: 'off',
      'aria-describedby': `refused-${id}`,
    });
    field.value = entries.map((e) => `${e}\n`).join('');
    let timer = 0;
    field.addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        this.change(letter, entriesOf(field.value));
        this.refreshItem(letter);
      }, 300);
    });
    const refused = element('p', { class: 'refused', id: `refused-${id}`, hidden: true });
    const label = element('label', { htmlFor: field.id }, `Entries of ${letter}, one a line`);
    const tools = element('p', { class: 'letter-tools' });
    if (builtin) {
      const reset = element('button', { type: 'button', class: 'quiet', disabled: !edited }, `Reset ${letter}`);
      reset.addEventListener('click', () => {
        this.change(letter, null);
        this.refreshItem(letter, true);
      });
      tools.append(reset);
    } else {
      const remove = element('button', { type: 'button', class: 'quiet' }, `Remove ${letter}`);
      remove.addEventListener('click', () => {
        this.change(letter, null);
        this.render();
      });
      tools.append(remove);
    }
    const edit = builtin
      ? element('details', { class: 'edit', open: edited }, element('summary', {}, `Edit ${letter}`), label, field, tools)
      : element('div', { class: 'edit' }, label, field, tools);
    return element('li', { class: 'letter', 'data-letter': letter }, heading, shown, refused, edit);
  }

  // After an edit: the letter's item anew, its field kept as typed (and
  // focused) unless `fresh`.
  refreshItem(letter, fresh = false) {
    const old = this.list.querySelector(`li[data-letter="${CSS.escape(letter)}"]`);
    if (!old) return this.render();
    const next = this.item(letter);
    const [oldField, nextField] = [old.querySelector('textarea'), next.querySelector('textarea')];
    const focused = document.activeElement === oldField;
    if (!fresh) {
      nextField.value = oldField.value;
      nextField.rows = oldField.rows;
    }
    const open = old.querySelector('details')?.open;
    if (open !== undefined) next.querySelector('details').open = open || !fresh;
    old.replaceWith(next);
    if (focused) {
      nextField.focus();
      nextField.setSelectionRange(oldField.selectionStart, oldField.selectionEnd);
    }
    this.markRefusal();
  }

  markRefusal() {
    const r = this.refusal;
    for (const p of this.list.querySelectorAll('.refused')) p.hidden = true;
    for (const li of this.list.querySelectorAll('li.refused-letter')) li.classList.remove('refused-letter');
    this.note.hidden = r === null;
    if (r === null) return;
    this.note.textContent = `The engine refuses these letters: ${r.reason}. Change them to draw names again.`;
    if (r.letter === undefined) return;
    const li = this.list.querySelector(`li[data-letter="${CSS.escape(r.letter)}"]`);
    if (!li) return;
    li.classList.add('refused-letter');
    const p = li.querySelector('p.refused');
    p.hidden = false;
    p.textContent = `Refused by the engine: ${r.reason}.`;
  }

  addOwn() {
    const letter = this.newLetter.value;
    const say = (text) => {
      this.newError.hidden = !text;
      this.newError.textContent = text;
      this.newLetter.setAttribute('aria-invalid', String(Boolean(text)));
      this.newLetter.setAttribute('aria-describedby', text ? 'new-letter-error' : '');
    };
    // Whether it can be a letter at all is the engine's to say.
    if (letter === '') {
      say('Type the letter first.');
      return;
    }
    if (this.letters.includes(letter)) {
      say(`${letter} is a letter already: edit its entries in its own place above.`);
      return;
    }
    say('');
    this.edits[letter] = entriesOf(this.newEntries.value);
    this.newLetter.value = '';
    this.newEntries.value = '';
    this.render();
    this.onChange();
  }

  saveSet() {
    const name = this.setName.value.trim();
    if (!name) {
      this.setNote.textContent = 'Give the set a name first.';
      return;
    }
    this.sets.set({ ...this.sets.value, [name]: this.edits });
    this.setNote.textContent = this.sets.refused
      ? `The browser refused to store the set ${name}: it is kept for this visit only.`
      : `Saved the set ${name}, in this browser.`;
    this.setName.value = '';
    this.renderSets();
  }

  renderSets() {
    const sets = this.sets.value && typeof this.sets.value === 'object' ? this.sets.value : {};
    const items = Object.entries(sets).map(([name, edits]) => {
      const use = element('button', { type: 'button', class: 'quiet' }, `Use ${name}`);
      use.addEventListener('click', () => {
        this.set(edits);
        this.setNote.textContent = `Using the set ${name}.`;
      });
      const remove = element('button', { type: 'button', class: 'quiet' }, `Delete ${name}`);
      remove.addEventListener('click', () => {
        const rest = { ...this.sets.value };
        delete rest[name];
        this.sets.set(rest);
        this.renderSets();
        this.setNote.textContent = `Deleted the set ${name}.`;
      });
      return element('li', {}, element('span', { class: 'set-name' }, name), ' ', use, ' ', remove);
    });
    this.setList.replaceChildren(...items);
    this.setList.hidden = items.length === 0;
  }
}
