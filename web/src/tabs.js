// The results' views as tabs: List, Explain, Letters and Learn, one shown
// at a time; arrow keys move between the tabs.
import { $ } from './dom.js';

export class Tabs {
  // `onSelect(name)` after a tab is chosen: 'names', 'explain', 'letters'
  // or 'learn'.
  constructor(onSelect) {
    this.onSelect = onSelect;
    this.tabs = [
      ['names', $('tab-names'), $('names-view')],
      ['explain', $('tab-explain'), $('explain')],
      ['letters', $('tab-letters'), $('letters-view')],
      ['learn', $('tab-learn'), $('learn-view')],
    ];
    const all = this.tabs.map(([, tab]) => tab);
    for (const [name, tab] of this.tabs) {
      tab.addEventListener('click', () => this.select(name));
      tab.addEventListener('keydown', (e) => {
        if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
        const step = e.key === 'ArrowRight' ? 1 : all.length - 1;
        const [other, otherTab] = this.tabs[(all.indexOf(tab) + step) % all.length];
        this.select(other);
        otherTab.focus();
      });
    }
  }

  isOpen(name) {
    return this.tabs.find(([n]) => n === name)[1].getAttribute('aria-selected') === 'true';
  }

  select(name) {
    for (const [n, tab, view] of this.tabs) {
      tab.setAttribute('aria-selected', String(n === name));
      tab.tabIndex = n === name ? 0 : -1;
      view.hidden = n !== name;
    }
    this.onSelect(name);
  }
}
