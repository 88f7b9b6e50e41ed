// The playground as people see and hear it: the contrast of every text,
// mark and control border in both colour schemes, one announcement per
// error, a phone's first screen, a field that grows, and what a page
// opened from a file or without JavaScript says. Screenshots of each view
// go to SHOTS.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { formatFragment } from '../src/text.js';
import { WEB_DIR, launchChromium } from './harness.mjs';
import { SHOTS, patternField, session, settled, typePattern } from './session.mjs';

const s = session();
const plain = session({ javaScriptEnabled: false });

// Every visible text against what lies behind it (backgrounds composed up
// the tree), and every control's border against what is around it; the
// failures, as text.
function contrastFailures() {
  const parse = (c) => {
    const m = c.match(/rgba?\(([^)]+)\)/);
    if (!m) throw new Error(`a colour this check does not read: ${c}`);
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return [r, g, b, a];
  };
  const over = ([r, g, b, a], [R, G, B]) => [r * a + R * (1 - a), g * a + G * (1 - a), b * a + B * (1 - a), 1];
  const behind = (el) => {
    const layers = [];
    for (let e = el; e; e = e.parentElement) {
      const c = parse(getComputedStyle(e).backgroundColor);
      if (c[3] > 0) layers.push(c);
      if (c[3] === 1) break;
    }
    let colour = [255, 255, 255, 1];
    for (const c of layers.reverse()) colour = over(c, colour);
    return colour;
  };
  const lum = ([r, g, b]) => {
    const f = (v) => ((v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  };
  const ratio = (a, b) => {
    const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };
  const label = (el) => `${el.tagName.toLowerCase()}#${el.id}.${[...el.classList].join('.')} "${el.textContent.trim().slice(0, 30)}"`;
  const failures = [];
  let checked = 0;
  for (const el of document.querySelectorAll('body *')) {
    if (!el.checkVisibility({ visibilityProperty: true, opacityProperty: true })) continue;
    const style = getComputedStyle(el);
    const ownText = [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
    const drawn = getComputedStyle(el, '::before').content;
    const fg = parse(style.color);
    if ((ownText || (drawn !== 'none' && drawn !== 'normal')) && fg[3] > 0) {
      const bg = behind(el);
      const r = ratio(over(fg, bg), bg);
      checked++;
      if (r < 4.5) failures.push(`text ${label(el)}: ${r.toFixed(2)}`);
    }
    if (el.matches('input, textarea, select, button') || el.tagName === 'MARK' || el.matches('.colours .fault')) {
      const around = behind(el.parentElement);
      for (const side of ['Top', 'Right', 'Bottom', 'Left']) {
        if (style[`border${side}Style`] === 'none' || parseFloat(style[`border${side}Width`]) === 0) continue;
        const c = parse(style[`border${side}Color`]);
        if (c[3] === 0) continue;
        const r = ratio(over(c, around), around);
        if (r < 3) failures.push(`border ${side} ${label(el)}: ${r.toFixed(2)}`);
      }
      if (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0) {
        const r = ratio(over(parse(style.outlineColor), around), around);
        if (r < 4.5) failures.push(`mark ${label(el)}: ${r.toFixed(2)}`);
      }
    }
  }
  return { failures, checked };
}

test('every text, mark and control border has the contrast it needs, in both schemes', async () => {
  const p = await s.open(formatFragment({ pattern: '!BVs<v|(dim)>', count: 60, seed: '2024' }));
  await p.locator('#names li').nth(1).hover();
  await p.locator('#names li').nth(1).locator('.keep-one').click();
  const views = {
    names: async () => {
      await p.locator('#names li').first().hover();
    },
    matched: async () => {
      await patternField(p).evaluate((el) => {
        el.focus();
        el.setSelectionRange(4, 4);
      });
    },
    explain: async () => {
      await p.getByRole('tab', { name: 'Explain' }).click();
      await settled(p);
      await p.locator('#parts > li').nth(3).locator('.pick').click();
      await p.getByRole('tab', { name: 'List' }).click();
    },
    stale: async () => {
      await p.getByLabel('Draws', { exact: true }).fill('0');
      await settled(p);
    },
    error: async () => {
      await p.getByLabel('Draws', { exact: true }).fill('60');
      await typePattern(p, '!BVs<v|(dim)');
    },
    menu: async () => {
      await typePattern(p, '!BVs<v|(dim)>');
      await p.getByText('Samples of each').click();
    },
    letters: async () => {
      await p.getByText('Samples of each').click();
      await p.getByRole('tab', { name: 'Letters' }).click();
      await p.getByText('Edit s', { exact: true }).click();
    },
  };
  for (const scheme of ['light', 'dark']) {
    await p.emulateMedia({ colorScheme: scheme });
    for (const [view, show] of Object.entries(views)) {
      await show();
      const { failures, checked } = await p.evaluate(contrastFailures);
      assert.ok(checked > 50, `${scheme}, ${view}: ${checked} texts`);
      assert.deepEqual(failures, [], `${scheme}, ${view}`);
    }
    await p.getByRole('tab', { name: 'List' }).click();
    await typePattern(p, '!BVs<v|(dim)>');
  }
  await p.close();
});

test('an error is announced once, in words, with its character marked', async () => {
  const p = await s.open(formatFragment({ pattern: 'sv', count: 20, seed: '1' }));
  // Everything the live regions say from now on.
  await p.evaluate(() => {
    window.said = [];
    const live = document.querySelectorAll('[aria-live], [role="status"], [role="alert"]');
    const observer = new MutationObserver((records) => {
      for (const r of records) {
        const region = r.target.nodeType === Node.ELEMENT_NODE ? r.target.closest('[aria-live], [role]') : r.target.parentElement.closest('[aria-live], [role]');
        window.said.push(region.textContent);
      }
    });
    for (const region of live) observer.observe(region, { childList: true, characterData: true, subtree: true });
  });
  await typePattern(p, 's<v(a|b)');
  const said = await p.evaluate(() => window.said);
  assert.deepEqual(said, [
    'The pattern does not compile: the < at character 2 opens a group that is never closed: add > where it should end.',
  ]);
  // The same fault, typed on: nothing new to say.
  await typePattern(p, 's<v(a|b)x');
  assert.equal(await p.evaluate(() => window.said.length), 1);
  // The engine's own words stay there, small, for the command line's users.
  assert.equal(await p.locator('#error-text').textContent(), 'unbalanced group');
  assert.equal(await p.locator('#error-where mark').textContent(), '<');
  assert.deepEqual(await p.locator('#pattern-colours .fault').allTextContents(), ['<']);
  await p.close();
});

test('on a phone the reference is one tap away, and the field grows with the pattern, then scrolls', async () => {
  const p = await s.open(formatFragment({ pattern: '!BVs<v|(dim)>', count: 160, seed: '2024' }));
  await p.setViewportSize({ width: 375, height: 740 });
  const jump = p.getByRole('button', { name: /language reference/ });
  const box = await jump.boundingBox();
  assert.ok(box && box.y + box.height <= 740, 'the way to the reference is on the first screen');
  await p.screenshot({ path: join(SHOTS, 'playground-phone.png') });
  await jump.click();
  await p.waitForFunction(() => {
    const r = document.getElementById('reference-heading').getBoundingClientRect();
    return r.top > -1 && r.bottom <= innerHeight;
  });
  assert.equal(await p.evaluate(() => document.activeElement.id), 'reference-heading');

  // Every template, then a pasted pattern of 5,000 characters: the field
  // grows with it up to about half the screen, then scrolls inside, its
  // colours level with its text; the page never gets wider than the
  // screen, and Stop stays on it.
  const names = await p.locator('#template option:not([value=""])').allTextContents();
  let pattern = '';
  for (const name of names) {
    await p.getByLabel('Template').selectOption({ label: name });
    await settled(p);
    const t = await patternField(p).inputValue();
    if (t.length > pattern.length) pattern = t;
  }
  const pasted = `${'<s|v(dim)>!'.repeat(454)}s`;
  for (const text of ['sv', pattern, pasted]) {
    await typePattern(p, text);
    await patternField(p).evaluate((el) => {
      el.focus();
      el.setSelectionRange(el.value.length, el.value.length);
    });
    const field = await patternField(p).evaluate((el) => {
      const layer = document.getElementById('pattern-colours');
      return {
        client: el.clientHeight,
        scroll: el.scrollHeight,
        top: el.scrollTop,
        layerTop: layer.scrollTop,
        line: parseFloat(getComputedStyle(el).lineHeight),
        overflow: document.documentElement.scrollWidth - innerWidth,
      };
    });
    const what = `${text.length} characters`;
    assert.ok(field.overflow <= 0, `${what}: the page is ${field.overflow}px wider than the screen`);
    assert.ok(field.client <= 0.5 * 740, `${what}: the field is ${field.client}px tall`);
    if (text.length > 100) assert.ok(field.client > 2 * field.line, `${what}: ${field.client} px`);
    if (text === pasted) assert.ok(field.scroll > field.client && field.top > 0, `${what}: scrolls inside`);
    if (field.scroll > field.client) assert.equal(field.layerTop, field.top, `${what}: the colours follow the text`);
    await p.evaluate(() => scrollTo(0, 0));
    const stop = await p.getByRole('button', { name: 'Stop' }).boundingBox();
    assert.ok(stop.y + stop.height <= 740 && stop.x + stop.width <= 375, `${what}: Stop at ${JSON.stringify(stop)}`);
  }
  await p.close();
});

// The names wholly on the first screen, the page not scrolled; and where
// the field and the main buttons are.
async function firstScreen(p) {
  return p.evaluate(() => {
    const inside = (el) => {
      const r = el.getBoundingClientRect();
      return r.height > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
    };
    return {
      scrolled: scrollY,
      names: [...document.querySelectorAll('#names > li')].filter(inside).length,
      reach: ['pattern', 'new-names', 'stop'].filter((id) => !inside(document.getElementById(id))),
    };
  });
}

test('the names come first: on a phone and at 200% zoom, on load and after New names', async () => {
  const screens = [
    { what: 'a phone', viewport: { width: 390, height: 844 }, scale: 3, names: 5 },
    // A 1280x800 desktop at 200%: half as many CSS pixels each way.
    { what: '200% zoom', viewport: { width: 640, height: 400 }, scale: 2, names: 3 },
  ];
  for (const c of screens) {
    const b = await launchChromium({ viewport: c.viewport, deviceScaleFactor: c.scale });
    try {
      const p = await b.context.newPage();
      // The page as first opened (its default template's long pattern),
      // and a link to a short one.
      for (const link of ['', formatFragment({ pattern: '!BVs<v|(dim)>', count: 160, seed: '2024' })]) {
        await p.goto(`${s.url}${link}`);
        await settled(p);
        for (const when of ['load', 'New names']) {
          if (when === 'New names') {
            await p.getByRole('button', { name: 'New names' }).click();
            await settled(p);
          }
          const seen = await firstScreen(p);
          assert.equal(seen.scrolled, 0, `${c.what}, ${when}`);
          assert.ok(seen.names >= c.names, `${c.what}, ${when}: ${seen.names} names on the first screen`);
          assert.deepEqual(seen.reach, [], `${c.what}, ${when}: out of reach`);
        }
      }
      await p.screenshot({ path: join(SHOTS, `playground-${c.what === 'a phone' ? 'phone-first' : 'zoom'}.png`) });
    } finally {
      await b.close();
    }
  }
});

test('hints fit the device: no Escape key on a touch screen', async () => {
  const cases = [
    { options: {}, hint: /Press Escape to stop a long run/ },
    { options: { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } }, hint: /Stop ends a long run/ },
  ];
  for (const c of cases) {
    const b = await launchChromium(c.options);
    try {
      const p = await b.context.newPage();
      await p.goto(`${s.url}${formatFragment({ pattern: 'sv', count: 20, seed: '1' })}`);
      await settled(p);
      const help = await p.locator('#pattern-help').textContent();
      assert.match(help, c.hint);
      if (c.options.hasTouch) assert.doesNotMatch(await p.locator('body').innerText(), /Escape/);
    } finally {
      await b.close();
    }
  }
});

test('at phone size every button and link is at least 24 by 24, and a disabled one looks it', async () => {
  const p = await s.open(formatFragment({ pattern: '!BVs<v|(dim)>', count: 160, seed: '2024' }));
  await p.setViewportSize({ width: 390, height: 844 });
  if ((await p.locator('#kept li').count()) === 0) {
    await p.locator('#names li').nth(1).hover();
    await p.locator('#names li').nth(1).locator('.keep-one').click();
  }
  await p.locator('#recent summary').click();
  for (const d of await p.locator('.reference details').all()) await d.evaluate((el) => (el.open = true));
  const small = () =>
    p.evaluate(() =>
      [...document.querySelectorAll('button, a[href], summary, select, input')]
        .filter((el) => el.checkVisibility())
        .map((el) => ({ el, r: el.getBoundingClientRect() }))
        .filter(({ r }) => r.width < 24 || r.height < 24)
        .map(({ el, r }) => `${el.tagName} ${el.id || el.className} "${el.textContent.trim().slice(0, 20)}" ${r.width.toFixed(1)}x${r.height.toFixed(1)}`),
    );
  for (const tab of ['List', 'Explain', 'Letters']) {
    await p.getByRole('tab', { name: tab }).click();
    await settled(p);
    assert.deepEqual(await small(), [], tab);
  }
  await p.getByRole('tab', { name: 'List' }).click();
  // Each kind of button, enabled and disabled: the disabled one differs in
  // colour and border, whatever its kind.
  const looks = (id) =>
    p.locator(`#${id}`).evaluate((el) => {
      const s = getComputedStyle(el);
      return { color: s.color, background: s.backgroundColor, border: s.borderTopStyle, cursor: s.cursor, disabled: el.disabled };
    });
  for (const [enabled, disabled] of [['new-names', 'stop'], ['clear-kept', 'clear-recent']]) {
    if (disabled === 'clear-recent') {
      await p.getByRole('button', { name: 'Clear recent patterns' }).click();
    }
    const [on, off] = [await looks(enabled), await looks(disabled)];
    assert.equal(on.disabled, false, enabled);
    assert.equal(off.disabled, true, disabled);
    assert.equal(off.border, 'dashed', disabled);
    assert.notEqual(on.border, 'dashed', enabled);
    assert.notEqual(off.color, on.color, `${disabled} against ${enabled}`);
    assert.equal(off.cursor, 'not-allowed', disabled);
  }
  await p.close();
});

test('typing is calm: a half-typed group keeps the names, marked, and moves nothing below', async () => {
  const p = await s.open(formatFragment({ pattern: 'sv<a|b>', count: 60, seed: '4' }));
  for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }]) {
    await p.setViewportSize(viewport);
    await typePattern(p, 'sv<a|b>');
    const names = await p.locator('#names > li').allTextContents();
    const where = () =>
      p.evaluate(() =>
        ['names', 'tab-names', 'count', 'kept-heading'].map((id) => Math.round(document.getElementById(id).getBoundingClientRect().top)),
      );
    const before = await where();
    for (const half of ['sv<ab|', 'sv<ab', 'sv<a(b|', 'sv<a|b))']) {
      await patternField(p).fill(half);
      assert.equal(await settled(p), 'error', half);
      assert.equal(await p.locator('#error').isVisible(), true, half);
      assert.deepEqual(await p.locator('#names > li').allTextContents(), names, half);
      assert.equal(await p.locator('#results').getAttribute('data-stale'), 'true', half);
      assert.equal(await p.locator('#stale-note').isVisible(), true, half);
      const now = await where();
      now.forEach((y, i) => assert.ok(Math.abs(y - before[i]) <= 4, `${half} at ${viewport.width}px: ${before} became ${now}`));
    }
  }
  await p.close();
});

