#!/usr/bin/env python3
"""Writes unicode/unicode_tables.cc from the Unicode 15.0.0 character database.

Usage: gen_unicode_tables.py [DATA_DIR [OUTPUT]]
  DATA_DIR  directory with UnicodeData.txt, SpecialCasing.txt,
            DerivedCoreProperties.txt and auxiliary/WordBreakProperty.txt
            (default /usr/share/unicode, the Debian package unicode-data)
  OUTPUT    file to write (default unicode/unicode_tables.cc); "-" for stdout

Every code point gets one record (word class, Case_Ignorable, printable,
whether title casing it twice is casing it once, full lowercase and titlecase
mappings). Records are deduplicated and found through
a three-stage index whose blocks are deduplicated too, so the tables stay
small and a lookup is three loads. The output depends only on the data files.
"""

import os
import sys

VERSION = "15.0.0"
MAX_CODE_POINT = 0x10FFFF
NUM_CODE_POINTS = MAX_CODE_POINT + 1

# Must agree with the layout in unicode/unicode.h (the generated file
# static_asserts the shifts): one-byte first and last stages, a two-byte
# middle stage.
HIGH_SHIFT = 9  # code point >> HIGH_SHIFT indexes the first stage
LOW_SHIFT = 4  # code point & ((1 << LOW_SHIFT) - 1) indexes within a record block

# Word classes, as the enum WordClass in unicode/unicode.h numbers them.
WORD_BREAK, CASED, MID_WORD, NEUTRAL = 0, 1, 2, 3
MID_WORD_BREAKS = {"MidLetter", "MidNumLet", "Single_Quote"}
NEUTRAL_WORD_BREAKS = {
    "ALetter", "Hebrew_Letter", "Numeric", "ExtendNumLet", "Extend", "Format", "ZWJ"
}
KNOWN_WORD_BREAKS = MID_WORD_BREAKS | NEUTRAL_WORD_BREAKS | {
    "CR", "LF", "Newline", "WSegSpace", "Double_Quote", "MidNum", "Katakana",
    "Regional_Indicator", "Other"
}

# Record flag bits, as unicode/unicode.h defines them.
FLAG_CASE_IGNORABLE = 1 << 2
FLAG_PRINTABLE = 1 << 3
FLAG_LOWER_SPECIAL = 1 << 4
FLAG_TITLE_SPECIAL = 1 << 5
FLAG_CASE_STABLE = 1 << 6

SIGMA = 0x03A3


def fail(message):
    sys.exit("gen_unicode_tables.py: " + message)


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")


def check_header(path, lines):
    """The property files name their version on the first line."""
    name = os.path.basename(path)
    expected = f"# {name[:-4]}-{VERSION}.txt"
    if not lines or lines[0].strip() != expected:
        fail(f"{path}: expected first line {expected!r}, found {lines[0] if lines else ''!r}")


def parse_code_points(field):
    field = field.strip()
    if ".." in field:
        first, last = field.split("..")
        return range(int(first, 16), int(last, 16) + 1)
    return range(int(field, 16), int(field, 16) + 1)


def data_lines(lines):
    """Yields the ';'-separated fields of each line, comments removed."""
    for line in lines:
        line = line.split("#", 1)[0]
        if line.strip():
            yield [f.strip() for f in line.split(";")]


def read_unicode_data(data_dir):
    readme = read_lines(os.path.join(data_dir, "ReadMe.txt"))
    if not any(f"Version {VERSION} of the Unicode Standard" in line for line in readme):
        fail(f"{data_dir}/ReadMe.txt does not describe Unicode {VERSION}")
    path = os.path.join(data_dir, "UnicodeData.txt")
    category = ["Cn"] * NUM_CODE_POINTS
    upper, lower, title = {}, {}, {}
    range_start = None
    for line in read_lines(path):
        f = line.split(";")
        if len(f) != 15:
            fail(f"{path}: malformed line {line!r}")
        cp = int(f[0], 16)
        if f[1].endswith(", First>"):
            range_start = cp
            continue
        if f[1].endswith(", Last>"):
            for c in range(range_start, cp + 1):
                category[c] = f[2]
            range_start = None
            continue
        category[cp] = f[2]
        if f[12]:
            upper[cp] = int(f[12], 16)
        if f[13]:
            lower[cp] = int(f[13], 16)
        if f[14]:
            title[cp] = int(f[14], 16)
    # UnicodeData.txt carries no version line; these two code points tell
    # 15.0.0 from its neighbours (U+1E030 is new in 15.0, U+2FFC in 15.1).
    if category[0x1E030] == "Cn" or category[0x2FFC] != "Cn":
        fail(f"{path} is not the Unicode {VERSION} version")
    return category, upper, lower, title


