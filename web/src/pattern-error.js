// A pattern that does not compile: its error over the fields below the
// pattern, so that nothing moves while a pattern is half typed, in a
// reader's words and in the engine's, with the faulty character marked in
// the field and in the pattern around it.
import { $ } from './dom.js';
import { characterAt, errorWords, markRange } from './text.js';

export class PatternErrorView {
  constructor(field, editor) {
    this.field = field;
    this.editor = editor;
    this.box = $('error');
    this.text = $('error-text');
    this.why = $('error-why');
    this.whereLine = $('error-where-line');
    this.where = $('error-where');
  }

  // The error the engine gave for `pattern`; returns its reader's words.
  show({ codeText, position, openBracket, text }, pattern) {
    // A group left open: its message gives no position, but the engine names
    // the bracket, the innermost one still open, and the page marks it.
    const range = markRange(pattern, position ?? openBracket);
    const ch = range ? pattern.slice(range.start, range.end) : null;
    const character = range ? characterAt(pattern, range.start) : null;
    this.field.setAttribute('aria-invalid', 'true');
    this.field.setAttribute('aria-describedby', 'pattern-help error');
    this.box.hidden = false;
    this.text.textContent = text;
    const words = errorWords(codeText, ch, character);
    this.why.textContent = `That is: ${words}`;
    this.whereLine.hidden = range === null;
    if (range) this.showMark(pattern, range, character);
    this.editor.setError(range);
    return words;
  }

  hide() {
    this.box.hidden = true;
    this.field.setAttribute('aria-invalid', 'false');
    this.field.setAttribute('aria-describedby', 'pattern-help');
    this.editor.setError(null);
  }

  // The pattern around the faulty character, with that character marked; a
  // click selects it in the field.
  showMark(pattern, { start, end }, character) {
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
    this.where.replaceChildren(`At character ${character}: `, code);
    this.where.onclick = () => {
      this.field.focus();
      this.field.setSelectionRange(start, end);
    };
  }
}
