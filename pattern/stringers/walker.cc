#include "pattern/stringers/walker.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "pattern/enumerate.h"
#include "pattern/wrappers/capitalizer.h"
#include "pattern/wrappers/collapser.h"
#include "pattern/wrappers/reverser.h"
#include "skelwy/random.h"

namespace skelwy {

Stringer::~Stringer() = default;

std::string Stringer::String() const {
  std::string out;
  AppendTo(out);
  return out;
}

void Stringer::AppendTo(std::string& out) const {
  if (kind_ == Kind::kForeign) {
    Produce(out);
  } else {
    internal::Walker::Append(*this, out);
  }
}

void Stringer::Produce(std::string&) const {}

void Stringer::ReleaseChildren(internal::Graveyard&) const {}

namespace internal {

TextBuffer::TextBuffer() : data_(new char[256]()), cap_(256) {}

void TextBuffer::Grow(std::size_t extra) {
  std::size_t cap = cap_ * 2;
  while (cap < size_ + extra + kSlack) cap *= 2;
  // Zeroed, like the first block: bytes past the end are read back (never
  // used) by word-wise scans, and should hold no indeterminate values.
  char* data = new char[cap]();
  std::memcpy(data, data_, size_);
  delete[] data_;
  data_ = data;
  cap_ = cap;
}

namespace {

// A stack on the call stack while shallow, on the heap when deep. Each walk
// has its own, so that a foreign generator may start another walk in the
// middle of one.
template <typename T>
class SmallStack {
 public:
  SmallStack() = default;
  SmallStack(const SmallStack&) = delete;
  SmallStack& operator=(const SmallStack&) = delete;

  bool empty() const { return size_ == 0; }
  T& top() { return data_[size_ - 1]; }
  T Pop() { return data_[--size_]; }
  void Push(T v) {
    if (size_ == cap_) [[unlikely]]
      Grow();
    data_[size_++] = v;
  }

 private:
  void Grow() {
    auto bigger = std::make_unique_for_overwrite<T[]>(cap_ * 2);
    std::memcpy(bigger.get(), data_, size_ * sizeof(T));
    heap_ = std::move(bigger);
    data_ = heap_.get();
    cap_ *= 2;
  }

