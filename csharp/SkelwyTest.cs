// Skelwy.cs as a C# program uses it: the golden names of every binding,
// errors with the engine's texts, letters, the generator's state, counts
// and disposed handles. Usage: mono skelwy_test.exe testing/golden/names.tsv
// (with libskelwy.so where the loader finds it).
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using System.Threading.Tasks;
using Skelwy;

static class SkelwyTest {
  static int failures = 0;

  static void Check(bool ok, string what) {
    if (ok) return;
    ++failures;
    Console.Error.WriteLine("failed: " + what);
  }

  // The exception `f` throws, or null.
  static Exception Thrown(Action f) {
    try {
      f();
    } catch (Exception e) {
      return e;
    }
    return null;
  }

  static bool Fails(Action f, ErrorCode code, string message) {
    var e = Thrown(f) as SkelwyException;
    return e != null && e.Code == code && e.Message == message;
  }

  // Every row: five names from one generator, drawn one by one and as one
  // batch; the generator's next word; a template's row through its name.
  static void Golden(string path) {
    var letters = new List<string[]>();
    var templates = Library.Templates.ToDictionary(t => t.Pattern, t => t.Name);
    int rows = 0, templateRows = 0, headings = 0;
    foreach (string line in File.ReadAllLines(path, Encoding.UTF8)) {
      // Each template's rows are headed by "# " and its name, a word alone.
      if (line.StartsWith("# ") && line.IndexOfAny(new[] { ' ', '\t' }, 2) < 0) ++headings;
      if (line.Length == 0 || line[0] == '#') continue;
      string[] f = line.Split('\t');
      if (f[0] == "letter") {
        letters.Add(f);
        continue;
      }
      Check(f.Length == 9, "a row of " + f.Length + " fields");
      ++rows;
      ulong seed = ulong.Parse(f[1]);
      string want = string.Join(" ", f, 4, 5);
      using (var options = new Options { Collapse = f[0].Contains("collapse") }) {
        if (f[0].Contains("dictionary")) {
          options.ClearLetters();
          foreach (string[] letter in letters) options.SetLetter(letter[1], letter.Skip(2).ToArray());
        }
        using (Pattern p = Pattern.Compile(f[2], options))
        using (var one = new RandomSource(seed))
        using (var many = new RandomSource(seed)) {
          var single = new string[5];
          for (int i = 0; i < 5; ++i) single[i] = p.Draw(one);
          Check(string.Join(" ", single) == want, f[2] + " seed " + f[1] + ": " + string.Join(" ", single));
          Check(string.Join(" ", p.DrawMany(5, many)) == want, f[2] + " seed " + f[1] + " in one batch");
          string next = ulong.Parse(f[3], System.Globalization.NumberStyles.HexNumber).ToString("x16");
          Check(one.NextUInt64().ToString("x16") == next && many.NextUInt64().ToString("x16") == next,
                f[2] + " seed " + f[1] + ": the next word");
        }
      }
      string template;
      if (f[0] == "collapse" && templates.TryGetValue(f[2], out template)) {
        using (Pattern named = Pattern.FromTemplate(template))
        using (var random = new RandomSource(seed))
          Check(string.Join(" ", named.DrawMany(5, random)) == want, "template " + template);
        ++templateRows;
      }
    }
    int n = Library.Templates.Count;
    Check(headings == n, headings + " templates in the file, " + n + " in the library");
    Check(rows > 3 * n && templateRows == 3 * n, rows + " rows, " + templateRows + " of templates");
  }

  static void Errors() {
    var cases = new[] {
      new { Pattern = "", Code = ErrorCode.EmptyStack, Message = "empty stack" },
      new { Pattern = "a)", Code = ErrorCode.EmptyStack, Message = "pos: 1 error: empty stack" },
      new { Pattern = "a|b", Code = ErrorCode.InvalidSplit, Message = "pos: 1 error: invalid split" },
      new { Pattern = "(ab", Code = ErrorCode.UnbalancedGroup, Message = "unbalanced group" },
      new { Pattern = "(a>", Code = ErrorCode.UnbalancedGroup, Message = "pos: 2 error: unbalanced group" },
    };
    foreach (var c in cases)
      Check(Fails(() => Pattern.Compile(c.Pattern), c.Code, c.Message), "compiling '" + c.Pattern + "'");
    foreach (string name in new[] { "funny", "MiddleEarth\0", "MiddleEarth\0x" })
      Check(Fails(() => Pattern.FromTemplate(name), ErrorCode.UnknownTemplate, "unknown template"),
            "an unknown template: " + name.Replace("\0", "\\0"));
    Check(Thrown(() => Pattern.Compile(null)) is ArgumentNullException, "a null pattern");
    using (var options = new Options()) {
      Check(Thrown(() => options.SetLetter("ab", "x")) is ArgumentException, "a letter of two characters");
      Check(Thrown(() => options.SetLetter("s", "x\0y")) is ArgumentException, "a text holding a NUL");
      Check(Fails(() => options.SetLetter("<", "x"), ErrorCode.InvalidLetter, "invalid letter U+003C"),
            "a syntax character as a letter");
      Check(Fails(() => options.SetLetter("\u3000", "x"), ErrorCode.InvalidLetter, "invalid letter U+3000"),
            "white space as a letter");
      Check(Fails(() => options.SetLetter(0xD800, "x"), ErrorCode.InvalidLetter, "invalid letter U+D800"),
            "a surrogate as a letter");
    }
    // A draw past the work limit fails, and leaves the generator as it was.
    string costly = "(a|b)" + string.Concat(Enumerable.Repeat("(!\u00DF", 200)) + new string(')', 200);
    using (var fresh = new Options())
      Check(fresh.DrawWorkLimit > 1000, "new options hold the engine's default limit");
    using (var options = new Options { DrawWorkLimit = 1000 })
    using (Pattern limited = Pattern.Compile(costly, options))
    using (var random = new RandomSource(5)) {
      Check(options.DrawWorkLimit == 1000, "the limit read back");
      string before = random.SaveState();
      Check(Fails(() => limited.DrawMany(3, random), ErrorCode.WorkLimit, "work limit"), "a draw past the limit");
      Check(Fails(() => limited.DistinctNames(3, random), ErrorCode.WorkLimit, "work limit"),
            "distinct names past the limit");
      Check(random.SaveState() == before, "a failed draw moved the generator");
      options.DrawWorkLimit = 0;
      Check(options.DrawWorkLimit == 0, "no limit read back");
      using (Pattern unlimited = Pattern.Compile(costly, options))
        Check(unlimited.Draw(random).Length > 400, "no limit");
    }
    using (Pattern p = Pattern.Compile("s"))
    using (var random = new RandomSource(1))
      Check(Fails(() => p.DrawMany(long.MaxValue, random), ErrorCode.OutOfMemory, "out of memory"),
            "more names than memory holds");
  }

