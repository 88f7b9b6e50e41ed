// What the page says of its work: the results' state, which the style
// sheet and the Stop button follow, and the status line, which a screen
// reader speaks.
const results = document.getElementById('results');
const line = document.getElementById('status');
const stop = document.getElementById('stop');

// A touch screen has no Escape key to speak of.
export const TOUCH = matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;
// Said beside work that may take long.
export const HOW_TO_STOP = TOUCH ? '(Stop ends it)' : '(Stop or Escape ends it)';

const RUNNING = ['waiting', 'working', 'counting', 'explaining'];

export const isRunning = (state) => RUNNING.includes(state);
export const stateNow = () => results.dataset.state;

// `alsoStoppable`: other work goes on that Stop ends (an exact count).
export function showState(state, alsoStoppable = false) {
  results.dataset.state = state;
  const running = isRunning(state);
  results.setAttribute('aria-busy', String(running));
  // Stop is there from the first moment a run is due, so that Escape and
  // Stop end it whatever it is doing.
  stop.disabled = !running && !alsoStoppable;
}

// `shownBeside`: the same words stand on screen already (an error at the
// field), so the status line only says them to a screen reader.
export function setStatus(text, shownBeside = false) {
  // The same words again are not said again.
  if (line.textContent !== text) line.textContent = text;
  line.classList.toggle('for-readers', shownBeside);
}

export function showLoadFailure(e, alsoStoppable = false) {
  showState('failed', alsoStoppable);
  setStatus(`The engine could not start: ${e.message}`);
}