  static constexpr std::size_t kInline = 32;
  T inline_[kInline];
  std::unique_ptr<T[]> heap_;
  T* data_ = inline_;
  std::size_t size_ = 0;
  std::size_t cap_ = kInline;
};

// A node still being walked: a Sequence with the index of its next child, or
// a wrapper with the offset where its generator's text begins.
struct Frame {
  const Stringer* node;
  std::size_t at;
};

// For the wrappers that cannot work in place.
thread_local std::string scratch;

// Applies the wrapper `kind` to buf[start:].
void Finish(Stringer::Kind kind, std::size_t start, TextBuffer& buf) {
  switch (kind) {
    case Stringer::Kind::kCollapser: {
      const std::size_t n = CollapseAscii(buf.data() + start, buf.size() - start);
      if (n != kNotAscii) {
        buf.Truncate(start + n);
        return;
      }
      scratch.assign(buf.view(start));
      CollapseTail(scratch, 0);
      break;
    }
    case Stringer::Kind::kCapitalizer:
      scratch.clear();
      TitleCase(buf.view(start), scratch);
      break;
    case Stringer::Kind::kReverser:
      scratch.clear();
      reverse(buf.view(start), scratch);
      break;
    default:
      return;
  }
  buf.Truncate(start);
  buf.Append(scratch);
}

// A caller's index function that strays out of range must not read past the
// list; its answer is folded back in.
std::size_t Fold(std::int64_t i, std::size_t n) {
  const auto sn = static_cast<std::int64_t>(n);
  if (i < 0 || i >= sn) i = ((i % sn) + sn) % sn;
  return static_cast<std::size_t>(i);
}

}  // namespace

// The end of a TextBuffer, held in locals while a walk appends to it: the
// buffer's own fields would be reloaded after every copy, since char stores
// may alias anything. Sync before other code uses the buffer, Reload after.
class Walker::Cursor {
 public:
  explicit Cursor(TextBuffer& buf) : buf_(buf) { Reload(); }
  std::size_t size() const { return size_; }
  char* data() const { return data_; }
  void Truncate(std::size_t n) { size_ = n; }
  void Sync() { buf_.size_ = size_; }
  void Reload() {
    data_ = buf_.data_;
    size_ = buf_.size_;
    cap_ = buf_.cap_;
  }
  /// Room for `n` more bytes besides the slack.
  void Ensure(std::size_t n) {
    if (cap_ - size_ - TextBuffer::kSlack >= n) [[likely]]
      return;
    Sync();
    buf_.Grow(n);
    Reload();
  }
  /// Appends a text of at most FixedText::kHead bytes, with room ensured.
  void AppendShort(const FixedText& t) {
    std::memcpy(data_ + size_, t.head(), FixedText::kHead);
    size_ += t.text().size();
  }
  void Append(const FixedText& t) {
    const std::size_t n = t.text().size();
    if (n <= FixedText::kHead) [[likely]] {
      std::memcpy(data_ + size_, t.head(), FixedText::kHead);  // within the slack
      size_ += n;
      if (cap_ - size_ >= TextBuffer::kSlack) [[likely]]
        return;
      Sync();
      buf_.Grow(0);
    } else {
      Sync();
      buf_.Append(std::string_view(t.text()));
    }
    Reload();
  }
  /// Applies the wrapper `kind` to the text from `start` on.
  void Finish(Stringer::Kind kind, std::size_t start) {
    if (kind == Stringer::Kind::kCollapser) {
      const std::size_t n = CollapseAscii(data_ + start, size_ - start);
      if (n != kNotAscii) [[likely]] {
        size_ = start + n;
        return;
      }
    }
    Sync();
    internal::Finish(kind, start, buf_);
    Reload();
  }

 private:
  TextBuffer& buf_;
  char* data_;
  std::size_t size_;
  std::size_t cap_;
};

// Draws with each Random's own index function; for the default one, from
// the process-wide source directly.
class Walker::OwnIndex {
 public:
  std::size_t operator()(const Random& r, bool own, std::size_t n) {
    if (own) [[likely]]
      return static_cast<std::size_t>(source().IntN(static_cast<std::int64_t>(n)));
    return Fold(r.rndfn_(static_cast<std::int64_t>(n)), n);
  }
  RandomSource& source() { return default_source; }
};

class Walker::Scripted {
 public:
  explicit Scripted(Chooser& chooser) : chooser_(&chooser) {}
  std::size_t operator()(const Random&, bool, std::size_t n) {
    const std::size_t i = chooser_->Choose(n);
    return i < n ? i : i % n;
  }

