// The names of a compiled program as a graph of texts: nodes joined by
// edges that each take one text of a set, so that the names are the texts
// of the paths from the start to the end, collapsed when the program
// collapses. Matching a name and counting names work on this graph rather
// than by walking the program's ways, which is what makes them about linear
// in the pattern and the name: a walk of the interpreter makes one name,
// while a node of the graph stands for every way that reaches it.
//
// Why a structure of its own, beside the one interpreter: the interpreter
// goes forward through one way at a time, choosing as it goes, and a
// chooser sees one walk; a match must meet every way into a point at once
// (every way that has made the same part of the name), which a walk cannot
// say. The graph is read off the program as laid out, with no second
// reading of the pattern: each body a chain of its steps, each pick a
// fork into its bodies that joins again after them. A wrapper's texts are
// the one thing the graph cannot follow letter by letter (title casing
// looks at whole words, reversal at the whole text), so a wrapper's part
// is expanded: its texts are listed from the graph, and the wrapper applied
// to each with the interpreter's own Finish, as a draw applies it.
#ifndef SKELWY_PATTERN_AUTOMATON_GRAPH_H_
#define SKELWY_PATTERN_AUTOMATON_GRAPH_H_

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/interpreter/ways.h"
#include "pattern/program/program.h"
#include "skelwy/options.h"

namespace skelwy::internal {

/// Work done against a bound, with the caller's interrupt polled about
/// every InterruptPoll::kEvery units.
class Budget {
 public:
  Budget(std::uint64_t most, const Interrupt& interrupt) : most_(most), poll_(interrupt) {}
  /// Spends `units`; false, spending nothing, when that would pass the
  /// bound or the caller asks to stop.
  bool Spend(std::uint64_t units) {
    if (units > most_ - walked_.work || poll_.Stop(walked_)) {
      out_ = true;
      return false;
    }
    walked_.work += units;
    return true;
  }
  /// Gives up without spending: the work left would not do.
  void GiveUp() { out_ = true; }
  std::uint64_t left() const { return most_ - walked_.work; }
  std::uint64_t work() const { return walked_.work; }
  bool interrupted() const { return walked_.interrupted; }
  /// Whether a Spend failed.
  bool out() const { return out_; }

 private:
  std::uint64_t most_;
  InterruptPoll poll_;
  Walked walked_;
  bool out_ = false;
};

struct TextGraph {
  struct Edge {
    std::uint32_t from;
    std::uint32_t to;
    std::uint32_t first;  // its texts: texts[first, first + count)
    std::uint32_t count;
  };
  std::uint32_t nodes = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  bool collapse = false;  // the names are the paths' texts collapsed
  std::vector<Edge> edges;
  std::vector<std::string_view> texts;  // into the program, or `owned`
  std::deque<std::string> owned;        // the texts of wrappers' parts

  /// The edges leaving each node.
  std::vector<std::vector<std::uint32_t>> Out() const;
  /// The nodes reachable from the start, each after every node with an
  /// edge into it.
  std::vector<std::uint32_t> Order() const;
  /// Whether every text is valid UTF-8, which reading the collapsed names
  /// code point by code point needs.
  bool AllValid() const;
};

/// The graph of `p`'s names, or nothing when making it would take more
/// work than `budget` has left: about the bytes each node, edge and text
/// holds (64, 32 and 16, and a text's own bytes), and, to expand a
/// wrapper's part, a unit for each step of listing its texts and the bytes
/// of each text and 64 more.
///
/// With `only_for`, the graph is for matching that one name, and a
/// wrapper's part lists only the texts that could be part of it: casing
/// changes only the case of ASCII letters, reversal turns a text around,
/// and the collapser shortens runs, so an ASCII text, its letters folded
/// to lower case and its runs cut to one letter, must be found, forwards or
/// backwards, in the name made alike. Listing stops going down a way whose
/// text so far is not (a unit and the name's bytes a test).
std::optional<TextGraph> GraphOf(const Program& p, Budget& budget,
                                 std::optional<std::string_view> only_for = std::nullopt);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_AUTOMATON_GRAPH_H_
