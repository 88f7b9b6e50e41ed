// Making the page's elements: one call for a tag, its properties or
// attributes, and its children.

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
