/*
 * Builds options as closures, each of which sets one field of a config when it is later called.
 */
#include <utility>

#include "skelwy/compile.h"

namespace skelwy {

Option Collapse(bool on) {
  return [on](config& c) { c.Collapse = on; };
}

Option RandIntN(RandFunc fn) {
  return [fn = std::move(fn)](config& c) { c.RandIntN = fn; };
}

Option Dictionary(std::shared_ptr<const SymbolDictionary> dict) {
  return [dict = std::move(dict)](config& c) { c.Dictionary = dict; };
}

}  // namespace skelwy
