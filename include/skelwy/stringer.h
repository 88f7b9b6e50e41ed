// Generators: the nodes of a compiled pattern.
//
// A generator answers one question: give me a freshly generated text. The
// engine's own node kinds are walked with an explicit stack and destroyed
// through a work list, so a tree may nest as deeply as memory allows without
// touching the call stack. A program may add generators of its own by
// deriving from Stringer and overriding Produce.
#ifndef SKELWY_STRINGER_H_
#define SKELWY_STRINGER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skelwy {

namespace internal {
class Walker;
class Plan;
class Graveyard;

/// A node's fixed text as the walker copies it: a text of up to kHead bytes
/// also sits zero-padded in head(), so that copying it is one fixed-size
/// move rather than a call.
class FixedText {
 public:
  static constexpr std::size_t kHead = 16;
  FixedText() = default;
  explicit FixedText(std::string&& text);
  const std::string& text() const { return text_; }
  const char* head() const { return head_; }

 private:
  std::string text_;
  char head_[kHead] = {};
};
}  // namespace internal

class Stringer;
using StringerPtr = std::shared_ptr<const Stringer>;
using StringerList = std::vector<StringerPtr>;

/// Given n > 0, returns a uniformly drawn integer in [0, n).
using RandFunc = std::function<std::int64_t(std::int64_t)>;

/// A function that takes a generator and returns one that wraps it.
using Wrapper = std::function<StringerPtr(StringerPtr)>;

class Stringer {
 public:
  virtual ~Stringer();
  Stringer(const Stringer&) = delete;
  Stringer& operator=(const Stringer&) = delete;

  /// A freshly generated text.
  std::string String() const;

  /// Appends a freshly generated text to `out`: the same draws and the same
  /// text as String(), without a new buffer per call.
  void AppendTo(std::string& out) const;

  /// Which of the engine's node kinds this is; kForeign for a generator
  /// defined outside the engine.
  enum class Kind : std::uint8_t {
    kForeign,
    kEmpty,
    kLiteral,
    kSequence,
    kRandom,
    kCapitalizer,
    kReverser,
    kCollapser,
  };
  Kind kind() const { return kind_; }

 protected:
  /// For generators defined outside the engine.
  Stringer() : kind_(Kind::kForeign) {}
  explicit Stringer(Kind kind) : kind_(kind) {}

  /// Appends one generated text to `out`. Only foreign generators are asked;
  /// the engine's own kinds are walked directly.
  virtual void Produce(std::string& out) const;

 private:
  friend class internal::Walker;
  friend class internal::Plan;
  friend class internal::Graveyard;
  // Hands the children that this node alone owns to `g` and drops the rest,
  // so that a deep tree is torn down from a work list rather than by nested
  // destructors.
  virtual void ReleaseChildren(internal::Graveyard& g) const;

  Kind kind_;
  // Links the node into a Graveyard's list while it waits to be torn down.
  // The list runs through the nodes themselves, so that tearing a tree down
  // never allocates: it must work when memory has run out.
  mutable StringerPtr next_dying_;
};

/// Always yields the empty text.
class Empty final : public Stringer {
 public:
  Empty() : Stringer(Kind::kEmpty) {}
};

/// Always yields its text unchanged.
class Literal final : public Stringer {
 public:
  explicit Literal(std::string text) : Stringer(Kind::kLiteral), text_(std::move(text)) {}
  const std::string& text() const { return text_.text(); }

 private:
  friend class internal::Walker;
  friend class internal::Plan;
  internal::FixedText text_;
};

/// Yields its children's texts joined, first child first.
class Sequence final : public Stringer {
 public:
  explicit Sequence(StringerList items);
  ~Sequence() override;
  const StringerList& items() const { return items_; }

 private:
  friend class internal::Walker;
  friend class internal::Plan;
  void ReleaseChildren(internal::Graveyard& g) const override;
  mutable StringerList items_;
  // Set when every child is a Literal or Empty: the joined text, yielded
  // in one copy. A literal group such as "(bil)" is a Sequence of letters.
  bool fixed_ = false;
  internal::FixedText joined_;
};

/// Draws an index once per text and yields that child's text.
class Random final : public Stringer {
 public:
  /// `items` must not be empty; the list is shared, not copied.
  Random(std::shared_ptr<const StringerList> items, RandFunc rndfn);
  ~Random() override;
  const StringerList& items() const { return *items_; }
  const RandFunc& rndfn() const { return rndfn_; }

 private:
  friend class internal::Walker;
  friend class internal::Plan;
  void ReleaseChildren(internal::Graveyard& g) const override;
  mutable std::shared_ptr<const StringerList> items_;
  RandFunc rndfn_;
  // Set when rndfn_ is the default index function: the walker then draws
  // from the process-wide source directly, without the indirect call.
  bool default_source_;
};

StringerPtr MakeRandom(std::shared_ptr<const StringerList> items, RandFunc rndfn);
StringerPtr MakeRandom(StringerList items, RandFunc rndfn);

/// English title casing of what `s` yields.
StringerPtr Capitalized(StringerPtr s);
/// What `s` yields with its code points in reverse order.
StringerPtr Reversed(StringerPtr s);
/// What `s` yields with runs of a repeated code point shortened: to one for
/// a, h, i, j, q, u, v, w, x and y, to two for every other code point.
StringerPtr Collapsed(StringerPtr s);

}  // namespace skelwy

#endif  // SKELWY_STRINGER_H_
