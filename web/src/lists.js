// The two lists the browser keeps for the page, shared by its tabs: the
// kept names and the recent patterns, each shown, copied or loaded from,
// and cleared with Undo (one Undo, for the latest clearing).
import { $, miniButton } from './dom.js';
import { lines } from './export.js';
import { copyText } from './share.js';
import { setStatus } from './status.js';
import { countOf } from './text.js';

export class Lists {
  // `kept`, `recent`: their StoredLists; `onKept(names)` with the set of
  // kept names each time they are shown; `onLoad(pattern)` when a recent
  // pattern is chosen.
  constructor({ kept, recent, onKept, onLoad }) {
    this.kept = kept;
    this.recent = recent;
    this.onKept = onKept;
    this.onLoad = onLoad;
    this.cleared = null; // the list last cleared, for Undo: { what, items }
    this.keptList = $('kept');
    this.keptEmpty = $('kept-empty');
    this.keptNote = $('kept-note');
    this.copyKept = $('copy-kept');
    this.recentList = $('recent-list');
    this.copyKept.addEventListener('click', () =>
      copyText(lines(kept.items), `Copied ${countOf(kept.items.length, 'kept name')}.`),
    );
    this.lists = {
      kept: { list: kept, word: 'kept name', line: $('cleared-line'), text: $('cleared-text'), undo: $('undo-clear'), clear: $('clear-kept'), show: () => this.showKept() },
      recent: { list: recent, word: 'recent pattern', line: $('recent-cleared-line'), text: $('recent-cleared-text'), undo: $('undo-recent'), clear: $('clear-recent'), show: () => this.showRecent() },
    };
    for (const [what, l] of Object.entries(this.lists)) this.wireClearing(what, l);
    kept.onChange = () => this.showKept();
    recent.onChange = () => this.showRecent();
  }

  wireClearing(what, l) {
    l.clear.addEventListener('click', () => {
      this.cleared = { what, items: l.list.items };
      l.list.clear();
      l.show();
      for (const other of Object.values(this.lists)) other.line.hidden = other !== l;
      l.text.textContent = `Cleared ${countOf(this.cleared.items.length, l.word)}.`;
      setStatus(`Cleared ${countOf(this.cleared.items.length, l.word)}. Undo brings them back.`);
      l.undo.focus();
    });
    l.undo.addEventListener('click', () => {
      if (this.cleared?.what !== what) return;
      l.list.restore(this.cleared.items);
      setStatus(`Brought back ${countOf(this.cleared.items.length, l.word)}.`);
      this.cleared = null;
      l.line.hidden = true;
      l.show();
      l.clear.focus();
    });
  }

  showKept() {
    const { kept } = this;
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
        this.showKept();
      });
      li.append(text, copy, remove);
      return li;
    });
    this.keptList.replaceChildren(...items);
    this.keptEmpty.hidden = items.length > 0;
    this.copyKept.disabled = this.lists.kept.clear.disabled = items.length === 0;
    this.keptNote.hidden = !kept.refused && items.length === 0;
    this.keptNote.textContent = kept.refused
      ? `The browser's storage is full or refused: the last change to the kept names is kept in this tab only, until storage takes it again. All ${countOf(items.length, 'name')} are here; copy them to be safe.`
      : `${countOf(items.length, 'kept name')}, every one kept.`;
    this.onKept(new Set(kept.items));
  }

  // A pattern of a finished run, first among the recent ones.
  remember(pattern) {
    if (pattern.trim() === '') return;
    this.recent.add(pattern);
    this.showRecent();
  }

  showRecent() {
    this.recentList.replaceChildren(
      ...this.recent.items.map((pattern) => {
        const li = document.createElement('li');
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'quiet load';
        const code = document.createElement('code');
        code.textContent = pattern;
        b.append(code);
        b.addEventListener('click', () => this.onLoad(pattern));
        li.append(b);
        return li;
      }),
    );
    this.lists.recent.clear.disabled = this.recent.items.length === 0;
  }
}