def read_binary_properties(data_dir, names):
    path = os.path.join(data_dir, "DerivedCoreProperties.txt")
    lines = read_lines(path)
    check_header(path, lines)
    sets = {name: set() for name in names}
    for f in data_lines(lines):
        if f[1] in sets:
            sets[f[1]].update(parse_code_points(f[0]))
    for name, s in sets.items():
        if not s:
            fail(f"{path}: no code points for {name}")
    return sets


def read_word_break(data_dir):
    path = os.path.join(data_dir, "auxiliary", "WordBreakProperty.txt")
    lines = read_lines(path)
    check_header(path, lines)
    value = ["Other"] * NUM_CODE_POINTS
    for f in data_lines(lines):
        if f[1] not in KNOWN_WORD_BREAKS:
            fail(f"{path}: unknown Word_Break value {f[1]!r}")
        for c in parse_code_points(f[0]):
            value[c] = f[1]
    return value


def read_special_casing(data_dir):
    """Unconditional entries only: {code point: (lower, title)}."""
    path = os.path.join(data_dir, "SpecialCasing.txt")
    lines = read_lines(path)
    check_header(path, lines)
    special = {}
    for f in data_lines(lines):
        # <code>; <lower>; <title>; <upper>; (<condition_list>;)?
        if len(f) > 5 or (len(f) == 5 and f[4]):
            continue
        cp = int(f[0], 16)
        special[cp] = ([int(x, 16) for x in f[1].split()], [int(x, 16) for x in f[2].split()])
    return special


class Records:
    """Deduplicated records plus the pool of multi-code-point mappings."""

    def __init__(self):
        self.records = []
        self.index = {}
        self.pool = []
        self.pool_index = {}

    def mapping(self, cp, target):
        """Returns (is_special, value) for a full mapping of cp."""
        if len(target) == 1:
            return False, target[0] - cp
        key = tuple(target)
        if key not in self.pool_index:
            self.pool_index[key] = len(self.pool)
            self.pool.extend(key)
        if len(key) > 3:
            fail(f"mapping of U+{cp:04X} is longer than three code points")
        return True, (self.pool_index[key] << 2) | len(key)

    def add(self, record):
        if record not in self.index:
            self.index[record] = len(self.records)
            self.records.append(record)
        return self.index[record]


def build_records(category, upper, lower, title, props, word_break, special):
    cased = props["Cased"]
    ignorable = props["Case_Ignorable"]
    recs = Records()
    record_of = [0] * NUM_CODE_POINTS
    mid_word = []

    def maps(cp):
        if cp in special:
            return special[cp]
        return [lower.get(cp, cp)], [title.get(cp, upper.get(cp, cp))]

    def stable(cp):
        """Whether a title casing of a text holding cp, inside another one,
        changes nothing the outer one does not redo: cp's images (its title
        and lower forms) are single code points that the outer casing treats
        exactly as cp, in every state of its walk. Sigma takes its own rule;
        a case-ignorable letter is copied unchanged by the sigma look-ahead,
        so it must be its own image."""
        if cp not in cased:
            return True
        lower_map, title_map = maps(cp)
        if len(lower_map) != 1 or len(title_map) != 1 or cp == SIGMA:
            return False
        for image in (lower_map[0], title_map[0]):
            if image == SIGMA or image not in cased:
                return False
            if (image in ignorable) != (cp in ignorable):
                return False
            if cp in ignorable and image != cp:
                return False
            if maps(image) != (lower_map, title_map):
                return False
        return True

    for cp in range(NUM_CODE_POINTS):
        if cp in cased:
            word_class = CASED
        elif word_break[cp] in MID_WORD_BREAKS:
            word_class = MID_WORD
            mid_word.append(cp)
        elif word_break[cp] in NEUTRAL_WORD_BREAKS:
            word_class = NEUTRAL
        else:
            word_class = WORD_BREAK
        flags = word_class
        if cp in ignorable:
            flags |= FLAG_CASE_IGNORABLE
        if category[cp][0] in "LMNPS" or cp == 0x20:
            flags |= FLAG_PRINTABLE
        if stable(cp):
            flags |= FLAG_CASE_STABLE
        lower_value = title_value = 0
        if word_class == CASED:
            lower_map, title_map = maps(cp)
            lower_special, lower_value = recs.mapping(cp, lower_map)
            title_special, title_value = recs.mapping(cp, title_map)
            if lower_special:
                flags |= FLAG_LOWER_SPECIAL
            if title_special:
                flags |= FLAG_TITLE_SPECIAL
        elif cp in lower or cp in upper or cp in title or cp in special:
            fail(f"U+{cp:04X} has a case mapping but is not Cased")
        record_of[cp] = recs.add((flags, lower_value, title_value))
    if len(mid_word) != 17:
        fail(f"expected 17 mid-word punctuation code points, found {len(mid_word)}")
    return recs, record_of


