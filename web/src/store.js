// Lists kept in the browser between visits (recent patterns, kept names),
// newest first and without repeats. A browser that refuses storage (private
// mode, a full quota) still has them for the visit.
export class StoredList {
  constructor(key, max) {
    this.key = key;
    this.max = max;
    this.items = [];
    try {
      const saved = JSON.parse(localStorage.getItem(key) ?? '[]');
      if (Array.isArray(saved)) this.items = saved.filter((x) => typeof x === 'string').slice(0, max);
    } catch {
      // unreadable or refused: start empty
    }
  }

  has(item) {
    return this.items.includes(item);
  }

  add(item) {
    this.items = [item, ...this.items.filter((x) => x !== item)].slice(0, this.max);
    this.save();
  }

  remove(item) {
    this.items = this.items.filter((x) => x !== item);
    this.save();
  }

  clear() {
    this.items = [];
    this.save();
  }

  save() {
    try {
      if (this.items.length) localStorage.setItem(this.key, JSON.stringify(this.items));
      else localStorage.removeItem(this.key);
    } catch {
      // refused: kept for this visit only
    }
  }
}
