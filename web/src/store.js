// Lists kept in the browser between visits (recent patterns, kept names),
// newest first and without repeats, shared by every tab of the page.
//
// Tabs write the browser's storage without seeing each other's latest
// writes at once, so a list is stored as marks that merge: for each item,
// when it was last added or removed, and when it was first added (its place
// in the list). Merging keeps each item's latest mark, so a tab that reads
// another's write merges it with its own and, when its own holds something
// newer (a write the other tab overwrote), writes the merge back: two tabs
// keeping at once lose nothing. A removal's mark is kept a little while for
// the other tabs to see, then dropped; clearing removes the stored list
// outright, and a tab seeing that clears its own. A browser that refuses
// storage (private mode, a full quota) still has the list for the visit,
// and `refused` says so until a save succeeds again.

// How long a removal's mark stays stored for other tabs to merge.
const FORGET_MS = 10_000;

export class StoredList {
  // `max`: the most it holds, the oldest going first; Infinity for all.
  constructor(key, max = Infinity) {
    this.key = key;
    this.max = max;
    this.marks = this.read() ?? new Map(); // item -> { at, first, on }
    this.clock = 0;
    this.refused = false;
    this.onChange = () => {};
    addEventListener('storage', (e) => {
      if (e.key !== this.key && e.key !== null) return;
      if (e.newValue === null) {
        // Cleared in another tab.
        for (const [item, m] of this.marks) if (m.on) this.marks.set(item, { ...m, at: this.tick(), on: false });
      } else {
        const stored = parse(e.newValue);
        if (stored === null) return;
        const merged = merge(stored, this.marks);
        this.marks = merged;
        if (!sameMarks(merged, stored) || this.refused) this.save();
      }
      this.onChange();
    });
  }

  get items() {
    return [...this.marks]
      .filter(([, m]) => m.on)
      .sort((a, b) => b[1].first - a[1].first)
      .slice(0, this.max)
      .map(([item]) => item);
  }

  // A time later than every mark seen, so that a change here wins over
  // what it changes.
  tick() {
    let latest = 0;
    for (const m of this.marks.values()) latest = Math.max(latest, m.at, m.first);
    this.clock = Math.max(Date.now(), this.clock + 1, latest + 1);
    return this.clock;
  }

  read() {
    try {
      return parse(localStorage.getItem(this.key) ?? '[]');
    } catch {
      return null; // refused
    }
  }

  has(item) {
    return this.marks.get(item)?.on === true;
  }

  add(item) {
    this.change(() => {
      const at = this.tick();
      this.marks.set(item, { at, first: at, on: true });
    });
  }

  // Puts back `items` (as cleared before), after what is there now and in
  // their order.
  restore(items) {
    this.change(() => {
      const kept = [...this.marks.values()].filter((m) => m.on).map((m) => m.first);
      let first = Math.min(this.tick(), ...kept) - 1;
      for (const item of items) {
        if (this.has(item)) continue;
        this.marks.set(item, { at: this.tick(), first: first--, on: true });
      }
    });
  }

  remove(item) {
    this.change(() => {
      const m = this.marks.get(item);
      if (m) this.marks.set(item, { ...m, at: this.tick(), on: false });
    });
  }

  clear() {
    this.marks = new Map();
    this.save();
  }

  change(edit) {
    const stored = this.read();
    if (stored) this.marks = merge(stored, this.marks);
    edit();
    this.save();
  }

  save() {
    const now = Date.now();
    // Past the most it holds, the oldest go; a removal is forgotten once
    // every tab has had time to see it.
    const keep = new Set(this.items);
    for (const [item, m] of this.marks) {
      if ((m.on && !keep.has(item)) || (!m.on && now - m.at > FORGET_MS)) this.marks.delete(item);
    }
    try {
      if (this.marks.size) localStorage.setItem(this.key, JSON.stringify([...this.marks].map(([item, m]) => [item, m.at, m.first, m.on ? 1 : 0])));
      else localStorage.removeItem(this.key);
      this.refused = false;
    } catch {
      this.refused = true;
    }
  }
}

// The stored text as marks; a plain list of strings (as stored before) is
// the items in order, newest first. Null when it is neither.
function parse(text) {
  let saved;
  try {
    saved = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(saved)) return null;
  const marks = new Map();
  saved.forEach((x, i) => {
    if (typeof x === 'string') marks.set(x, { at: saved.length - i, first: saved.length - i, on: true });
    else if (Array.isArray(x) && typeof x[0] === 'string' && x.slice(1).every(Number.isFinite)) {
      marks.set(x[0], { at: x[1], first: x[2], on: x[3] === 1 });
    }
  });
  return marks;
}

// Each item's latest mark; at the same moment, a removal.
function merge(a, b) {
  const out = new Map(a);
  for (const [item, m] of b) {
    const other = out.get(item);
    if (!other || m.at > other.at || (m.at === other.at && !m.on)) out.set(item, m);
  }
  return out;
}

function sameMarks(a, b) {
  if (a.size !== b.size) return false;
  for (const [item, m] of a) {
    const o = b.get(item);
    if (!o || o.at !== m.at || o.on !== m.on || o.first !== m.first) return false;
  }
  return true;
}

// One value kept in the browser, shared by the page's tabs: the last one
// set in any tab.
export class StoredValue {
  constructor(key, fallback) {
    this.key = key;
    this.fallback = fallback;
    this.value = this.read() ?? fallback;
    this.refused = false;
    this.onChange = () => {};
    addEventListener('storage', (e) => {
      if (e.key !== this.key && e.key !== null) return;
      this.value = this.read() ?? fallback;
      this.onChange();
    });
  }

  read() {
    try {
      const text = localStorage.getItem(this.key);
      return text === null ? null : JSON.parse(text);
    } catch {
      return null;
    }
  }

  set(value) {
    this.value = value;
    try {
      localStorage.setItem(this.key, JSON.stringify(value));
      this.refused = false;
    } catch {
      this.refused = true;
    }
  }
}
