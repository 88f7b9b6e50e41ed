// The run: the latest input's request to the engine's worker, and what
// comes back, shown as soon as it is known: the names, how many distinct
// names the pattern makes, and the Explain view's parts. Only the latest
// input's results are shown; a run that takes too long is stopped by
// ending its worker. Names on screen that no longer belong to the input
// are marked out of date.
import { nextId } from './engine.js';
import { sameInput } from './input.js';
import { HOW_TO_STOP, isRunning, setStatus, showLoadFailure, showState, stateNow } from './status.js';
import { countOf, describeCount } from './text.js';

const DEBOUNCE_MS = 150;
const SHOW_WORKING_MS = 200;
// Distinct names are counted exactly up to this many: counting a million
// takes the engine about a second, too long to redo at every key.
const COUNT_CAP = 100_000;

export class Run {
  // `engine`: the Engine; `fields`: the InputFields; `templates`: the
  // Templates; `names`, `error`, `explain`, `exact`: the NamesView,
  // PatternErrorView, ExplainView and ExactCount; `letters`: the Letters
  // view; `address`: the Address, which each finished run sets;
  // `explainOpen()`: whether the Explain view is shown; `remember(pattern)`
  // keeps a finished run's pattern among the recent ones.
  constructor({ engine, fields, templates, names, error, explain, exact, letters, address, explainOpen, remember }) {
    Object.assign(this, { engine, fields, templates, names, error, explain, exact, letters, address, explainOpen, remember });
    this.current = null; // the latest request: { id, pattern, count, seed, cause, started, ... }
    this.posted = false; // the worker holds `current`
    this.debounce = 0;
    this.workingTimer = 0;
    this.shown = null; // the input the names on screen belong to
    this.results = document.getElementById('results');
    this.nameCount = document.getElementById('name-count');
  }

  setState(state) {
    showState(state, this.exact.running);
  }

  // The names on screen are current only for the input they came from.
  markStale() {
    const { input } = this.fields.readQuietly();
    const stale = this.shown !== null && !sameInput(this.shown, input);
    this.results.dataset.stale = String(stale);
    this.names.setStale(stale);
    this.exact.setUsable(!stale && this.shown !== null);
    this.explain.setStale(stale);
  }

  // After other work that Stop ends has started or ended.
  refresh() {
    this.setState(stateNow());
    this.markStale();
  }

  // Called on every edit: the run itself waits until typing pauses, but the
  // page is busy with it (and Stop ends it) from now.
  schedule() {
    clearTimeout(this.debounce);
    this.markStale();
    this.setState('waiting');
    this.debounce = setTimeout(() => this.run('typing'), DEBOUNCE_MS);
  }

  // `cause`: 'typing' for a run an edit still going on asks for; its
  // finished names replace the history entry that edit made.
  async run(cause = 'other') {
    if (cause !== 'typing') this.address.endEdit();
    const { input, problems } = this.fields.read();
    if (!input) {
      this.abandon();
      this.markStale();
      this.setState('invalid');
      setStatus(problems.join(' '), true);
      return;
    }
    this.templates.sync(input.pattern);
    // Work still going on is for input that has changed: end it. (A request
    // not yet posted to a starting engine is simply never posted.)
    this.abandon();
    const request = { id: nextId(), ...input, cause, started: performance.now() };
    this.current = request;
    this.markStale();
    this.setState('waiting');
    this.workingTimer = setTimeout(() => {
      if (this.current === request) {
        this.error.hide(); // it was for the input before
        this.setState('working');
        setStatus(`Working… ${HOW_TO_STOP}`);
      }
    }, SHOW_WORKING_MS);
    try {
      await this.engine.ready;
    } catch (e) {
      this.loadFailed(e);
      return;
    }
    if (this.current !== request) return;
    this.posted = true;
    this.engine.post({
      id: request.id,
      pattern: this.templates.patternFor(request.pattern),
      count: request.count,
      seed: request.seed,
      cap: COUNT_CAP,
      letters: request.letters,
      collapse: request.collapse,
    });
  }

