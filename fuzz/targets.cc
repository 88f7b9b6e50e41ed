/*
 * Turns raw fuzz input into calls of the library and the command-line code, and checks what comes
 * back against properties that should hold whatever the input. A target returns a text for the
 * first property that fails, or the empty text. CompileAndDraw and CommandLine first cut their
 * input into settings and a pattern, or into arguments; Capitalize takes the bytes as they are.
 * The helpers in the unnamed namespace restate rules, such as which runs may stay or where an
 * error may point, so that results are judged here and not by the code that made them.
 */
#include "fuzz/targets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/generate.h"
#include "app/printer.h"
#include "app/util.h"
#include "pattern/wrappers/capitalizer.h"
#include "pattern/wrappers/collapser.h"
#include "skelwy/skelwy.h"
#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy::fuzz {
namespace {

bool HasCased(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    const internal::Rune r = internal::DecodeRune(s, pos);
    // Invalid bytes are stepped over and never count as cased. The loop ends because each step
    // moves on by the decoded length, which has to be above zero.
    if (r.valid && internal::WordClassOf(r.r) == internal::WordClass::kCased) return true;
    pos += static_cast<std::size_t>(r.len);
  }
  return false;
}

// No run longer than the collapser leaves: one of a, h, i, j, q, u, v, w, x
// and y, two of anything else.
bool IsCollapsed(std::string_view s) {
  char32_t prev = 0;
  int run = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const internal::Rune r = internal::DecodeRune(s, pos);
    // prev starts at 0, so without the test of pos a text that begins with U+0000 would count its
    // first character as the second of a run.
    run = (pos > 0 && r.r == prev) ? run + 1 : 1;
    // For "bbb" the run goes 1, 2, 3 and fails at the third letter; for "aa" it already fails at
    // 2.
    if (run > (internal::needCollapse(r.r) ? 1 : 2)) return false;
    prev = r.r;
    pos += static_cast<std::size_t>(r.len);
  }
  return true;
}

// These are the code points with Unicode's White_Space property; the zero width space U+200B is
// not among them.
bool IsWhiteSpace(char32_t r) {
  return (r >= 0x09 && r <= 0x0D) || r == 0x20 || r == 0x85 || r == 0xA0 || r == 0x1680 ||
         (r >= 0x2000 && r <= 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F || r == 0x205F ||
         r == 0x3000;
}

// Bytes of leading white space, which error positions do not count.
std::size_t LeadingWhiteSpace(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const internal::Rune r = internal::DecodeRune(s, pos);
    if (!r.valid || !IsWhiteSpace(r.r)) break;
    pos += static_cast<std::size_t>(r.len);
  }
  return pos;
}

// A compile error is one of the three causes, without a position or at a
// character that can fail.
std::string CheckCompileError(std::string_view pattern, const Error& err) {
  // Without a position the one cause accepted is an empty stack, and then the pattern must be
  // empty or all white space.
  if (!err.has_position()) {
    if (err.Text() != ToString(err.code())) return "bad error text: " + err.Text();
    if (err.code() == ErrorCode::kEmptyStack) {
      return LeadingWhiteSpace(pattern) == pattern.size() ? ""
                                                          : "empty stack for a pattern with text";
    }
    return "unexpected error: " + err.Text();
  }
  // This case comes before the general one because its text carries no "pos: " prefix and would
  // fail the parsing below.
  if (err.left_open()) {
    // Found at the end, so its text shows no position; the position is the
    // bracket of a group still open.
    if (err.code() != ErrorCode::kUnbalancedGroup) return "a group left open with another code";
    if (err.Text() != "unbalanced group") return "bad error text: " + err.Text();
    // Positions count from the trimmed pattern, so the white space is added back: for "  (a" with
    // position 0, at is 2, the bracket.
    const std::size_t at = LeadingWhiteSpace(pattern) + err.position();
    if (at >= pattern.size() || (pattern[at] != '(' && pattern[at] != '<')) {
      return "a group left open whose position is no opening bracket";
    }
    return "";
  }
  const char* may_fail_at;
  if (err.code() == ErrorCode::kInvalidSplit) {
    may_fail_at = "|";
  } else if (err.code() == ErrorCode::kEmptyStack || err.code() == ErrorCode::kUnbalancedGroup) {
    may_fail_at = ")>";
  } else {
    return "unexpected error: " + err.Text();
  }
  constexpr std::string_view kPos = "pos: ";
  const std::string text = err.Text();
  // In "pos: 1 error: invalid split" the search starts at 5 and finds the space at 6, which leaves
  // "1" as the digits.
  const std::size_t end = text.find(' ', kPos.size());
  if (!text.starts_with(kPos) || end == std::string::npos || end == kPos.size()) {
    return "no position in: " + text;
  }
  const std::string digits = text.substr(kPos.size(), end - kPos.size());
  // Nine digits fit even a 32-bit unsigned long, so std::stoul below cannot throw, neither for
  // range nor for a text that is no number.
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
    return "bad position in: " + text;
  }
  if (text.substr(end) != " error: " + std::string(ToString(err.code()))) {
    return "bad error text: " + text;
  }
  if (std::stoul(digits) != err.position()) return "a text that disagrees with the position";
  const std::size_t at = LeadingWhiteSpace(pattern) + err.position();
  // The range test must come first, as it guards the indexing after it.
  if (at >= pattern.size() ||
      std::string_view(may_fail_at).find(pattern[at]) == std::string::npos) {
    return "position points at no failing character: " + text;
  }
  return "";
}

