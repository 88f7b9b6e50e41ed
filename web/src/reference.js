// The language reference beside the field: the man page's text (put in by
// the build), the engine's own list of the symbol letters, and examples
// that load into the field when clicked.
import { $ } from './dom.js';

// The link at the top goes to the reference's heading.
export function wireJump() {
  $('to-reference').addEventListener('click', () => {
    $('reference-heading').scrollIntoView({ block: 'start' });
    $('reference-heading').focus({ preventScroll: true });
  });
}

// `symbols`: the engine's letters, { letter, meaning }; `onExample(pattern)`
// when an example is clicked.
export function fillReference(symbols, onExample) {
  const list = $('symbols');
  for (const { letter, meaning } of symbols) {
    const dt = document.createElement('dt');
    const kbd = document.createElement('kbd');
    kbd.textContent = letter;
    dt.append(kbd);
    const dd = document.createElement('dd');
    dd.textContent = meaning;
    list.append(dt, dd);
  }
  for (const b of document.querySelectorAll('.reference button.example')) {
    b.addEventListener('click', () => onExample(b.textContent));
  }
}
