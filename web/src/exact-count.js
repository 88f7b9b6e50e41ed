// "Count exactly": the exact number of distinct names of the pattern on
// screen, counted in a worker of its own so that the names stay usable
// meanwhile, bounded in names and in work; Stop and Escape end it.
import { aside } from './engine.js';
import { HOW_TO_STOP, setStatus } from './status.js';
import { countOf } from './text.js';

// Distinct names are counted up to this many, within this much of the
// engine's work (some seconds): past either the count says "at least".
export const EXACT_CAP = 100_000_000;
const EXACT_WORK = 2 ** 30;

const sameDraws = (a, b) =>
  a.pattern === b.pattern && a.collapse === b.collapse && JSON.stringify(a.letters) === JSON.stringify(b.letters);

export class ExactCount {
  // `shown()`: the input of the names on screen, or null; `patternFor(text)`:
  // the pattern to compile for a field's text; `onChange()` when a count
  // starts or ends.
  constructor({ shown, patternFor, onChange }) {
    Object.assign(this, { shown, patternFor, onChange });
    this.job = null; // the count going on: { end }
    this.button = document.getElementById('count-exactly');
    this.result = document.getElementById('exact-result');
    this.button.addEventListener('click', () => this.start());
  }

  get running() {
    return this.job !== null;
  }

  start() {
    const shown = this.shown();
    if (!shown || this.job) return;
    const what = { pattern: shown.pattern, letters: shown.letters, collapse: shown.collapse };
    const job = aside({ type: 'count-exactly', pattern: this.patternFor(what.pattern), letters: what.letters, collapse: what.collapse, cap: EXACT_CAP, maxWork: EXACT_WORK });
    this.job = job;
    this.result.textContent = `Counting every name… ${HOW_TO_STOP}`;
    this.onChange();
    job.answer.then(
      (data) => {
        if (this.job !== job) return; // stopped meanwhile
        const now = this.shown();
        if (data.type === 'counted' && now && sameDraws(now, what)) {
          const words = {
            exact: `Exactly ${countOf(data.count, 'distinct name')}.`,
            'more than': `More than ${data.count.toLocaleString('en')} distinct names: the count stops at that many.`,
            'at least': `At least ${countOf(data.count, 'distinct name')}: the count stopped there, at the most work it may take.`,
          };
          this.result.textContent = words[data.bound];
          setStatus(this.result.textContent);
        } else if (data.type === 'count-failed') {
          this.result.textContent = 'The engine ran out of memory counting; the estimate above is what there is.';
        }
        this.stop();
      },
      () => {
        if (this.job !== job) return;
        this.result.textContent = 'The count failed.';
        this.stop();
      },
    );
  }

  // Ends the count, if one goes on, and says `said` in its place.
  stop(said) {
    this.job?.end();
    this.job = null;
    if (said) this.result.textContent = said;
    this.onChange();
  }

  clear() {
    this.result.textContent = '';
  }

  // A count is for the names on screen, and one at a time.
  setUsable(usable) {
    this.button.disabled = !usable || this.job !== null;
  }
}