  // The worker's answers.
  onMessage(data) {
    // Results for input that has since changed are dropped.
    if (!this.current || data.id !== this.current.id) return;
    switch (data.type) {
      case 'error': {
        const { pattern } = this.current;
        this.finish();
        this.showError(data, pattern);
        break;
      }
      case 'refused': {
        this.finish();
        this.letters.setRefusal(data.letter === undefined ? { reason: data.reason } : { letter: data.letter, reason: data.reason });
        this.markStale();
        this.setState('error');
        setStatus(`The engine refuses the letters in use: ${data.reason}. See the Letters view.`);
        break;
      }
      case 'names':
        this.letters.setRefusal(null);
        this.showNames(data.names);
        performance.measure('skelwy:names', { start: this.current.started, detail: data.names.length });
        this.setState(stateNow() === 'working' ? 'counting' : 'names');
        break;
      case 'count':
        this.nameCount.textContent = `The pattern can make ${describeCount(data)}.`;
        this.shown.counted = data;
        if (this.explainOpen()) this.askExplain();
        else this.done();
        break;
      case 'explained':
        this.explain.show(data, this.shown);
        this.markStale();
        this.done();
        break;
      case 'failed':
        this.finish();
        this.engine.restart();
        this.clearNames();
        this.setState('failed');
        // Errors are values; what ends the engine is running out of memory.
        setStatus('The engine ran out of memory on this pattern; a fresh one has started.');
        break;
    }
  }

  // The worker failed with an uncaught error: a failure of the current run.
  crashed() {
    this.onMessage({ type: 'failed', id: this.current?.id });
  }

  loadFailed(e) {
    showLoadFailure(e, this.exact.running);
  }

  // Ends whatever the worker is doing for a request that is no longer wanted.
  abandon() {
    clearTimeout(this.debounce);
    clearTimeout(this.workingTimer);
    if (this.posted) this.engine.restart();
    this.posted = false;
    this.current = null;
  }

  finish() {
    this.posted = false;
    clearTimeout(this.workingTimer);
    this.current = null;
  }

  // A finished run: the address becomes its link.
  done() {
    this.finish();
    this.setState('done');
    setStatus(`${countOf(this.names.names.length, 'name')}.`);
    this.address.record(this.shown);
    this.remember(this.shown.pattern);
  }

  stop() {
    if (this.exact.running) this.exact.stop('Stopped counting.');
    if (!isRunning(stateNow())) return;
    const counting = ['counting', 'names', 'explaining'].includes(stateNow());
    this.abandon();
    if (counting && this.shown && !this.shown.counted) this.nameCount.textContent = 'Not counted: stopped.';
    this.setState('stopped');
    this.markStale();
    setStatus('Stopped. Edit the pattern to go on.');
  }

  clearNames() {
    this.shown = null;
    this.names.clear();
    this.exact.clear();
    this.explain.clear();
    this.nameCount.textContent = '';
    this.markStale();
  }

  showNames(names) {
    this.error.hide();
    const { pattern, count, seed, letters, collapse, cause } = this.current;
    this.shown = { pattern, count, seed, letters, collapse, cause };
    this.names.show(names);
    this.exact.clear();
    this.nameCount.textContent = 'Counting…';
    this.markStale();
    setStatus(`${countOf(names.length, 'name')}.`);
  }

  // The names before stay on screen, marked out of date, and the error
  // stands over the fields below the pattern.
  showError(data, pattern) {
    this.markStale();
    const words = this.error.show(data, pattern);
    this.explain.nothingToExplain();
    this.setState('error');
    // Said once, here; the box at the field is not a live region.
    const what = data.codeText === 'work limit' ? 'The pattern gives no names' : 'The pattern does not compile';
    setStatus(`${what}: ${words}`, true);
  }

  // Asks the engine about each part of the pattern whose names are shown.
  askExplain() {
    const message = this.explain.request(this.templates.patternFor(this.shown.pattern));
    if (!message) {
      this.done();
      return;
    }
    if (!this.current) {
      this.current = { id: nextId(), ...this.shown, started: performance.now() };
      this.setState('explaining');
    } else this.setState(stateNow() === 'names' ? 'names' : 'explaining');
    this.posted = true;
    const { seed, letters, collapse } = this.shown;
    this.engine.post({ type: 'explain', id: this.current.id, ...message, seed, letters, collapse });
  }

  // The Explain view, just opened, shows the names on screen once their run is done.
  explainIfDue() {
    if (this.shown && this.explain.explained !== this.shown.pattern && stateNow() === 'done') this.askExplain();
  }
}