 private:
  Chooser* chooser_;
};

template <typename Pick, typename... Args>
void Walker::Walk(const Stringer& root, TextBuffer& buf, Args&... args) {
  Pick pick(args...);
  Cursor out(buf);
  SmallStack<Frame> stack;
  const Stringer* node = &root;
  for (;;) {
    // Descend from `node`, going straight into the first (or the chosen)
    // child; only what is left for later goes on the stack.
    switch (node->kind()) {
      case Stringer::Kind::kLiteral:
        out.Append(static_cast<const Literal*>(node)->text_);
        break;
      case Stringer::Kind::kSequence: {
        const auto* seq = static_cast<const Sequence*>(node);
        if (seq->fixed_) {
          out.Append(seq->joined_);
          break;
        }
        // Not fixed, so it has a child other than a Literal or an Empty.
        if (seq->items_.size() > 1) stack.Push({node, 1});
        node = seq->items_[0].get();
        continue;
      }
      case Stringer::Kind::kRandom: {
        const auto* r = static_cast<const Random*>(node);
        const StringerList& items = *r->items_;
        if (items.empty()) break;
        node = items[pick(*r, r->default_source_, items.size())].get();
        continue;
      }
      case Stringer::Kind::kCapitalizer:
      case Stringer::Kind::kReverser:
      case Stringer::Kind::kCollapser:
        stack.Push({node, out.size()});
        node = static_cast<const WrapperNode*>(node)->s().get();
        continue;
      case Stringer::Kind::kEmpty:
        break;
      case Stringer::Kind::kForeign: {
        // It may walk a tree itself, into this very buffer.
        std::string text;
        out.Sync();
        node->Produce(text);
        buf.Append(text);
        out.Reload();
        break;
      }
    }
    // `node` is done: finish the wrappers whose text is complete, and resume
    // the innermost Sequence that has children left.
    for (;;) {
      if (stack.empty()) {
        out.Sync();
        return;
      }
      Frame& f = stack.top();
      if (f.node->kind() == Stringer::Kind::kSequence) {
        const StringerList& items = static_cast<const Sequence*>(f.node)->items_;
        node = items[f.at].get();
        if (++f.at == items.size()) stack.Pop();
        break;
      }
      out.Finish(f.node->kind(), f.at);
      stack.Pop();
    }
  }
}

void Walker::Append(const Stringer& root, TextBuffer& buf) { Walk<OwnIndex>(root, buf); }

void Walker::Append(const Stringer& root, TextBuffer& buf, Chooser& chooser) {
  Walk<Scripted>(root, buf, chooser);
}

void Walker::Append(const Stringer& root, std::string& out) {
  // Shared by the walks of one thread; a walk started inside another (from
  // a foreign generator) works above the outer walk's text and cuts the
  // buffer back when done.
  thread_local TextBuffer buf;
  const std::size_t base = buf.size();
  Append(root, buf);
  out.append(buf.view(base));
  buf.Truncate(base);
}

namespace {

const FixedText kNoText;

std::uint32_t Index(std::size_t i) {
  // Far beyond any tree that fits in memory; checked all the same.
  if (i > UINT32_MAX) throw std::length_error("tree too large to lay out");
  return static_cast<std::uint32_t>(i);
}

}  // namespace

const FixedText* Plan::FixedTextOf(const Stringer* node) {
  if (node == nullptr) return nullptr;
  switch (node->kind()) {
    case Stringer::Kind::kEmpty:
      return &kNoText;
    case Stringer::Kind::kLiteral:
      return &static_cast<const Literal*>(node)->text_;
    case Stringer::Kind::kSequence: {
      const auto* seq = static_cast<const Sequence*>(node);
      return seq->fixed_ ? &seq->joined_ : nullptr;
    }
    default:
      return nullptr;
  }
}

Plan::Plan(const Stringer& root, std::uint64_t draws)
    : expand_left_(std::min(kExpandTotal, draws / kDrawsPerExpanded)) {
  // Each body is laid out in one pass over a stack of work, the root's
  // first. A Random's children whose texts are not fixed become bodies of
  // their own that its pick calls; so does a node that several parents
  // share, once, rather than once per parent. The root's collapser, which
  // every tree of the front end has, is applied at the end of each draw
  // rather than as a step.
  const Stringer* top = &root;
  if (root.kind() == Stringer::Kind::kCollapser) {
    top = static_cast<const WrapperNode&>(root).s().get();
    collapse_ = true;
  }
  std::vector<const Stringer*> bodies{top};
  std::unordered_map<const Stringer*, std::uint32_t> body_of;
  const auto body = [&](const Stringer* node) {
    const auto [it, fresh] = body_of.try_emplace(node, Index(bodies.size()));
    if (fresh) bodies.push_back(node);
    return it->second;
  };
  std::unordered_map<const StringerList*, std::uint32_t> table_of;
  // Picks and calls name bodies until every body has its first step.
  std::vector<std::uint32_t> body_start;

  enum class Action : std::uint8_t { kLayOut, kUnwrap, kCall };
  struct Work {
    const Stringer* node;
    Action action;
  };
  std::vector<Work> work;
  // A child that others share too is called rather than laid out in place.
  const auto child = [&work](const StringerPtr& kid) {
    const bool shared = kid.use_count() > 1 && FixedTextOf(kid.get()) == nullptr;
    work.push_back({kid.get(), shared ? Action::kCall : Action::kLayOut});
  };

  for (std::size_t b = 0; b < bodies.size(); ++b) {
    body_start.push_back(Index(steps_.size()));
    work.push_back({bodies[b], Action::kLayOut});
    while (!work.empty()) {
      const Work w = work.back();
      work.pop_back();
      const Stringer* node = w.node;
      if (w.action == Action::kUnwrap) {
        steps_.push_back({Code::kUnwrap, node->kind(), false, 0, 0, nullptr});
        continue;
      }
      if (w.action == Action::kCall) {
        steps_.push_back({Code::kCall, {}, false, 0, body(node), nullptr});
        continue;
      }
      if (const FixedText* text = FixedTextOf(node)) {
        if (!text->text().empty()) steps_.push_back({Code::kText, {}, false, 0, 0, text});
        continue;
      }
      switch (node->kind()) {
        case Stringer::Kind::kSequence: {
          const StringerList& items = static_cast<const Sequence*>(node)->items_;
          for (std::size_t i = items.size(); i-- > 0;) child(items[i]);
          break;
        }
        case Stringer::Kind::kRandom: {
          const auto* r = static_cast<const Random*>(node);
          const StringerList& items = *r->items_;
          if (items.empty()) break;
          bool all_fixed = true;
          for (const StringerPtr& item : items) all_fixed = all_fixed && FixedTextOf(item.get());
          Step step{all_fixed ? Code::kPickText : Code::kPick,
                    {},
                    r->default_source_,
                    Index(items.size()),
                    0,
                    r};
          if (!all_fixed && r->default_source_ && Expand(*r, step)) {
            steps_.push_back(step);
            break;
          }
          if (all_fixed) {
            // Lists are shared (every "s" holds the dictionary's): one table each.
            const auto [it, fresh] = table_of.try_emplace(&items, Index(texts_.size()));
            if (fresh) {
              for (const StringerPtr& item : items) texts_.push_back(FixedTextOf(item.get()));
            }
            step.at = it->second;
          } else {
            step.at = Index(targets_.size());
            for (const StringerPtr& item : items) targets_.push_back(body(item.get()));
          }
          steps_.push_back(step);
          break;
        }
        case Stringer::Kind::kCapitalizer:
        case Stringer::Kind::kReverser:
        case Stringer::Kind::kCollapser:
          steps_.push_back({Code::kWrap, node->kind(), false, 0, 0, nullptr});
          work.push_back({node, Action::kUnwrap});
          child(static_cast<const WrapperNode*>(node)->s());
          break;
        default:
          steps_.push_back({Code::kForeign, {}, false, 0, 0, node});
          break;
      }
    }
    FuseRuns(body_start.back());
    steps_.push_back({b == 0 ? Code::kEnd : Code::kReturn, {}, false, 0, 0, nullptr});
  }
  for (std::uint32_t& target : targets_) target = body_start[target];
  for (Step& step : steps_) {
    if (step.code == Code::kCall) step.at = body_start[step.at];
  }
  one_run_ = steps_.size() == 2 && steps_[0].code == Code::kRun;
}

namespace {

// Whether every Random under `root` draws from the process-wide source and
// nothing under it is foreign; false too when that takes more than `budget`
// visits to tell.
bool OnlyDefaultDraws(const Stringer& root, std::size_t& budget) {
  std::vector<const Stringer*> work{&root};
  while (!work.empty()) {
    if (budget-- == 0) return false;
    const Stringer* node = work.back();
    work.pop_back();
    if (node == nullptr) return false;
    switch (node->kind()) {
      case Stringer::Kind::kForeign:
        return false;
      case Stringer::Kind::kRandom:
        if (static_cast<const Random*>(node)->rndfn().target<DefaultIntN>() == nullptr)
          return false;
        for (const StringerPtr& item : static_cast<const Random*>(node)->items())
          work.push_back(item.get());
        break;
      case Stringer::Kind::kSequence:
        for (const StringerPtr& item : static_cast<const Sequence*>(node)->items())
          work.push_back(item.get());
        break;
      case Stringer::Kind::kCapitalizer:
      case Stringer::Kind::kReverser:
      case Stringer::Kind::kCollapser:
        work.push_back(static_cast<const WrapperNode*>(node)->s().get());
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

bool Plan::Expand(const Random& r, Step& step) {
  // Way i, which the walk takes once in odds_i draws, fills lcm / odds_i
  // of the table's lcm entries, lcm being that of all the odds: a uniform
  // pick from the table takes it exactly as often.
  const std::uint64_t most_ways = std::min(kExpandWays, expand_left_);
  if (most_ways == 0) return false;
  // Every Random of a deep tree asks about its whole subtree; one budget of
  // visits for the whole plan keeps that from growing with depth squared.
  std::size_t budget = std::min<std::size_t>(most_ways * 8, visits_left_);
  const std::size_t offered = budget;
  const bool only_default = OnlyDefaultDraws(r, budget);
  // Enumerating walks the same subtree again.
  visits_left_ -= std::min(visits_left_, 2 * (offered - budget));
  if (!only_default) return false;
  struct Way {
    const FixedText* text;
    std::uint64_t odds;
  };
  std::vector<Way> ways;
  std::uint64_t lcm = 1;
  const std::size_t first_owned = owned_.size();
  const bool fits = EnumerateWays(r, most_ways, [&](std::string_view text, std::uint64_t odds) {
    const std::uint64_t g = std::gcd(lcm, odds);
    if (odds / g > kExpandEntries / lcm) return false;
    lcm = lcm / g * odds;
    owned_.emplace_back(std::string(text));
    ways.push_back({&owned_.back(), odds});
    return true;
  });
  if (!fits || ways.size() + lcm > expand_left_) {
    owned_.resize(first_owned);
    return false;
  }
  expand_left_ -= ways.size() + lcm;
  step.code = Code::kPickText;
  step.at = Index(texts_.size());
  for (const Way& w : ways) texts_.insert(texts_.end(), lcm / w.odds, w.text);
  step.n = Index(texts_.size() - step.at);
  return true;
}

void Plan::FuseRuns(std::size_t begin) {
  // Only within one body, which nothing jumps into but at its start.
  const auto fusable = [](const Step& s) { return s.code == Code::kPickText && s.own; };
  std::size_t w = begin;
  for (std::size_t i = begin; i < steps_.size();) {
    std::size_t j = i;
    std::uint64_t product = 1;
    for (; j < steps_.size() && j - i < kRunPicks && fusable(steps_[j]); ++j) {
      if (steps_[j].n > kRunProduct / product) break;
      product *= steps_[j].n;
    }
    if (j - i < 2) {
      steps_[w++] = steps_[i++];
      continue;
    }
    runs_.push_back({Index(run_picks_.size()), Index(j - i), (0 - product) % product});
    for (; i < j; ++i) run_picks_.push_back({steps_[i].at, steps_[i].n});
    steps_[w++] = {Code::kRun, {}, true, 0, Index(runs_.size() - 1), nullptr};
  }
  steps_.resize(w);
}

// Inlined into both callers: a call would cost a tenth of a draw.
[[gnu::always_inline]] inline void Plan::AppendRun(Walker::Cursor& out, const RunPick* first,
                                                   const RunPick* last, std::uint64_t threshold,
                                                   std::size_t room) const {
  // Lemire's bounded draw for several bounds at once: each pick multiplies
  // the low half left by the one before and takes the high half. The picks
  // are exactly uniform together when the last low half is at least 2^64
  // mod the product of the bounds; else, rarely, the texts are taken back
  // and drawn again.
  const FixedText* const* const texts = texts_.data();
  const std::size_t start = out.size();
  for (;;) {
    std::uint64_t low = default_source.Next();
    for (const RunPick* p = first; p != last; ++p) {
      __extension__ const unsigned __int128 m = static_cast<unsigned __int128>(low) * p->n;
      low = static_cast<std::uint64_t>(m);
      const FixedText& t = *texts[p->at + static_cast<std::size_t>(m >> 64)];
      if (t.text().size() <= FixedText::kHead) [[likely]] {
        out.AppendShort(t);
      } else {
        out.Append(t);
        out.Ensure(room);
      }
    }
    if (low >= threshold) [[likely]]
      return;
    out.Truncate(start);
  }
}

void Plan::Run(TextBuffer& buf, std::size_t count, std::size_t* ends) const {
  Walker::OwnIndex pick;
  Walker::Cursor out(buf);
  SmallStack<const Step*> returns;
  SmallStack<std::size_t> wraps;
  const Step* const steps = steps_.data();
  const FixedText* const* const texts = texts_.data();
  const std::uint32_t* const targets = targets_.data();
  std::size_t start = out.size();  // where the current draw's text begins
  for (const Step* s = steps;; ++s) {
    switch (s->code) {
      case Code::kText:
        out.Append(*static_cast<const FixedText*>(s->node));
        break;
      case Code::kPickText:
        out.Append(*texts[s->at + pick(*static_cast<const Random*>(s->node), s->own, s->n)]);
        break;
      case Code::kRun: {
        const PickRun& run = runs_[s->at];
        const RunPick* const first = run_picks_.data() + run.first;
        out.Ensure(run.size * FixedText::kHead);
        AppendRun(out, first, first + run.size, run.threshold, run.size * FixedText::kHead);
        break;
      }
      case Code::kPick:
        returns.Push(s);
        s = steps + targets[s->at + pick(*static_cast<const Random*>(s->node), s->own, s->n)] - 1;
        break;
      case Code::kCall:
        returns.Push(s);
        s = steps + s->at - 1;
        break;
      case Code::kReturn:
        s = returns.Pop();
        break;
      case Code::kWrap:
        wraps.Push(out.size());
        break;
      case Code::kUnwrap:
        out.Finish(s->kind, wraps.Pop());
        break;
      case Code::kForeign: {
        // It may walk a tree itself, into this very buffer.
        std::string text;
        out.Sync();
        static_cast<const Stringer*>(s->node)->Produce(text);
        buf.Append(text);
        out.Reload();
        break;
      }
      case Code::kEnd:
        if (collapse_) out.Finish(Stringer::Kind::kCollapser, start);
        if (ends != nullptr) *ends++ = out.size();
        if (--count == 0) {
          out.Sync();
          return;
        }
        start = out.size();
        s = steps - 1;
        break;
    }
  }
}

void Plan::Draw(TextBuffer& buf) const { Run(buf, 1, nullptr); }

void Plan::DrawRuns(TextBuffer& buf, std::size_t count, std::size_t* ends) const {
  // The common shape: the whole tree is one run of picks from the
  // process-wide source, under the root's collapser. Run's steps without
  // the stepping, and with room made once for all the draws but those that
  // meet a long text.
  Walker::Cursor out(buf);
  const PickRun& run = runs_[steps_[0].at];
  const RunPick* const first = run_picks_.data() + run.first;
  const RunPick* const last = first + run.size;
  const std::uint64_t threshold = run.threshold;
  const std::size_t most = run.size * FixedText::kHead;  // a draw of short texts
  out.Ensure(count * most);
  for (std::size_t c = 0; c < count; ++c) {
    const std::size_t start = out.size();
    AppendRun(out, first, last, threshold, (count - c) * most);
    if (collapse_) {
      const std::size_t n = CollapseAscii(out.data() + start, out.size() - start);
      if (n != kNotAscii) [[likely]] {
        out.Truncate(start + n);
      } else {
        out.Finish(Stringer::Kind::kCollapser, start);
        out.Ensure((count - c) * most);
      }
    }
    if (ends != nullptr) ends[c] = out.size();
  }
  out.Sync();
}

void Plan::Draw(TextBuffer& buf, std::size_t count, std::size_t* ends) const {
  if (count == 0) return;
  if (one_run_) {
    DrawRuns(buf, count, ends);
  } else {
    Run(buf, count, ends);
  }
}

}  // namespace internal
}  // namespace skelwy
