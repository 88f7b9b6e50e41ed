// The names of the run on screen: the list, shown some at a time, one Copy
// and one Keep for whichever name is pointed at or focused, and the whole
// run copied, downloaded as text, CSV or JSON, or as a dice table.
import { $, miniButton } from './dom.js';
import { csv, json, lines, rollTable } from './export.js';
import { copyText, download } from './share.js';
import { countOf } from './text.js';

// The list shows this many names at first, and this many more at a time:
// a million list items would hold the page for seconds. Copy and the
// downloads take every name of the run.
const SHOW_AT_ONCE = 10_000;

const nameOf = (li) => li.firstChild.textContent;
const setPressed = (button, on) => button.setAttribute('aria-pressed', String(on));

export class NamesView {
  // `kept`: the kept names' StoredList; `onKeep()` after a name is kept or
  // let go from here.
  constructor({ kept, onKeep }) {
    this.kept = kept;
    this.onKeep = onKeep;
    this.names = []; // every name of the run on screen
    this.list = $('names');
    this.moreLine = $('more-line');
    this.moreText = $('more-text');
    this.more = $('more');
    this.staleNote = $('stale-note');
    this.buttons = { copy: $('copy'), download: $('download'), csv: $('csv'), json: $('json'), copyLink: $('copy-link') };
    this.d20 = $('d20');
    this.d100 = $('d100');
    // One Copy and one Keep serve every name: they move into the name
    // pointed at or focused (a tap focuses it), which keeps a list of ten
    // thousand names as light as their text. Arrow keys move between
    // names; Tab goes on to the name's two buttons.
    this.actions = document.createElement('span');
    this.actions.className = 'name-actions';
    this.copyOne = miniButton('copy-one', 'Copy', 'name-here');
    this.keepOne = miniButton('keep-one', 'Keep', 'name-here');
    this.actions.append(this.copyOne, this.keepOne);
    this.wire();
  }

  wire() {
    const b = this.buttons;
    b.copy.addEventListener('click', () => copyText(lines(this.names), `Copied ${countOf(this.names.length, 'name')}.`));
    b.download.addEventListener('click', () => this.downloadAs('txt'));
    b.csv.addEventListener('click', () => this.downloadAs('csv'));
    b.json.addEventListener('click', () => this.downloadAs('json'));
    this.d20.addEventListener('click', () => this.downloadAs(20));
    this.d100.addEventListener('click', () => this.downloadAs(100));
    this.more.addEventListener('click', () => this.showMore());
    b.copyLink.addEventListener('click', () => copyText(location.href, 'Copied the link to these names.'));
    for (const button of [this.copyOne, this.keepOne]) button.addEventListener('click', (e) => this.onAction(e));
    this.list.addEventListener('keydown', (e) => this.onKey(e));
    // A moving pointer, not the list shifting under a still one, takes the
    // buttons to its name.
    this.list.addEventListener('mousemove', (e) => this.attachActions(e.target.closest('#names > li')));
    this.list.addEventListener('focusin', (e) => this.attachActions(e.target.closest('#names > li')));
  }

  show(names) {
    this.names = names;
    this.list.replaceChildren();
    this.showMore();
    if (names.length) this.list.firstChild.tabIndex = 0;
    // The buttons start at the first name, where they show what a name offers.
    this.attachActions(this.list.firstElementChild);
  }

  clear() {
    this.names = [];
    this.list.replaceChildren();
    this.moreLine.hidden = true;
  }

  // Names no longer for the input on screen cannot be copied or saved as
  // if they were.
  setStale(stale) {
    this.staleNote.hidden = !stale;
    if (stale) this.list.setAttribute('aria-describedby', 'stale-note');
    else this.list.removeAttribute('aria-describedby');
    const none = this.names.length === 0 || stale;
    for (const b of Object.values(this.buttons)) b.disabled = none;
    this.d20.disabled = none || this.names.length < 20;
    this.d100.disabled = none || this.names.length < 100;
    this.copyOne.disabled = stale;
  }

  // The stars follow the kept names, whichever tab changed them.
  markKept(keptNow) {
    for (const li of this.list.children) li.classList.toggle('kept', keptNow.has(nameOf(li)));
    setPressed(this.keepOne, this.actions.parentElement?.classList.contains('kept') ?? false);
  }

  // The next names of the run into the list, SHOW_AT_ONCE at a time.
  showMore() {
    const from = this.list.children.length;
    const to = Math.min(this.names.length, from + SHOW_AT_ONCE);
    const keptNow = new Set(this.kept.items);
    const items = document.createDocumentFragment();
    for (let i = from; i < to; i++) {
      const li = document.createElement('li');
      li.textContent = this.names[i];
      li.tabIndex = -1;
      if (keptNow.has(this.names[i])) li.className = 'kept';
      items.append(li);
    }
    this.list.append(items);
    const left = this.names.length - to;
    this.moreLine.hidden = left === 0;
    this.moreText.textContent = `Showing ${countOf(to, 'name')} of ${this.names.length.toLocaleString('en')}; copy and the downloads take them all.`;
    this.more.textContent = `Show ${Math.min(left, SHOW_AT_ONCE).toLocaleString('en')} more`;
  }

  attachActions(li) {
    if (!li || this.actions.parentElement === li) return;
    this.list.querySelector('#name-here')?.removeAttribute('id');
    li.id = 'name-here';
    li.append(this.actions);
    setPressed(this.keepOne, li.classList.contains('kept'));
  }

  onAction(e) {
    const li = e.target.closest('li');
    const name = nameOf(li);
    if (e.target === this.copyOne) copyText(name, `Copied ${name}.`);
    else {
      if (li.classList.contains('kept')) this.kept.remove(name);
      else this.kept.add(name);
      this.onKeep();
    }
  }

  onKey(e) {
    const li = e.target.closest('li');
    if (!li || e.target !== li) return;
    const next = { ArrowDown: li.nextElementSibling, ArrowUp: li.previousElementSibling }[e.key];
    if (!next) return;
    e.preventDefault();
    li.tabIndex = -1;
    next.tabIndex = 0;
    next.focus();
  }

  downloadAs(kind) {
    const names = this.names;
    const n = countOf(names.length, 'name');
    if (kind === 'txt') download(lines(names), 'skelwy-names.txt', 'text/plain', `Downloaded ${n} as text.`);
    else if (kind === 'csv') download(csv(names), 'skelwy-names.csv', 'text/csv', `Downloaded ${n} as CSV.`);
    else if (kind === 'json') download(json(names), 'skelwy-names.json', 'application/json', `Downloaded ${n} as JSON.`);
    else {
      const table = rollTable(names, kind);
      if (table) download(table, `skelwy-d${kind}.txt`, 'text/plain', `Downloaded a d${kind} table of the first ${kind} names.`);
    }
  }
}
