/*
 * Holds the word lists behind the symbol letters as compile-time tables and serves them in two
 * forms. kLetters ties each letter to a view of its list; some of those lists are joined from
 * smaller ones by Join before the program runs. SymbolLists copies the views into vectors in
 * kLetters' order, while symbolMap makes a Literal for each entry and maps each letter to a shared
 * list of pointers to them. Both build on their first call and hand out the same object from then
 * on, and since both read kLetters, an edit to a table reaches both.
 */
#include "pattern/symtab.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "skelwy/compile.h"

namespace skelwy {
namespace internal {
namespace {

constexpr auto syllables = std::to_array<std::string_view>({
    "ach",  "ack",  "ad",   "age",  "ald",  "ale",  "an",   "ang",  "ar",   "ard",  "as",   "ash",
    "at",   "ath",  "augh", "aw",   "ban",  "bel",  "bur",  "cer",  "cha",  "che",  "dan",  "dar",
    "del",  "den",  "dra",  "dyn",  "ech",  "eld",  "elm",  "em",   "en",   "end",  "eng",  "enth",
    "er",   "ess",  "est",  "et",   "gar",  "gha",  "hat",  "hin",  "hon",  "ia",   "ight", "ild",
    "im",   "ina",  "ine",  "ing",  "ir",   "is",   "iss",  "it",   "kal",  "kel",  "kim",  "kin",
    "ler",  "lor",  "lye",  "mor",  "mos",  "nal",  "ny",   "nys",  "old",  "om",   "on",   "or",
    "orm",  "os",   "ough", "per",  "pol",  "qua",  "que",  "rad",  "rak",  "ran",  "ray",  "ril",
    "ris",  "rod",  "roth", "ryn",  "sam",  "say",  "ser",  "shy",  "skel", "sul",  "tai",  "tan",
    "tas",  "ther", "tia",  "tin",  "ton",  "tor",  "tur",  "um",   "und",  "unt",  "urn",  "usk",
    "ust",  "ver",  "ves",  "vor",  "war",  "wor",  "yer"});
constexpr auto vowels = std::to_array<std::string_view>({"a", "e", "i", "o", "u", "y"});
constexpr auto vowelsCombo = std::to_array<std::string_view>({"ae", "ai", "au", "ay", "ea", "ee", "ei", "eu",
                          "ey", "ia", "ie", "oe", "oi", "oo", "ou", "ui"});
constexpr auto consonantsBase = std::to_array<std::string_view>({"b", "c", "d", "f", "g", "h", "k", "l", "m",
                             "n", "p", "r", "s", "t", "v", "w", "y", "z"});
// The order matters: consonantsBeginning takes entry 0, "j", and consonantsAnywhere takes entry 1,
// "q", by position. Swapping entries here would change what 'B' and 'C' yield without a compile
// error.
constexpr auto consonantsExtra = std::to_array<std::string_view>({"j", "q", "x"});
constexpr auto consonantsComboBase = std::to_array<std::string_view>({"ch", "ll", "ph", "sh", "st", "th"});
constexpr auto consonantsBegin = std::to_array<std::string_view>({"bl", "br", "chr", "cl", "cr",  "dr", "qu",  "rh", "sch",
                              "sl", "sm", "sn",  "str", "sw", "thr", "tr", "wh", "zh"});
constexpr auto consonantsAny = std::to_array<std::string_view>({"ck", "gh", "ld", "lt", "nd", "nn", "nt", "rd", "rr", "rt", "ss"});
constexpr auto insults = std::to_array<std::string_view>({
    "air",    "ankle",   "ball",    "beef",    "bone",  "bum",    "bumble", "bump",  "cheese",
    "clod",   "clot",    "clown",   "corn",    "dip",   "dolt",   "doof",   "dork",  "dumb",
    "face",   "finger",  "foot",    "fumble",  "goof",  "grumble", "head",  "knock", "knocker",
    "knuckle", "loaf",   "lump",    "lunk",    "meat",  "muck",   "munch",  "nit",   "numb",
    "pin",    "puff",    "skull",   "snark",   "sneeze", "thimble", "twerp", "twit", "wad",
    "wimp",   "wipe"});
constexpr auto mushies = std::to_array<std::string_view>({
    "baby",      "booble",    "bunker",    "cuddle",   "cuddly",   "cutie",   "doodle",
    "foofie",    "gooble",    "honey",     "kissie",   "lover",    "lovey",   "moofie",
    "mooglie",   "moopie",    "moopsie",   "nookum",   "poochie",  "poof",    "poofie",
    "pookie",    "schmoopie", "schnoogle", "schnookie", "schnookum", "smooch", "smoochie",
    "smoosh",    "snoogle",   "snoogy",    "snookie",  "snookum",  "snuggy",  "sweetie",
    "woogle",    "woogy",     "wookie",    "wookum",   "wuddle",   "wuddly",  "wuggy",
    "wunny"});
constexpr auto mushiesEnds = std::to_array<std::string_view>({"boo",  "bunch", "bunny", "cake",  "cakes", "cute",     "darling", "dumpling",
                          "dumplings", "face", "foof", "goo", "head", "kin", "kins", "lips",
                          "love", "mush",  "pie",   "poo",   "pooh",  "pook",     "pums"});
constexpr auto consonantsStupid = std::to_array<std::string_view>({"b",  "d",  "f",  "g",  "h",  "j",  "k",  "m",  "n",  "p", "w",
                               "bl", "br", "cl", "fl", "fr", "gh", "gl", "gr", "kl", "th"});
constexpr auto syllablesStupid = std::to_array<std::string_view>({"elch", "idiot", "ob",  "og",   "ok",  "olph", "olt",  "omph", "ong",
                              "onk",  "oo",    "oob", "oof",  "oog", "ook",  "ooz",  "org",  "ork",
                              "orm",  "oron",  "ub",  "uck",  "ug",  "ulf",  "ult",  "um",   "umb",
                              "ump",  "umph",  "un",  "unb",  "ung", "unk",  "unph", "unt",  "uzz"});

// Joined at compile time; the sources stay as they are.
template <std::size_t... N>
constexpr auto Join(const std::array<std::string_view, N>&... parts) {
  std::array<std::string_view, (N + ...)> out{};
  // Where the next part starts in out. The fold over the comma operator runs left to right, so a
  // part is copied before at moves past it: for vowelsAll, vowels fills 0 to 5, at becomes 6, and
  // vowelsCombo fills 6 to 21.
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return out;
}

// Join takes arrays, so a single entry has to be wrapped in an array of one before it can stand
// among the parts.
template <typename T>
constexpr std::array<std::string_view, 1> One(T entry) {
  return {entry};
}

constexpr auto vowelsAll = Join(vowels, vowelsCombo);
constexpr auto consonants = Join(consonantsBase, consonantsExtra);
constexpr auto consonantsBeginning =
    Join(consonantsBase, One(consonantsExtra[0]), consonantsComboBase, consonantsBegin);
constexpr auto consonantsAnywhere =
    Join(consonantsBase, One(consonantsExtra[1]), consonantsComboBase, consonantsAny);

// The span owns nothing, so the array behind it must have static storage, as the constexpr tables
// above do; a local or a temporary would leave it dangling.
struct Letter {
  char32_t letter;
  std::span<const std::string_view> entries;
};

// In the usage text's order. Constant data: nothing is built at start-up.
constexpr Letter kLetters[] = {
    {U's', syllables},       {U'v', vowels},   {U'V', vowelsAll},          {U'c', consonants},
    {U'B', consonantsBeginning}, {U'C', consonantsAnywhere}, {U'i', insults}, {U'm', mushies},
    {U'M', mushiesEnds},     {U'D', consonantsStupid}, {U'd', syllablesStupid},
};

// Counts an entry once for each letter that offers it: "a" counts under both 'v' (6 entries) and
// 'V' (22). LiteralBlock takes its size from this sum, so it must cover the same lists that
// symbolMap walks.
constexpr std::size_t kEntries = [] {
  std::size_t n = 0;
  for (const Letter& l : kLetters) n += l.entries.size();
  return n;
}();

}  // namespace

const std::vector<SymbolList>& SymbolLists() {
  // A function-local static is initialised once, even if several threads make the first call
  // together. The copied string_views point at string literals, so no characters are copied.
  static const std::vector<SymbolList> lists = [] {
    std::vector<SymbolList> out;
    for (const Letter& l : kLetters) out.push_back({l.letter, {l.entries.begin(), l.entries.end()}});
    return out;
  }();
  return lists;
}

}  // namespace internal

namespace {

// Room for every entry's Literal, made in place one by one, so that neither
// an allocation nor an initialisation is spent per entry.
class LiteralBlock {
 public:
  LiteralBlock() = default;
  // Copying would duplicate the raw bytes of live Literals, whose destructors would then run over
  // both copies. The dictionary's pointers also lead into this very object, so it must stay where
  // it was made.
  LiteralBlock(const LiteralBlock&) = delete;
  LiteralBlock& operator=(const LiteralBlock&) = delete;
  // Destroys the first made_ slots only, as any slot beyond them holds no object.
  ~LiteralBlock() {
    for (std::size_t i = 0; i < made_; ++i) {
      // room_ is an array of bytes; launder turns the slot's address into a usable pointer to the
      // Literal made there.
      std::launder(reinterpret_cast<Literal*>(room_ + i * sizeof(Literal)))->~Literal();
    }
  }
  // Fills the next free slot and returns its Literal, which the block goes on owning. The caller
  // must stay within kEntries calls; symbolMap makes exactly that many, because it walks the same
  // kLetters.
  Literal* Make(std::string_view text) {
    return new (room_ + made_++ * sizeof(Literal)) Literal(std::string(text));
  }

