#!/usr/bin/env bash
# The worst patterns one argument can carry (up to 131,071 bytes), timed end
# to end for the default job and for -c 100000: deep nesting of each kind,
# long wrapper runs, wide alternatives, and every wrapper kind, nested and
# stacked, over text that is not ASCII (é, an ideograph, a combining mark,
# a byte that is not UTF-8, and ß, whose casing does not compose), alone and
# with choices in front, so that nothing can be counted first and every draw
# is made. The median of RUNS runs (default 3); a run past LIMIT seconds
# (default 60) is stopped and shown as such. Output goes to /dev/null, but
# is still made: names of 100 KB each, 100,000 of them, are 10 GB of text.
# ONLY=regex times only the shapes whose names match.
#
#   cmake --preset bench && cmake --build --preset bench && bench/worst.sh
set -euo pipefail
cd "$(dirname "$0")/.."

skelwy=${SKELWY:-build/bench/skelwy}
runs=${RUNS:-3}
only=${ONLY:-}
if [ ! -x "$skelwy" ]; then
  echo "error: no $skelwy; build it with: cmake --preset bench && cmake --build --preset bench" >&2
  exit 1
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Writes each shape's pattern to $dir/<n> and lists "<n> <name>". A shape is
# a name and a pattern built to fill the argument: nest(open, close) repeats
# a group's opening and closing as deep as it fits, stack(wrappers, body)
# puts as many copies of the wrappers in front of a body as fit, tail(body,
# wrappers) as many after it. "C" in front of a name puts four choices first.
/usr/bin/python3 - "$dir" >"$dir/list" <<'EOF'
import sys

ARG = 131071
E, K, M, X, S = "é", "中", "e\u0301", "\udcff", "ß"  # X: the byte 0xFF

def size(s):
    return len(s.encode("utf-8", "surrogateescape"))

def nest(front, open_, close):
    n = (ARG - size(front)) // (size(open_) + size(close))
    return front + open_ * n + close * n

def stack(front, wrappers, unit, share=0.5):
    # Half the argument for the wrappers, half for the text they wrap.
    room = ARG - size(front) - 2
    w = int(room * share) // size(wrappers)
    t = (room - w * size(wrappers)) // size(unit)
    return front + wrappers * w + "(" + unit * t + ")"

def tail(front, unit, wrappers, share=0.5):
    room = ARG - size(front)
    w = int(room * share) // size(wrappers)
    t = (room - w * size(wrappers)) // size(unit)
    return front + unit * t + wrappers * w

ascii_shapes = [
    ("nested capitalizers (!a…)", lambda f: nest(f, "(!a", ")")),
    ("nested reversers (~a…)", lambda f: nest(f, "(~a", ")")),
    ("nested symbol groups <!s…>", lambda f: nest(f, "<!s", ">")),
    ("insults, then capitalizers", lambda f: tail(f, "i", "!")),
    ("capitalizers over syllables", lambda f: f + "!" * 65535 + "<" + "s" * (65533 - size(f)) + ">"),
    ("nested alternatives ((a|b)|b)…", lambda f: f + "(" * (32767 - size(f) // 4) + "a" + "|b)" * (32767 - size(f) // 4)),
    ("a choice at every level ((a|b)…)", lambda f: nest(f, "((a|b)", ")")),
    ("wide alternatives (a|b|…)", lambda f: f + "(" + "|".join(["ab"] * (43690 - (size(f) + 2) // 3)) + ")"),
    ("wide symbol groups <s|v|…>", lambda f: f + "<" + "|".join(["s"] * (65535 - size(f) // 2)) + ">"),
]
texts = [("é", E), ("CJK", K), ("mark", M), ("0xFF", X), ("ß", S)]
other_shapes = []
for label, t in texts:
    other_shapes += [
        (f"nested (!{label}", lambda f, t=t: nest(f, "(!" + t, ")")),
        (f"nested (~{label}", lambda f, t=t: nest(f, "(~" + t, ")")),
        (f"nested (~{label}(!a", lambda f, t=t: nest(f, "(~" + t + "(!a", "))")),
        (f"nested <!s{label}", lambda f, t=t: nest(f, "<!s" + t, ">")),
        (f"! stacked over {label}", lambda f, t=t: stack(f, "!", t)),
        (f"~ stacked over {label}", lambda f, t=t: stack(f, "~", t)),
        (f"!~ stacked over {label}", lambda f, t=t: stack(f, "!~", t)),
        (f"{label}, then ~ at the end", lambda f, t=t: tail(f, t, "~")),
        (f"{label}, then ! at the end", lambda f, t=t: tail(f, t, "!")),
        (f"{label}v, then !~ at the end", lambda f, t=t: tail(f, t + "v", "!~")),
    ]

n = 0
for name, build in ascii_shapes + other_shapes:
    for front, mark in (("", ""), ("(a|b)" * 4, "C ")):
        n += 1
        pattern = build(front)
        assert size(pattern) <= ARG, (name, size(pattern))
        with open(f"{sys.argv[1]}/{n}", "wb") as f:
            f.write(pattern.encode("utf-8", "surrogateescape"))
        print(n, mark + name)
EOF

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds, or "over LIMIT" when a run takes longer than LIMIT seconds.
limit=${LIMIT:-60}
time_of() {
  local t0 t1
  t0=$(date +%s%N)
  if ! timeout "$limit" "$skelwy" "$@" >/dev/null; then
    echo "over$limit"
    return
  fi
  t1=$(date +%s%N)
  echo "scale=3; ($t1 - $t0) / 1000000000" | bc
}

printf '%-40s %10s %12s\n' "pattern" "default s" "-c 100000 s"
while read -r n name; do
  if [ -n "$only" ] && ! [[ $name =~ $only ]]; then continue; fi
  pattern=$(cat "$dir/$n")
  def=$(for _ in $(seq "$runs"); do time_of "$pattern"; done | median)
  big=$(for _ in $(seq "$runs"); do time_of -c 100000 "$pattern"; done | median)
  printf '%-40s %10s %12s\n' "$name" "$def" "$big"
done < "$dir/list"
