// Lists kept in the browser between visits (recent patterns, kept names),
// newest first and without repeats, shared by every tab of the page. Each
// change reads the stored list again and applies itself to that, so that
// two tabs changing it one after the other lose nothing of each other's;
// a change made in another tab arrives as a storage event and calls
// `onChange`. A browser that refuses storage (private mode, a full quota)
// still has the list for the visit, and `refused` says so until a save
// succeeds again.
export class StoredList {
  // `max`: the most it holds, the oldest going first; Infinity for all.
  constructor(key, max = Infinity) {
    this.key = key;
    this.max = max;
    this.items = this.read() ?? [];
    this.refused = false;
    this.onChange = () => {};
    addEventListener('storage', (e) => {
      if (e.key !== this.key && e.key !== null) return;
      const stored = this.read();
      if (stored === null) return;
      // What this tab could not store stays, after what the others did.
      this.items = this.refused ? merge(stored, this.items) : stored;
      this.onChange();
    });
  }

  read() {
    try {
      const saved = JSON.parse(localStorage.getItem(this.key) ?? '[]');
      return Array.isArray(saved) ? saved.filter((x) => typeof x === 'string') : [];
    } catch {
      return null; // unreadable or refused
    }
  }

  has(item) {
    return this.items.includes(item);
  }

  add(item) {
    this.change((items) => [item, ...items.filter((x) => x !== item)]);
  }

  // Puts back `items` (as cleared before), after what is there now.
  restore(items) {
    this.change((now) => merge(now, items));
  }

  remove(item) {
    this.change((items) => items.filter((x) => x !== item));
  }

  clear() {
    this.change(() => []);
  }

  change(edit) {
    const stored = this.refused ? merge(this.read() ?? [], this.items) : this.read() ?? this.items;
    this.items = edit(stored).slice(0, this.max);
    this.save();
  }

  save() {
    try {
      if (this.items.length) localStorage.setItem(this.key, JSON.stringify(this.items));
      else localStorage.removeItem(this.key);
      this.refused = false;
    } catch {
      this.refused = true;
    }
  }
}

// `first`, then what of `more` it lacks.
function merge(first, more) {
  const seen = new Set(first);
  return [...first, ...more.filter((x) => !seen.has(x))];
}

// One value kept in the browser, shared by the page's tabs as a list is.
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
