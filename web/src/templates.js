// The engine's templates on the page: the menu that puts a template's
// pattern into the field, the samples of each, and a template's exact name
// in the field standing for that template, as on the command line.
import { $ } from './dom.js';

export class Templates {
  // `list`: the engine's templates, { name, pattern }; `onUse(template)`
  // when one is chosen.
  constructor(list, onUse) {
    this.list = list;
    this.onUse = onUse;
    this.select = $('template');
    this.note = $('template-note');
    this.hint = $('pattern-hint');
    this.samples = $('template-list');
    this.menu = $('template-menu');
    list.forEach((t, i) => this.select.add(new Option(t.name, String(i))));
    this.select.addEventListener('change', () => this.use(list[Number(this.select.value)]));
    this.menu.addEventListener('toggle', () => {
      if (this.menu.open) this.samples.querySelector('button')?.focus();
    });
    this.menu.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && this.menu.open) {
        e.stopPropagation();
        this.menu.open = false;
        this.menu.querySelector('summary').focus();
      }
    });
  }

  // Whether the samples are in the menu: they are asked for once a visit.
  get filled() {
    return this.samples.children.length > 0;
  }

  named(text) {
    return this.list.find((t) => t.name === text) ?? null;
  }

  // The pattern to compile for what the field holds.
  patternFor(text) {
    return this.named(text)?.pattern ?? text;
  }

  // Whether `text` is a template's pattern, as the menu puts it.
  isPatternOfOne(text) {
    return this.list.some((t) => t.pattern === text);
  }

  use(t) {
    if (t) this.onUse(t);
  }

  // The menu and the note under the field follow the field's pattern.
  sync(pattern) {
    const named = this.named(pattern);
    const index = named ? this.list.indexOf(named) : this.list.findIndex((t) => t.pattern === pattern);
    this.select.value = index < 0 ? '' : String(index);
    // Said where the hint is, so that nothing moves.
    // Its pattern too, when short enough not to crowd the line.
    const tail = named && named.pattern.length <= 40 ? `: ${named.pattern}` : '.';
    this.note.textContent = named ? `The template ${named.name}, as on the command line${tail}` : '';
    this.hint.hidden = named !== null;
  }

  // Each template with a few of its names, to choose by what it makes.
  fillSamples(samplesOf) {
    this.samples.replaceChildren(
      ...this.list.map((t, i) => {
        const li = document.createElement('li');
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'quiet';
        b.textContent = t.name;
        const samples = document.createElement('span');
        samples.className = 'samples';
        samples.id = `samples-${t.name}`;
        samples.textContent = samplesOf[i].join(', ');
        b.setAttribute('aria-describedby', samples.id);
        b.addEventListener('click', () => {
          this.menu.open = false;
          this.use(t);
        });
        li.append(b, samples);
        return li;
      }),
    );
  }
}
