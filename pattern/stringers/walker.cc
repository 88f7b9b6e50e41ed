#include "pattern/stringers/walker.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pattern/wrappers/capitalizer.h"
#include "pattern/wrappers/collapser.h"
#include "pattern/wrappers/reverser.h"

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

void Stringer::ReleaseChildren(StringerList&) const {}

namespace internal {
namespace {

struct Frame {
  const Stringer* node;
  // For a wrapper's closing frame: where its generator's text begins in the
  // output buffer. SIZE_MAX marks a node still to be visited.
  std::size_t start;
};
constexpr std::size_t kVisit = SIZE_MAX;

// Reused across draws so that a draw allocates only its growing result.
// Frames are reached by index: a foreign generator may draw from an engine
// tree in the middle of a walk, which pushes above this walk's frames.
thread_local std::vector<Frame> frames;
thread_local std::string scratch;

void Finish(const Stringer& node, std::size_t start, std::string& out) {
  switch (node.kind()) {
    case Stringer::Kind::kCollapser:
      CollapseTail(out, start);
      return;
    case Stringer::Kind::kCapitalizer:
      scratch.assign(out, start);
      out.resize(start);
      TitleCase(scratch, out);
      return;
    case Stringer::Kind::kReverser:
      scratch.assign(out, start);
      out.resize(start);
      internal::reverse(scratch, out);
      return;
    default:
      return;
  }
}

}  // namespace

void Walker::Append(const Stringer& root, std::string& out) {
  const std::size_t base = frames.size();
  frames.push_back({&root, kVisit});
  while (frames.size() > base) {
    const Frame f = frames.back();
    frames.pop_back();
    if (f.start != kVisit) {
      Finish(*f.node, f.start, out);
      continue;
    }
    switch (f.node->kind()) {
      case Stringer::Kind::kForeign:
        f.node->AppendTo(out);
        break;
      case Stringer::Kind::kEmpty:
        break;
      case Stringer::Kind::kLiteral:
        out += static_cast<const Literal*>(f.node)->text();
        break;
      case Stringer::Kind::kSequence: {
        // Pushed last child first, so the first child draws first.
        const StringerList& items = static_cast<const Sequence*>(f.node)->items();
        for (std::size_t i = items.size(); i-- > 0;) frames.push_back({items[i].get(), kVisit});
        break;
      }
      case Stringer::Kind::kRandom: {
        const auto* r = static_cast<const Random*>(f.node);
        const auto n = static_cast<std::int64_t>(r->items().size());
        if (n == 0) break;
        std::int64_t i = r->rndfn()(n);
        // A caller's index function that strays out of range must not read
        // past the list; fold its answer back in.
        if (i < 0 || i >= n) i = ((i % n) + n) % n;
        frames.push_back({r->items()[static_cast<std::size_t>(i)].get(), kVisit});
        break;
      }
      case Stringer::Kind::kCapitalizer:
      case Stringer::Kind::kReverser:
      case Stringer::Kind::kCollapser:
        frames.push_back({f.node, out.size()});
        frames.push_back({static_cast<const WrapperNode*>(f.node)->s().get(), kVisit});
        break;
    }
  }
}

void Walker::Destroy(StringerList& kids) {
  if (kids.empty()) return;
  StringerList work = std::move(kids);
  kids.clear();
  while (!work.empty()) {
    StringerPtr p = std::move(work.back());
    work.pop_back();
    // Only a node that this list alone holds dies here; hand its children
    // to the list first so its destructor has nothing left to recurse into.
    if (p && p.use_count() == 1) p->ReleaseChildren(work);
  }
}

void Walker::Destroy(StringerPtr& kid) {
  if (!kid) return;
  StringerList one;
  one.push_back(std::move(kid));
  Destroy(one);
}

}  // namespace internal
}  // namespace skelwy