// Cuts the input at its NUL bytes. Empty input gives one empty argument, and a trailing NUL adds
// an empty one at the end. After 32 arguments the rest of the input is dropped.
std::vector<std::string> SplitArgs(std::string_view input) {
  constexpr std::size_t kMaxArgs = 32;
  std::vector<std::string> args;
  while (args.size() < kMaxArgs) {
    const std::size_t nul = input.find('\0');
    args.emplace_back(input.substr(0, nul));
    if (nul == std::string_view::npos) break;
    input.remove_prefix(nul + 1);
  }
  return args;
}

// Both pointers are shared with the caller: it can reseed the source while a compiled pattern
// holds the function, and it reads the flag afterwards. A range of zero or less sets the flag and
// answers 0, which also avoids a division by zero.
IndexFunction Seeded(std::shared_ptr<RandomSource> source, std::shared_ptr<bool> misused) {
  return [source = std::move(source), misused = std::move(misused)](std::int64_t n) {
    if (n <= 0) *misused = true;
    return n <= 0 ? 0 : static_cast<std::int64_t>((*source)() % static_cast<std::uint64_t>(n));
  };
}

}  // namespace

bool MayRequestHelp(std::string_view input) {
  // Help is "--help" or the letter h in a word of short options; both are
  // arguments that begin with a dash and hold an h. Skipping every such
  // input also skips some that would not ask for help.
  for (const std::string& arg : SplitArgs(input)) {
    // The arguments come from the same SplitArgs that CommandLine uses, so both see the same
    // words.
    if (arg.starts_with('-') && arg.find('h') != std::string::npos) return true;
  }
  return false;
}

std::string CompileAndDraw(std::string_view input) {
  bool collapse = false;
  std::uint64_t seed = 0;
  // Bytes 0x01 0x05 and "a" mean collapsing on, seed 5 and pattern "a". An input shorter than two
  // bytes is all pattern, with seed 0 and collapsing off.
  if (input.size() >= 2) {
    collapse = (input[0] & 1) != 0;
    seed = static_cast<unsigned char>(input[1]);
    input.remove_prefix(2);
  }
  auto source = std::make_shared<RandomSource>(seed);
  auto misused = std::make_shared<bool>(false);
  Options options;
  options.collapse = collapse;
  options.index_function = Seeded(source, misused);
  const Result<Pattern> g = Pattern::Compile(input, options);
  if (!g.ok()) return CheckCompileError(input, g.error());

  constexpr int kNames = 3;
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) {
    names.push_back(g->Draw());
    if (!internal::IsValidUtf8(names.back())) return "a name that is not valid UTF-8";
    if (collapse && !IsCollapsed(names.back())) return "a name with runs left: " + names.back();
  }
  // Reseeding in place restarts the sequence the index function reads, so the next draws must
  // repeat the stored names in order.
  source->Seed(seed);
  for (int i = 0; i < kNames; ++i) {
    if (g->Draw() != names[static_cast<std::size_t>(i)]) {
      return "the same seed drew other names";
    }
  }
  if (*misused) return "an index function asked to choose among none";

  // The pattern's every text, when it has few: each draw must be one of them.
  constexpr std::uint64_t kFewWays = 64;
  std::set<std::string, std::less<>> all;
  // The callback cannot return a finding, so it leaves a marker in the set. The marker starts with
  // 0xFF, a byte that valid UTF-8 never holds, so no valid name can equal it.
  const bool few = g->ForEachName(kFewWays, [&all](std::string_view text) {
    if (!all.emplace(text).second) all.emplace("\xFF a name listed twice");
  });
  if (all.count("\xFF a name listed twice")) return "a name listed twice";
  if (few) {
    // Two ways may make the same text, so the set may be smaller than the number of ways but not
    // larger.
    if (all.size() > g->CountWays(kFewWays)) return "more texts than ways";
    for (const std::string& name : names) {
      if (all.find(name) == all.end()) return "a drawn name that enumeration missed: " + name;
    }
  }
  return "";
}

