// Finding and making the page's elements: one call for a tag, its
// properties or attributes, and its children.

// The page's element of that id.
export const $ = (id) => document.getElementById(id);

// A new `tag` element: `class` sets its class, a property the element has
// is set as one, anything else (data-*, aria-*) as an attribute; the
// children, nodes or strings, are appended in order.
export const element = (tag, props = {}, ...children) => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k === 'class') e.className = v;
    else if (k in e && !k.includes('-')) e[k] = v;
    else e.setAttribute(k, v);
  }
  e.append(...children);
  return e;
};

// A small button whose face the style sheet draws, so that an item beside
// it holds its text as its only text (what a screen reader or a copy of a
// list gets).
export function miniButton(className, label, describedBy) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = `mini ${className}`;
  b.setAttribute('aria-label', label);
  if (describedBy) b.setAttribute('aria-describedby', describedBy);
  return b;
}
