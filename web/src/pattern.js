// The pattern field as the page fills it: a template, an example, a recent
// or a learned pattern takes the place of what the field holds, and a
// pattern of the user's own so replaced is kept for Undo (and among the
// recent patterns) until the field is edited.
import { $ } from './dom.js';

export class PatternField {
  // `isOwn(text)`: whether a pattern is the user's own rather than one the
  // page put there; `remember(pattern)` keeps it among the recent ones;
  // `run()` draws for the field.
  constructor({ field, editor, isOwn, remember, run }) {
    Object.assign(this, { field, editor, isOwn, remember, run });
    this.own = null; // the pattern a replacement took the place of
    this.undoLine = $('undo-line');
    this.undoText = $('undo-text');
    $('undo').addEventListener('click', () => this.undo());
    field.addEventListener('input', () => this.forget());
  }

  // `pattern` in the field, drawn at once; `said` tells what replaced the
  // user's own, offered back.
  replace(pattern, said) {
    this.keepOwn(said);
    this.field.value = pattern;
    this.editor.update();
    this.run();
  }

  // A recent pattern or an example, chosen.
  load(pattern) {
    if (this.field.value !== pattern) this.keepOwn('Loaded a pattern in place of yours.');
    this.field.value = pattern;
    this.editor.update();
    this.field.focus();
    this.run();
  }

  keepOwn(said) {
    const value = this.field.value;
    if (this.own === null && value.trim() !== '' && this.isOwn(value)) {
      this.own = value;
      this.remember(value);
    }
    if (this.own !== null) {
      this.undoText.textContent = said;
      this.undoLine.hidden = false;
    }
  }

  undo() {
    if (this.own === null) return;
    this.field.value = this.own;
    this.forget();
    this.editor.update();
    this.field.focus();
    this.run();
  }

  forget() {
    this.own = null;
    this.undoLine.hidden = true;
  }
}