 private:
  // alignas aligns the first slot, and the others follow, since sizeof(Literal) is a multiple of
  // its alignment.
  alignas(Literal) unsigned char room_[internal::kEntries * sizeof(Literal)];
  std::size_t made_ = 0;
};

}  // namespace

const std::shared_ptr<const SymbolDictionary>& symbolMap() {
  // Every entry's Literal lives in one block that the lists' pointers share,
  // so that building the dictionary takes a few dozen allocations rather
  // than one per entry. It is never torn down: it lives until the process
  // ends, and skipping its destruction spares the exit that work.
  static const std::shared_ptr<const SymbolDictionary>* const dict = [] {
    // The overwrite form default-initialises the block: room_ is left unset, while made_ still
    // starts at 0 from its member initialiser. Plain make_shared would first zero all of room_ for
    // nothing.
    const auto block = std::make_shared_for_overwrite<LiteralBlock>();
    auto d = std::make_shared<SymbolDictionary>();
    d->reserve(std::size(internal::kLetters));
    for (const internal::Letter& list : internal::kLetters) {
      auto literals = std::make_shared<StringerList>();
      literals->reserve(list.entries.size());
      // Each pointer leads to one Literal but shares the block's reference count, so the block
      // lives as long as any of them does and no entry needs a control block of its own. An entry
      // found under two letters gets two Literals.
      for (std::string_view e : list.entries) literals->emplace_back(block, block->Make(e));
      (*d)[list.letter] = std::move(literals);
    }
    return new std::shared_ptr<const SymbolDictionary>(std::move(d));
  }();
  return *dict;
}

}  // namespace skelwy