test('screenshots of each view, light and dark', async () => {
  const p = await s.open(formatFragment({ pattern: '!BVs<v|(dim)>', count: 160, seed: '2024' }));
  await p.getByRole('tab', { name: 'Explain' }).click();
  await settled(p);
  await p.screenshot({ path: join(SHOTS, 'playground-explain.png') });
  await p.emulateMedia({ colorScheme: 'dark' });
  await p.screenshot({ path: join(SHOTS, 'playground-explain-dark.png') });
  await p.emulateMedia({ colorScheme: 'light' });
  await p.getByRole('tab', { name: 'List' }).click();
  await typePattern(p, '!BVs<v|(dim)');
  await p.screenshot({ path: join(SHOTS, 'playground-error.png') });
  await typePattern(p, '!BVs<v|(dim)>');
  await p.getByRole('tab', { name: 'Letters' }).click();
  await p.locator('#tab-letters').evaluate((el) => el.scrollIntoView());
  await p.screenshot({ path: join(SHOTS, 'playground-letters.png') });
  await p.getByRole('tab', { name: 'Learn' }).click();
  await p.getByLabel('Names to learn from, one a line').fill('Aino\nAkseli\nAlma\nEino\nElias\nHelmi\nIlona\nJoel\nLauri\nOnni');
  await p.getByRole('button', { name: 'Learn from these names' }).click();
  await p.waitForFunction(() => /^The learned/.test(document.getElementById('learn-said').textContent));
  await settled(p);
  await p.screenshot({ path: join(SHOTS, 'playground-learn.png') });
  await p.getByRole('tab', { name: 'List' }).click();
  await p.close();
});

test('opened as a file, the page says how to open it', async () => {
  const p = await s.browser.context.newPage();
  await p.goto(`file://${WEB_DIR}/index.html`);
  const notice = p.locator('#file-notice');
  await notice.waitFor({ state: 'visible' });
  assert.match(await notice.textContent(), /opened as a file.*python3 -m http\.server/s);
  assert.match(await p.getByRole('status').textContent(), /cannot start from a file/);
  await p.close();
});

test('without JavaScript, the page says what it needs and keeps its reference', async () => {
  const p = await plain.browser.context.newPage();
  await p.goto(plain.url);
  assert.match(await p.locator('noscript .notice').innerText(), /needs JavaScript/);
  assert.equal(await p.getByRole('status').textContent(), '');
  assert.ok(await p.locator('.reference details').count() > 5);
  await p.close();
});
