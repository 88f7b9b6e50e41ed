// The pattern field's colours and bracket matching: a layer behind the
// textarea, whose own text is transparent, shows the same characters in the
// same places, coloured by what each does. The textarea stays the one
// control a keyboard or screen reader uses; the layer is hidden from them,
// and what it shows in colour (the bracket that matches the one at the
// caret) is also said in words under the field. The field grows with the
// text because both share one grid cell, up to a height past which it
// scrolls.
import { characterAt } from './text.js';
import { tokenize } from './tokens.js';

// Past this length the layer shows the text uncoloured: a span a character
// would cost more than it helps.
const COLOUR_LIMIT = 4000;

export class Editor {
  constructor(field, layer, note) {
    this.field = field;
    this.layer = layer;
    this.note = note;
    this.letters = [];
    this.tokens = [];
    this.error = null; // { start, end }
    this.highlight = null; // { start, end }: the part picked in the Explain view
    this.match = null; // [i, j]: token indexes of the bracket pair at the caret
    this.onCaret = () => {};
    document.addEventListener('selectionchange', () => {
      if (document.activeElement === field) this.caretMoved();
    });
    field.addEventListener('input', () => this.update());
    // A pattern taller than the field scrolls in it; the layer follows.
    field.addEventListener('scroll', () => {
      layer.scrollTop = field.scrollTop;
    });
    // The bracket pair shows only while the caret is there to point at it.
    field.addEventListener('focus', () => this.caretMoved());
    field.addEventListener('blur', () => {
      this.note.textContent = '';
      this.match = null;
      this.render();
    });
  }

  update() {
    const text = this.field.value;
    this.tokens = text.length <= COLOUR_LIMIT ? tokenize(text, this.letters) : null;
    this.caretMoved(false);
    this.render();
  }

  setError(range) {
    this.error = range;
    this.render();
  }

  setHighlight(range) {
    this.highlight = range;
    this.render();
  }

  caretMoved(render = true) {
    const at = this.field.selectionStart;
    const previous = this.match;
    this.match = null;
    let said = '';
    const focused = document.activeElement === this.field;
    if (focused && this.tokens && this.field.selectionStart === this.field.selectionEnd) {
      const text = this.field.value;
      const i = this.tokens.findIndex(
        (t) => (t.kind === 'open' || t.kind === 'close') && (t.end === at || t.start === at),
      );
      const t = this.tokens[i];
      if (t) {
        const where = `The ${text.slice(t.start, t.end)} at character ${characterAt(text, t.start)}`;
        if (t.match !== undefined) {
          const m = this.tokens[t.match];
          this.match = [i, t.match];
          said = `${where} ${t.kind === 'open' ? 'is closed by' : 'closes'} the ${text.slice(m.start, m.end)} at character ${characterAt(text, m.start)}.`;
        } else {
          said = `${where} has no ${t.kind === 'open' ? 'closing' : 'opening'} bracket.`;
        }
      }
    }
    this.note.textContent = said;
    if (render && String(previous) !== String(this.match)) this.render();
    if (focused) this.onCaret(at);
  }

  render() {
    const text = this.field.value;
    const cuts = new Set([0, text.length]);
    const ranges = [
      ['fault', this.error],
      ['picked', this.highlight],
    ];
    for (const [, r] of ranges) if (r) cuts.add(r.start).add(r.end);
    const classOf = [];
    if (this.tokens) {
      this.tokens.forEach((t, i) => {
        cuts.add(t.start);
        let c = `t-${t.kind}`;
        if (t.kind === 'open' || t.kind === 'close') c += ` depth-${t.depth % 3}`;
        if (t.bad) c += ' bad';
        if (this.match?.includes(i)) c += ' matched';
        classOf[t.start] = c;
      });
    }
    const starts = [...cuts].sort((a, b) => a - b);
    const out = document.createDocumentFragment();
    let last = null;
    let token = '';
    for (let k = 0; k + 1 < starts.length; k++) {
      const [from, to] = [starts[k], starts[k + 1]];
      if (classOf[from] !== undefined) token = classOf[from];
      let c = token;
      for (const [name, r] of ranges) if (r && from >= r.start && to <= r.end) c += ` ${name}`;
      if (last && last.className === c) {
        last.textContent += text.slice(from, to);
        continue;
      }
      last = document.createElement('span');
      last.className = c;
      last.textContent = text.slice(from, to);
      out.append(last);
    }
    // A final line break still takes a line, as it does in the textarea.
    out.append('\u200b');
    this.layer.replaceChildren(out);
    this.layer.scrollTop = this.field.scrollTop;
  }
}