std::string CommandLine(std::string_view input) {
  // This must run before InitConfig, because the help action ends the process and the fuzzer with
  // it.
  if (MayRequestHelp(input)) return "";
  const std::vector<std::string> args = SplitArgs(input);
  app::StringWriter usage;
  const app::Result<app::Config> conf = app::InitConfig(usage, args);
  if (!usage.text.empty()) return "output without a help request";
  if (!conf.ok()) {
    if (!conf.error().Text().starts_with("failed to parse program arguments: ")) {
      return "unexpected error: " + conf.error().Text();
    }
    if (!conf.error().Cause()) return "a parse error without its cause";
    return "";
  }
  const app::Config& c = *conf;
  // An empty code is let through; otherwise it must equal a whole argument.
  if (!c.Code.empty() && std::find(args.begin(), args.end(), c.Code) == args.end()) {
    return "a code that is none of the arguments";
  }
  if (c.Showversion) return "";
  if (c.Listshortcuts) {
    app::StringWriter list;
    if (app::Error err = app::ListTemplates(list)) return "listing failed: " + err.Text();
    if (std::count(list.text.begin(), list.text.end(), '\n') != std::ssize(Templates())) {
      return "not one line a template";
    }
    return "";
  }

  std::string code = c.Code;
  // A template's name is replaced by its pattern; other text is compiled as it stands.
  if (const Template* t = FindTemplate(code)) code = t->pattern;
  Options options;
  options.collapse = true;
  const Result<Pattern> g = Pattern::Compile(code, options);
  if (!g.ok()) return "";  // the compile target checks errors

  // As the tool would, with the work kept small.
  const std::int64_t draws = std::clamp<std::int64_t>(c.Count, 0, 16);
  // The count is clamped apart from the draws: 5000 becomes 16 draws but 1024 here, and a negative
  // count becomes 0 in both. A result of 0 skips the comparison below.
  const std::uint64_t known = g->CountNamesFor(std::clamp<std::int64_t>(c.Count, 0, 1024));
  RandomSource gen(1);
  app::NameSet set = app::DrawDistinct(*g, gen, draws);
  if (set.size() > static_cast<std::size_t>(draws)) return "more names than draws";
  if (known != 0 && set.size() > known) return "more names than CountNamesFor found";
  // The set is moved from here, so the checks of its size have to come before.
  const app::NameList names(std::move(set));
  app::StringWriter grid;
  if (app::Error err = app::PrintColumns(names, grid)) return "printing failed: " + err.Text();
  // One line per row, or per name for exactly ten; a pattern can put line
  // feeds into the names themselves.
  std::size_t newlines = names.size() == 10 ? 10 : (names.size() + app::Columns - 1) / app::Columns;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (grid.text.find(names[i]) == std::string::npos) return "a name missing from the grid";
    // Ten names, one of them holding a single line feed, must give 11 newlines.
    newlines += static_cast<std::size_t>(std::count(names[i].begin(), names[i].end(), '\n'));
  }
  if (static_cast<std::size_t>(std::count(grid.text.begin(), grid.text.end(), '\n')) != newlines) {
    return "the grid has the wrong number of lines";
  }
  return "";
}

std::string Capitalize(std::string_view input) {
  // Appends to what the buffer holds, which must stay.
  std::string out = "x";
  // The buffer starts with "x" to show that the call appends; the checks below look at that byte
  // first and then at the text after it.
  internal::TitleCase(input, out);
  if (out.empty() || out[0] != 'x') return "the text before the output changed";
  const std::string_view got = std::string_view(out).substr(1);
  if (internal::IsValidUtf8(input) && !internal::IsValidUtf8(got))
    return "valid UTF-8 in, invalid out";
  // This holds for invalid input too: bytes that do not decode must come back as they were if
  // nothing in the text is cased.
  if (!HasCased(input) && got != input) return "a text without cased code points changed";
  return "";
}

}  // namespace skelwy::fuzz
