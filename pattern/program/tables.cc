#include "pattern/program/tables.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pattern/interpreter/ways.h"

namespace skelwy::internal {
namespace {

// A one-pick choice gets a table of its texts when that table holds at
// most kTableEntries entries and texts in all (and the budget's), and at
// most kTableWork steps of the interpreter are spent finding them. Which
// choices get one changes only the speed, never a draw.
constexpr std::uint64_t kTableEntries = std::uint64_t{1} << 20;
constexpr std::uint64_t kTableWork = std::uint64_t{1} << 22;
// Below this budget no table could pay for the work of finding it.
constexpr std::size_t kLeastBudget = 64;
// A table over a shared dictionary's letters copies their texts into the
// pattern, which sharing them is to avoid: such tables hold at most this
// many entries in all, so that a pattern's own memory stays small whatever
// the dictionary's size. Their choices are walked instead, with the same
// names.
constexpr std::uint64_t kSharedTableEntries = 1024;

// The texts of a choice laid out as a table: texts[i] fills copies[i]
// entries.
struct Expansion {
  std::uint32_t targets;  // the choice's alt_at
  std::vector<std::string> texts;
  std::vector<std::uint64_t> copies;
};

// Walks every way of the choice, through the program as laid out: way i,
// which a draw takes once in odds_i, fills L / odds_i of the table's L
// entries, in the order of the ways, as the pick's digits find it.
bool Expand(const Program& p, const TableChoice& c, Expansion& e) {
  // The pick the table stands for, as a step of its own.
  const Step pick{Op::kPick, {}, false, c.bodies, c.targets, 0, 0};
  return ForEachWay<false>(p, &pick, [&](std::string_view text, const auto& choices) {
    std::uint64_t o = 1;
    for (const auto& k : choices) o = SaturatingMul(o, k.n);
    if (c.odds % o != 0) return false;  // cannot be: the odds are a multiple of every way's
    e.texts.emplace_back(text);
    e.copies.push_back(c.odds / o);
    return true;
  });
}

}  // namespace

Program PlanTables(LaidOut laid_out, std::size_t table_budget, bool counts_work) {
  Program& p = laid_out.program;
  std::vector<Expansion> found;
  if (table_budget >= kLeastBudget && !laid_out.choices.empty()) {
    // The interpreter reads whole words of the pool.
    p.pool.append(kTextSlack, '\0');
    std::uint64_t entries_left = std::min<std::uint64_t>(kTableEntries, table_budget);
    std::uint64_t shared_left = kSharedTableEntries;
    std::uint64_t work_left = kTableWork;
    for (const TableChoice& c : laid_out.choices) {
      const std::uint64_t entries = SaturatingAdd(c.ways, c.odds);
      if (entries > entries_left || (c.shares && entries > shared_left) ||
          (counts_work && c.wraps) || SaturatingMul(c.ways, c.walk) > work_left) {
        continue;
      }
      work_left -= c.ways * c.walk;
      Expansion e{c.targets, {}, {}};
      if (!Expand(p, c, e)) continue;
      entries_left -= entries;
      if (c.shares) shared_left -= entries;
      found.push_back(std::move(e));
    }
    p.pool.resize(p.pool.size() - kTextSlack);
  }
  if (!found.empty()) {
    // Each table's first entry, by the choice's alt_at.
    std::vector<std::uint32_t> table_at(p.targets.size(), kNoTable);
    for (const Expansion& e : found) {
      table_at[e.targets] = Index(p.table.size());
      for (std::size_t i = 0; i < e.texts.size(); ++i) {
        const TextRef t{Index(p.pool.size()), Index(e.texts[i].size())};
        p.pool.append(e.texts[i]);
        Index(p.pool.size() + kTextSlack);
        p.table.insert(p.table.end(), e.copies[i], t);
      }
    }
    for (Step& s : p.steps) {
      if (s.op == Op::kTable) s.at = table_at[s.alt_at];
    }
    for (RunPick& r : p.run_picks) {
      if (r.alt_n != 0) r.at = table_at[r.alt_at];
    }
  }
  Seal(p);
  return std::move(p);
}

}  // namespace skelwy::internal
