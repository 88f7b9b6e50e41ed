// Walks and tears down generator trees without recursion, so that no
// nesting depth can overflow the call stack.
#ifndef SKELWY_PATTERN_STRINGERS_WALKER_H_
#define SKELWY_PATTERN_STRINGERS_WALKER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/stringer.h"

namespace skelwy::internal {

/// The walker's output buffer. At least kSlack bytes past the end are always
/// allocated, so that a short text is copied with one fixed-size move and a
/// text can be read back in whole words.
class TextBuffer {
 public:
  static constexpr std::size_t kSlack = 32;

  TextBuffer();
  ~TextBuffer() { delete[] data_; }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view(std::size_t from = 0) const {
    return std::string_view(data_ + from, size_ - from);
  }
  void clear() { size_ = 0; }
  /// Cuts the text back to its first n <= size() bytes.
  void Truncate(std::size_t n) { size_ = n; }

  void Append(std::string_view s) {
    if (s.size() > cap_ - size_ - kSlack) Grow(s.size());
    if (!s.empty()) std::memcpy(data_ + size_, s.data(), s.size());
    size_ += s.size();
  }
  void Append(const FixedText& t) {
    const std::size_t n = t.text().size();
    if (n > FixedText::kHead) [[unlikely]] {
      Append(std::string_view(t.text()));
      return;
    }
    std::memcpy(data_ + size_, t.head(), FixedText::kHead);  // within the slack
    size_ += n;
    if (cap_ - size_ < kSlack) [[unlikely]]
      Grow(0);
  }

 private:
  friend class Walker;
  friend class Plan;
  // Makes room for `extra` more bytes besides the slack.
  void Grow(std::size_t extra);

  char* data_;
  std::size_t size_ = 0;
  std::size_t cap_;
};

class Walker {
 public:
  /// Appends one text of `root` to `out`, drawing in pre-order.
  static void Append(const Stringer& root, std::string& out);
  /// The same into the walker's own buffer, which a batch of draws reuses.
  static void Append(const Stringer& root, TextBuffer& buf);

  /// Chooses a Random's child in place of the node's own index function.
  class Chooser {
   public:
    /// An index in [0, n), for a Random with n > 0 children.
    virtual std::size_t Choose(std::size_t n) = 0;

   protected:
    ~Chooser() = default;
  };
  /// Appends the text of `root` that the choices of `chooser` lead to. A
  /// foreign generator inside still draws from its own sources.
  static void Append(const Stringer& root, TextBuffer& buf, Chooser& chooser);

 private:
  // The one walk, for the nodes' own index functions and for a Chooser:
  // pick(random, n) gives the index of the child to take.
  friend class Plan;
  template <typename Pick, typename... Args>
  static void Walk(const Stringer& root, TextBuffer& buf, Args&... args);
  class Cursor;
  class OwnIndex;
  class Scripted;
};

/// A tree laid out flat for many draws: its nodes become a list of steps,
/// and a Random whose children are all fixed texts becomes one step that
/// picks from a table of texts. Where a Random has an index function of
/// the caller's, a draw calls it as a walk of the tree does, as often and in
/// the same order, and yields the same text. Where it draws from the
/// process-wide source, consecutive picks share one 64-bit number and small
/// subtrees become tables: every text is exactly as likely as in the walk,
/// but the source's numbers are spent differently.
class Plan {
 public:
  /// Lays out `root`, which must outlive the plan, for about `draws` draws:
  /// work that pays off only over many draws is done only for them. Works
  /// without recursion.
  explicit Plan(const Stringer& root, std::uint64_t draws = 1);
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  /// Appends one text to `buf`, drawing through the nodes' index functions.
  void Draw(TextBuffer& buf) const;
  /// Appends `count` texts, one after the other, and where each ends to
  /// ends[0, count).
  void Draw(TextBuffer& buf, std::size_t count, std::size_t* ends) const;

 private:
  enum class Code : std::uint8_t {
    kText,      // append *text
    kPickText,  // pick i below n, append *texts_[at + i]
    kPick,      // pick i below n, call targets_[at + i]
    kCall,      // call the body that begins at step `at`
    kReturn,
    kWrap,     // note where a wrapper's text begins
    kUnwrap,   // apply the wrapper `kind` to the text since its kWrap
    kForeign,  // ask the foreign generator `node`
    kEnd,
    kRun,  // the picks of runs_[at], drawn at once
  };
  struct Step {
    Code code;
    Stringer::Kind kind;  // kUnwrap: which wrapper
    bool own;             // picks: the Random draws from the process-wide source
    std::uint32_t n;      // picks: the number of children
    std::uint32_t at;     // picks: first table entry; kCall: the step to go to
    const void* node;     // kText: the FixedText; picks: the Random; kForeign: the generator
  };

  // Consecutive picks of texts from the process-wide source, drawn from
  // one 64-bit number.
  struct PickRun {
    std::uint32_t first;  // in run_picks_
    std::uint32_t size;
    std::uint64_t threshold;  // 2^64 mod the product of the picks' counts
  };
  struct RunPick {
    std::uint32_t at;  // the table in texts_
    std::uint32_t n;
  };
  static constexpr std::size_t kRunPicks = 8;
  static constexpr std::uint64_t kRunProduct = std::uint64_t{1} << 48;

  // A Random over texts that are not all fixed, whose subtree has at most
  // kExpandWays ways and draws only from the process-wide source, is laid
  // out as one table of at most kExpandEntries texts, kExpandTotal in all.
  // That costs a walk per way and a pointer per entry, so it is done only
  // when both are few next to the draws.
  static constexpr std::uint64_t kExpandWays = 1 << 14;
  static constexpr std::uint64_t kExpandEntries = std::uint64_t{1} << 16;
  static constexpr std::uint64_t kExpandTotal = std::uint64_t{1} << 20;
  static constexpr std::uint64_t kDrawsPerExpanded = 8;

  static const FixedText* FixedTextOf(const Stringer* node);
  // Turns `step`, a pick of `r`, into a pick of a table of texts when it can.
  bool Expand(const Random& r, Step& step);
  // Turns the runs of picks in the steps from `begin` on into kRun steps.
  void FuseRuns(std::size_t begin);
  void Run(TextBuffer& buf, std::size_t count, std::size_t* ends) const;
  void DrawRuns(TextBuffer& buf, std::size_t count, std::size_t* ends) const;
  // Appends one draw of the run of picks [first, last), with room for its
  // texts made; after a long text, makes room for `room` bytes again.
  void AppendRun(Walker::Cursor& out, const RunPick* first, const RunPick* last,
                 std::uint64_t threshold, std::size_t room) const;

  std::vector<Step> steps_;
  std::vector<const FixedText*> texts_;
  std::vector<std::uint32_t> targets_;
  std::vector<PickRun> runs_;
  std::vector<RunPick> run_picks_;
  std::deque<FixedText> owned_;  // the texts of expanded Randoms
  std::uint64_t expand_left_;    // ways and entries that expanding may still cost
  // Subtree visits that Expand may still spend deciding what to expand.
  std::size_t visits_left_ = std::size_t{1} << 22;
  bool collapse_ = false;  // the root is a collapser, applied after each draw
  bool one_run_ = false;   // the steps are one kRun and the kEnd
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_STRINGERS_WALKER_H_
