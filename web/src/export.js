// The names as files to take elsewhere: plain lines, CSV, JSON, and roll
// tables for dice. Shared by the page and its tests; no DOM.

export const lines = (names) => names.map((n) => `${n}\n`).join('');

// One name a row, no header, rows ended by CRLF. A field is quoted when it
// holds a comma, a quote, a line break or blanks at its ends (which some
// readers trim), with its quotes doubled. An empty name is written quoted,
// so that its row is not read as no row at all.
export function csv(names) {
  return names.map((n) => (n === '' || /[",\r\n]|^\s|\s$/.test(n) ? `"${n.replaceAll('"', '""')}"` : n) + '\r\n').join('');
}

export const json = (names) => `${JSON.stringify(names, null, 1)}\n`;

// The first `sides` names, numbered 1 to `sides` for a roll of one die of
// that many sides, the numbers right-aligned; null when there are fewer
// names than sides.
export function rollTable(names, sides) {
  if (names.length < sides) return null;
  const width = String(sides).length;
  const rows = names.slice(0, sides).map((n, i) => `${String(i + 1).padStart(width)}  ${n}\n`);
  return `d${sides}\n${rows.join('')}`;
}
