// Small fixtures that several test files share.
#ifndef SKELWY_TESTING_FIXTURES_H_
#define SKELWY_TESTING_FIXTURES_H_

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pattern/names/name_set.h"

namespace skelwy::testing {

// The set's names in its own order, the one it prints them in: its seed
// decides it, not the order they were added in.
inline std::vector<std::string> InOrder(const internal::NameSet& set) {
  std::vector<std::string> names;
  set.ForEach([&](std::string_view name) { names.emplace_back(name); });
  return names;
}

// The names in a run's output: its words, every name once.
inline std::set<std::string> Names(const std::string& out) {
  std::set<std::string> names;
  std::istringstream in(out);
  std::string word;
  while (in >> word) names.insert(word);
  return names;
}

}  // namespace skelwy::testing

#endif  // SKELWY_TESTING_FIXTURES_H_
