#!/usr/bin/env python3
"""Writes the playground's index.html: the page template with the man page's
PATTERN LANGUAGE section, turned into HTML, in place of <!--reference-->.

Usage: build_page.py TEMPLATE MAN_PAGE TABLES OUTPUT (MAN_PAGE: docs/skelwy.1.in;
TABLES: the engine's symbol letters and syntax characters, as
engine_tables.mjs writes them)

The man page is the one description of the language; the page shows the same
text. Only the few man macros and escapes that section uses are known here,
and anything else fails the build, so a new one is noticed rather than shown
raw. The symbol letters' list is left out: the page fills it from the engine.
"""

import html
import json
import re
import sys

ESCAPES = {
    r"\-": "-",
    r"\(ti": "~",
    r"\(dq": '"',
    r"\(aq": "'",
    r"\(bu": "\u2022",
    r"\&": "",
    r"\~": "\u00a0",
    r"\e": "\\",
}
FONTS = {"B": "b", "I": "i", "R": None}
SYMBOLS_SECTION = "Symbol letters"


def plain(text):
    """The text of a roff string, HTML-escaped."""

    def escape(m):
        if m.group(0) not in ESCAPES:
            raise SystemExit(f"build_page.py: unknown escape {m.group(0)!r} in {text!r}")
        return ESCAPES[m.group(0)]

    return html.escape(re.sub(r"\\(\(..|.)", escape, text), quote=False)


def styled(font, text):
    tag = FONTS[font]
    return f"<{tag}>{plain(text)}</{tag}>" if tag else plain(text)


def font_macro(macro, args):
    """.B, .I and the alternating .BR, .RB, .IR, .BI: one HTML string."""
    # Arguments are split at blanks, except inside double quotes.
    words = [m.group(1) if m.group(1) is not None else m.group(2)
             for m in re.finditer(r'"([^"]*)"|(\S+)', args)]
    if len(macro) == 1:
        return styled(macro, " ".join(words))
    return "".join(styled(macro[i % 2], w) for i, w in enumerate(words))


def section(man, name):
    lines = man.splitlines()
    start = lines.index(f".SH {name}") + 1
    end = next(i for i in range(start, len(lines)) if lines[i].startswith(".SH "))
    return lines[start:end]


def blocks(lines):
    """The section as (kind, html) blocks: h, p, dt, dd, li and symbols."""
    out = []
    current = None
    term_next = False

    def start(kind):
        nonlocal current
        current = [kind, []]
        out.append(current)

    def emit(text):
        nonlocal term_next
        if term_next:
            out.append(["dt", [text]])
            term_next = False
            start("dd")
        else:
            if current is None:
                start("p")
            current[1].append(text)

    for line in lines:
        if line.startswith('.\\"'):
            continue
        if not line.startswith("."):
            emit(plain(line))
            continue
        macro, _, args = line[1:].partition(" ")
        if macro == "SS":
            out.append(["h", [plain(args)]])
            current = None
        elif macro in ("TP", "TQ"):
            term_next = True
            current = None
        elif macro == "PP":
            start("p")
        elif macro == "IP":
            start("li")
        elif all(c in FONTS for c in macro) and 1 <= len(macro) <= 2:
            emit(font_macro(macro, args))
        else:
            raise SystemExit(f"build_page.py: unknown macro .{macro}")
    items = []
    subsection = None
    for kind, parts in out:
        if kind == "h":
            subsection = parts[0]
        # The engine's own list of the symbol letters replaces the man page's.
        if subsection == SYMBOLS_SECTION and kind in ("dt", "dd"):
            if not items or items[-1][0] != "symbols":
                items.append(("symbols", ""))
            continue
        if parts or kind == "h":
            items.append((kind, " ".join(parts)))
    return items


# Bold text in the prose is a pattern or what one gives; the patterns load
# into the field when clicked. A pattern shows itself by a syntax character
# of the language, or by symbol letters set apart by a blank ("s s"); a
# one-character one ("|", "!") is the character being described, and a
# quoted error message is not a pattern.
def is_example(text, tables):
    if len(text) < 2 or "error:" in text:
        return False
    if set(tables["syntax"]) & set(text):
        return True
    return " " in text and all(c in tables["letters"] or c == " " for c in text)


def examples(text, tables):
    def button(m):
        if not is_example(html.unescape(m.group(1)), tables):
            return m.group(0)
        return (f'<button type="button" class="example" title="Load this pattern">'
                f"{m.group(1)}</button>")

    return re.sub(r"<b>([^<]*)</b>", button, text)


def render(items, tables):
    """HTML for the blocks: each subsection a <details>, the first one open."""
    out = []
    open_list = None
    sections = 0
    for kind, text in items:
        want = {"dt": "dl", "dd": "dl", "li": "ul"}.get(kind)
        if open_list and want != open_list:
            out.append(f"</{open_list}>")
            open_list = None
        if want and not open_list:
            out.append(f"<{want}>")
            open_list = want
        if kind == "h":
            if sections:
                out.append("</details>")
            out.append(f"<details{'' if sections else ' open'}><summary>{text}</summary>")
            sections += 1
        elif kind == "symbols":
            out.append('<dl id="symbols" class="symbols"></dl>')
        elif kind == "dt":
            out.append(f"<dt>{text}</dt>")
        else:
            out.append(f"<{kind}>{examples(text, tables)}</{kind}>")
    if open_list:
        out.append(f"</{open_list}>")
    if sections:
        out.append("</details>")
    return "\n".join(out)


def main():
    template_path, man_path, tables_path, output_path = sys.argv[1:]
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    with open(man_path, encoding="utf-8") as f:
        man = f.read()
    with open(tables_path, encoding="utf-8") as f:
        tables = json.load(f)
    marker = "<!--reference-->"
    if template.count(marker) != 1:
        raise SystemExit(f"build_page.py: {template_path} needs one {marker}")
    lines = section(man, "PATTERN LANGUAGE")
    # The man page's template fills in values when the program is built; the
    # page has none to fill in.
    if any(re.search(r"@[A-Z_]+@", line) for line in lines):
        raise SystemExit("build_page.py: a value to fill in stands in the PATTERN LANGUAGE section")
    page = template.replace(marker, render(blocks(lines), tables))
    with open(output_path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
