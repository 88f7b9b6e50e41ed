/*
 * Holds the texts behind each built-in letter and serves them in three forms. The lists are
 * constexpr arrays of string views; some are joined from smaller ones, and kLetters ties each
 * letter to its finished list and its meaning. BuiltinList finds one letter's entries without
 * copying, Symbols exposes the letters with their meanings, and BuiltinDictionary copies the lists
 * into a Dictionary the caller owns. A new row in kLetters reaches all three. Entry order matters,
 * because the parser passes the texts on in this order and a drawn index picks by position.
 */
#include "pattern/dictionary/builtin.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/dictionary.h"

namespace skelwy {
namespace internal {
namespace {

// The lists as they are written: one entry a cell, in their own order.
// clang-format off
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
// Order counts here: entry 0, "j", goes into consonantsBeginning and entry 1, "q", into
// consonantsAnywhere, both by index. Only consonants takes all three.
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
// clang-format on

// Joined at compile time; the sources stay as they are.
template <std::size_t... N>
constexpr auto Join(const std::array<std::string_view, N>&... parts) {
  // The sizes add up in the type, so a longer part needs no other edit; duplicates between parts
  // are kept.
  std::array<std::string_view, (N + ...)> out{};
  // Next free slot. The comma fold runs left to right and copies before it advances: for vowels
  // and vowelsCombo the first copy fills slots 0 to 5, the slot index becomes 6, and the second
  // copy fills 6 to 21.
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N),
   ...);
  return out;
}

// Lifts a single entry into an array, since Join takes only arrays.
template <typename T>
constexpr std::array<std::string_view, 1> One(T entry) {
  return {entry};
}

constexpr auto vowelsAll = Join(vowels, vowelsCombo);
constexpr auto consonants = Join(consonantsBase, consonantsExtra);
// 18 + 1 + 6 + 18 = 43 entries: "x" is left out, and "q" appears only within "qu".
constexpr auto consonantsBeginning =
    Join(consonantsBase, One(consonantsExtra[0]), consonantsComboBase, consonantsBegin);
// 18 + 1 + 6 + 11 = 36 entries, with a bare "q" but neither "j" nor "x".
constexpr auto consonantsAnywhere =
    Join(consonantsBase, One(consonantsExtra[1]), consonantsComboBase, consonantsAny);

struct Letter {
  char32_t letter;
  // Views an array above rather than owning texts; those arrays have static storage, so the view
  // stays valid for the whole run.
  std::span<const std::string_view> entries;
  std::string_view meaning;
};

// In the usage text's order. Constant data: nothing is built at start-up.
constexpr Letter kLetters[] = {
    {U's', syllables, "generic syllable"},
    {U'v', vowels, "vowel"},
    {U'V', vowelsAll, "vowel or vowel combination"},
    {U'c', consonants, "consonant"},
    {U'B', consonantsBeginning, "consonant or consonant combination suitable for beginning a word"},
    {U'C', consonantsAnywhere, "consonant or consonant combination suitable anywhere in a word"},
    {U'i', insults, "insult"},
    {U'm', mushies, "mushy name"},
    {U'M', mushiesEnds, "mushy name ending"},
    {U'D', consonantsStupid, "consonant suited for a stupid person's name"},
    {U'd', syllablesStupid, "syllable suited for a stupid person's name (begins with a vowel)"},
};

// The lambda runs during compilation and takes its size from kLetters, so the two tables keep the
// same length and order.
constexpr auto kSymbols = [] {
  std::array<Symbol, std::size(kLetters)> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {kLetters[i].letter, kLetters[i].meaning};
  return out;
}();

}  // namespace

std::span<const std::string_view> BuiltinList(char32_t r) noexcept {
  // Letters compare exactly, so 'v' and 'V' are different lists. The first match wins, so a letter
  // must have one row: BuiltinDictionary would keep the last of two.
  for (const Letter& l : kLetters) {
    if (l.letter == r) return l.entries;
  }
  // An empty span is no error: the parser's ListOf then makes no list, so "x" yields just "x".
  return {};
}

}  // namespace internal

std::span<const Symbol> Symbols() noexcept { return internal::kSymbols; }

Dictionary BuiltinDictionary() {
  Dictionary d;
  for (const internal::Letter& l : internal::kLetters) {
    // Copies each view into an owned string, so a caller can edit the result without touching the
    // constant lists.
    d[l.letter] = std::vector<std::string>(l.entries.begin(), l.entries.end());
  }
  return d;
}

}  // namespace skelwy