  static void Letters() {
    using (var options = new Options())
    using (var random = new RandomSource(1)) {
      options.SetLetter("s", "x", "y");
      options.SetLetter("\U0001F409", "dragon");
      using (Pattern p = Pattern.Compile("s\U0001F409c", options))
        foreach (string name in p.DrawMany(20, random))
          Check((name.StartsWith("xdragon") || name.StartsWith("ydragon")) && name.Length == 8 &&
                    "aeiou".IndexOf(name[7]) < 0, name);
      options.ClearLetters();
      using (Pattern p = Pattern.Compile("sVc", options)) Check(p.Draw(random) == "sVc", "no letters");
    }
  }

  static void Generator() {
    using (var a = new RandomSource(2024))
    using (var b = new RandomSource(7)) {
      string state = a.SaveState();
      Check(state.Length == 64 && state.All(c => "0123456789abcdef".IndexOf(c) >= 0), state);
      b.RestoreState(state);
      using (RandomSource c = a.Clone()) {
        ulong x = a.NextUInt64();
        Check(b.NextUInt64() == x && c.NextUInt64() == x, "restored and cloned generators");
      }
      Check(Thrown(() => b.RestoreState(new string('0', 64))) is ArgumentException, "the all-zero state");
      Check(Thrown(() => b.RestoreState("xyz")) is ArgumentException, "no state");
      a.Seed(ulong.MaxValue);
      using (var c = new RandomSource(18446744073709551615)) Check(a.NextUInt64() == c.NextUInt64(), "seeding again");
    }
  }

  static void Counts() {
    using (Pattern p = Pattern.Compile("(a|b)(c|d)")) {
      NameCount n = p.CountNames();
      Check(n.Count == 4 && n.Bound == Bound.Exact, "count " + n.Count + " " + n.Bound);
      n = p.CountNames(3);
      Check(n.Count == 3 && n.Bound == Bound.MoreThan, "capped count " + n.Count + " " + n.Bound);
      n = p.CountWays(100);
      Check(n.Count == 4 && n.Bound == Bound.Exact, "ways " + n.Count);
      using (var random = new RandomSource(3)) {
        string[] names = p.DistinctNames(1L << 40, random);
        Array.Sort(names, StringComparer.Ordinal);
        Check(string.Join(" ", names) == "ac ad bc bd", string.Join(" ", names));
      }
    }
    using (Pattern p = Pattern.Compile("ssss")) {
      NameCount n = p.CountNames(ulong.MaxValue, 1 << 16);
      Check(n.Count > 0 && n.Bound == Bound.AtLeast, "work ran out: " + n.Count + " " + n.Bound);
    }
    Check(Library.Templates.Count > 0 && Library.Templates[0].Name == "ChineseNames", "templates");
    Check(Library.Version.Split('.').Length == 3, Library.Version);
  }

  // One pattern, eight threads, each drawing what its seed gives alone.
  static void Threads() {
    using (Pattern p = Pattern.FromTemplate("MiddleEarth")) {
      Func<int, string> draw = t => {
        using (var random = new RandomSource((ulong)t))
          return string.Join(" ", p.DrawMany(2000, random));
      };
      string[] alone = Enumerable.Range(0, 8).Select(draw).ToArray();
      var together = new string[8];
      Parallel.For(0, 8, t => together[t] = draw(t));
      Check(alone.SequenceEqual(together), "threads drew other names");
    }
  }

  static void Disposed() {
    Pattern p = Pattern.Compile("(a)");
    var random = new RandomSource(1);
    p.Dispose();
    p.Dispose();
    Check(Thrown(() => p.Draw(random)) is ObjectDisposedException, "a disposed pattern");
    random.Dispose();
    // The finalizers free what nobody disposed.
    for (int i = 0; i < 2000; ++i) Pattern.Compile("sss").DrawMany(10, new RandomSource(1));
    GC.Collect();
    GC.WaitForPendingFinalizers();
  }

  static int Main(string[] args) {
    if (args.Length != 1) {
      Console.Error.WriteLine("usage: skelwy_test.exe names.tsv");
      return 2;
    }
    Golden(args[0]);
    Errors();
    Letters();
    Generator();
    Counts();
    Threads();
    Disposed();
    if (failures > 0) {
      Console.Error.WriteLine(failures + " checks failed");
      return 1;
    }
    Console.WriteLine("the C# wrapper passed");
    return 0;
  }
}