def split_blocks(values, shift):
    """Cuts values into blocks of 1 << shift, keeping each distinct block once.

    Returns (index, blocks): index[i] is the block number of the i-th cut.
    """
    size = 1 << shift
    seen = {}
    index, blocks = [], []
    for start in range(0, len(values), size):
        block = tuple(values[start:start + size])
        if block not in seen:
            seen[block] = len(blocks) // size
            blocks.extend(block)
        index.append(seen[block])
    return index, blocks


def check_fits(name, values, size):
    if max(values) >= 1 << (8 * size):
        fail(f"{name} needs entries wider than {size} bytes; change the layout")


def emit_array(out, c_decl, values, per_line, fmt="{}"):
    out.append(f"{c_decl} = {{")
    for start in range(0, len(values), per_line):
        out.append("    " + ", ".join(fmt.format(v) for v in values[start:start + per_line]) + ",")
    out.append("};")
    out.append("")


def generate(data_dir):
    category, upper, lower, title = read_unicode_data(data_dir)
    props = read_binary_properties(data_dir, ["Cased", "Case_Ignorable"])
    word_break = read_word_break(data_dir)
    special = read_special_casing(data_dir)
    recs, record_of = build_records(category, upper, lower, title, props, word_break, special)

    mid_shift = HIGH_SHIFT - LOW_SHIFT
    mid_index, low = split_blocks(record_of, LOW_SHIFT)
    high, mid = split_blocks(mid_index, mid_shift)
    assert len(high) == NUM_CODE_POINTS >> HIGH_SHIFT

    check_fits("kHighStage", high, 1)
    check_fits("kMidStage", mid, 2)
    check_fits("kLowStage", low, 1)
    total = len(high) + 2 * len(mid) + len(low) + 12 * len(recs.records) + 4 * len(recs.pool)

    out = [
        f"// generated by tools/gen_unicode_tables.py from the Unicode {VERSION} data files;",
        "// do not edit. Regenerate with: python3 tools/gen_unicode_tables.py",
        "//",
        f"// {len(recs.records)} records, {len(recs.pool)} pooled mapping code points,",
        f"// stages of {len(high)}, {len(mid)} and {len(low)} entries: about {total} bytes.",
        "// clang-format off",
        "#include <cstdint>",
        "",
        '#include "unicode/unicode.h"',
        "",
        "namespace skelwy::internal::ucd {",
        "",
        f"static_assert(kHighShift == {HIGH_SHIFT} && kLowShift == {LOW_SHIFT},",
        '              "tables generated for another layout");',
        "",
    ]
    emit_array(out, "const std::uint8_t kHighStage[kHighStageSize]", high, 16)
    emit_array(out, f"const std::uint16_t kMidStage[{len(mid)}]", mid, 16)
    emit_array(out, f"const std::uint8_t kLowStage[{len(low)}]", low, 16)
    out.append(f"const CharRecord kRecords[{len(recs.records)}] = {{")
    for flags, lower_value, title_value in recs.records:
        out.append(f"    {{{lower_value}, {title_value}, 0x{flags:02x}}},")
    out.append("};")
    out.append("")
    emit_array(out, f"const char32_t kSpecialMappings[{len(recs.pool)}]", recs.pool, 8,
               "0x{:04X}")
    out.append("}  // namespace skelwy::internal::ucd")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) > 3:
        sys.exit(__doc__)
    data_dir = argv[1] if len(argv) > 1 else "/usr/share/unicode"
    output = argv[2] if len(argv) > 2 else "unicode/unicode_tables.cc"
    text = generate(data_dir)
    if output == "-":
        sys.stdout.write(text)
    else:
        with open(output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main(sys.argv)
