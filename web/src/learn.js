// The Learn panel: names pasted one a line go to the engine's learner,
// whose pattern and letters then fill the pattern field and the Letters
// view; the panel says how many of the pasted names the pattern makes and
// how many new ones it can.
import { element } from './dom.js';
import { countOf } from './text.js';

// The names as pasted: one a line, blank lines and the blanks around each
// name left out.
export function namesOf(text) {
  return text
    .split(/\r\n?|\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

// What the panel says of a learned pattern: `made` of the `distinct` names
// pasted are among its names, which number `count` (as far as counted).
export function learnedText({ distinct, made, count }) {
  const all = made === distinct ? `all ${countOf(distinct, 'name')}` : `${made.toLocaleString('en')} of the ${countOf(distinct, 'distinct name')}`;
  let more;
  if (count.bound === 'exact') more = `${countOf(count.count - made, 'new name')} besides`;
  else more = `more than ${(count.count - made).toLocaleString('en')} new names besides`;
  return `The learned pattern makes ${all} you pasted, and ${more}.`;
}

export class LearnView {
  // `onLearn(names)` learns from the names; it returns a promise of the
  // learned result, or throws an Error whose message says why not.
  constructor(root, { onLearn }) {
    this.onLearn = onLearn;
    this.field = element('textarea', { id: 'learn-names', rows: 8, wrap: 'off', spellcheck: false, autocapitalize: 'off', 'aria-describedby': 'learn-help' });
    this.button = element('button', { type: 'submit' }, 'Learn from these names');
    this.said = element('p', { id: 'learn-said', class: 'learn-said', role: 'status' });
    const form = element(
      'form',
      { class: 'learn-form', 'aria-labelledby': 'learn-heading' },
      element('h3', { id: 'learn-heading' }, 'Learn a pattern from your names'),
      element(
        'p',
        { class: 'help', id: 'learn-help' },
        'Paste names, one a line: the engine learns a pattern and letters of its own that make every one of them, and new names in their style. They take the place of the pattern and of your letters; runs of a letter are kept as they are.',
      ),
      element('label', { htmlFor: this.field.id }, 'Names to learn from, one a line'),
      this.field,
      element('p', {}, this.button),
      this.said,
    );
    form.addEventListener('submit', (e) => {
      e.preventDefault();
      this.learn();
    });
    root.append(form);
  }

  async learn() {
    const names = namesOf(this.field.value);
    if (names.length === 0) {
      this.said.textContent = 'Paste some names first, one a line.';
      return;
    }
    this.button.disabled = true;
    this.said.textContent = `Learning from ${countOf(names.length, 'name')}…`;
    try {
      const result = await this.onLearn(names);
      this.said.textContent = learnedText(result);
    } catch (e) {
      this.said.textContent = `The engine could not learn from these names: ${e.message}.`;
    } finally {
      this.button.disabled = false;
    }
  }
}
