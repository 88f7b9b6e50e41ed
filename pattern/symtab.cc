#include "pattern/symtab.h"

#include <memory>
#include <string>

#include "skelwy/compile.h"

namespace skelwy {
namespace internal {
namespace {

using List = std::vector<std::string_view>;

const List syllables = {
    "ach",  "ack",  "ad",   "age",  "ald",  "ale",  "an",   "ang",  "ar",   "ard",  "as",   "ash",
    "at",   "ath",  "augh", "aw",   "ban",  "bel",  "bur",  "cer",  "cha",  "che",  "dan",  "dar",
    "del",  "den",  "dra",  "dyn",  "ech",  "eld",  "elm",  "em",   "en",   "end",  "eng",  "enth",
    "er",   "ess",  "est",  "et",   "gar",  "gha",  "hat",  "hin",  "hon",  "ia",   "ight", "ild",
    "im",   "ina",  "ine",  "ing",  "ir",   "is",   "iss",  "it",   "kal",  "kel",  "kim",  "kin",
    "ler",  "lor",  "lye",  "mor",  "mos",  "nal",  "ny",   "nys",  "old",  "om",   "on",   "or",
    "orm",  "os",   "ough", "per",  "pol",  "qua",  "que",  "rad",  "rak",  "ran",  "ray",  "ril",
    "ris",  "rod",  "roth", "ryn",  "sam",  "say",  "ser",  "shy",  "skel", "sul",  "tai",  "tan",
    "tas",  "ther", "tia",  "tin",  "ton",  "tor",  "tur",  "um",   "und",  "unt",  "urn",  "usk",
    "ust",  "ver",  "ves",  "vor",  "war",  "wor",  "yer"};
const List vowels = {"a", "e", "i", "o", "u", "y"};
const List vowelsCombo = {"ae", "ai", "au", "ay", "ea", "ee", "ei", "eu",
                          "ey", "ia", "ie", "oe", "oi", "oo", "ou", "ui"};
const List consonantsBase = {"b", "c", "d", "f", "g", "h", "k", "l", "m",
                             "n", "p", "r", "s", "t", "v", "w", "y", "z"};
const List consonantsExtra = {"j", "q", "x"};
const List consonantsComboBase = {"ch", "ll", "ph", "sh", "st", "th"};
const List consonantsBegin = {"bl", "br", "chr", "cl", "cr",  "dr", "qu",  "rh", "sch",
                              "sl", "sm", "sn",  "str", "sw", "thr", "tr", "wh", "zh"};
const List consonantsAny = {"ck", "gh", "ld", "lt", "nd", "nn", "nt", "rd", "rr", "rt", "ss"};
const List insults = {
    "air",    "ankle",   "ball",    "beef",    "bone",  "bum",    "bumble", "bump",  "cheese",
    "clod",   "clot",    "clown",   "corn",    "dip",   "dolt",   "doof",   "dork",  "dumb",
    "face",   "finger",  "foot",    "fumble",  "goof",  "grumble", "head",  "knock", "knocker",
    "knuckle", "loaf",   "lump",    "lunk",    "meat",  "muck",   "munch",  "nit",   "numb",
    "pin",    "puff",    "skull",   "snark",   "sneeze", "thimble", "twerp", "twit", "wad",
    "wimp",   "wipe"};
const List mushies = {
    "baby",      "booble",    "bunker",    "cuddle",   "cuddly",   "cutie",   "doodle",
    "foofie",    "gooble",    "honey",     "kissie",   "lover",    "lovey",   "moofie",
    "mooglie",   "moopie",    "moopsie",   "nookum",   "poochie",  "poof",    "poofie",
    "pookie",    "schmoopie", "schnoogle", "schnookie", "schnookum", "smooch", "smoochie",
    "smoosh",    "snoogle",   "snoogy",    "snookie",  "snookum",  "snuggy",  "sweetie",
    "woogle",    "woogy",     "wookie",    "wookum",   "wuddle",   "wuddly",  "wuggy",
    "wunny"};
const List mushiesEnds = {"boo",  "bunch", "bunny", "cake",  "cakes", "cute",     "darling", "dumpling",
                          "dumplings", "face", "foof", "goo", "head", "kin", "kins", "lips",
                          "love", "mush",  "pie",   "poo",   "pooh",  "pook",     "pums"};
const List consonantsStupid = {"b",  "d",  "f",  "g",  "h",  "j",  "k",  "m",  "n",  "p", "w",
                               "bl", "br", "cl", "fl", "fr", "gh", "gl", "gr", "kl", "th"};
const List syllablesStupid = {"elch", "idiot", "ob",  "og",   "ok",  "olph", "olt",  "omph", "ong",
                              "onk",  "oo",    "oob", "oof",  "oog", "ook",  "ooz",  "org",  "ork",
                              "orm",  "oron",  "ub",  "uck",  "ug",  "ulf",  "ult",  "um",   "umb",
                              "ump",  "umph",  "un",  "unb",  "ung", "unk",  "unph", "unt",  "uzz"};

// Joining builds new lists; the sources stay as they are.
List Join(std::initializer_list<List> parts) {
  List out;
  for (const List& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

const std::vector<SymbolList>& SymbolLists() {
  static const std::vector<SymbolList> lists = {
      {U's', syllables},
      {U'v', vowels},
      {U'V', Join({vowels, vowelsCombo})},
      {U'c', Join({consonantsBase, consonantsExtra})},
      {U'B', Join({consonantsBase, {consonantsExtra[0]}, consonantsComboBase, consonantsBegin})},
      {U'C', Join({consonantsBase, {consonantsExtra[1]}, consonantsComboBase, consonantsAny})},
      {U'i', insults},
      {U'm', mushies},
      {U'M', mushiesEnds},
      {U'D', consonantsStupid},
      {U'd', syllablesStupid},
  };
  return lists;
}

}  // namespace internal

const std::shared_ptr<const SymbolDictionary>& symbolMap() {
  static const std::shared_ptr<const SymbolDictionary> dict = [] {
    auto d = std::make_shared<SymbolDictionary>();
    for (const internal::SymbolList& list : internal::SymbolLists()) {
      auto literals = std::make_shared<StringerList>();
      literals->reserve(list.entries.size());
      for (std::string_view e : list.entries) {
        literals->push_back(std::make_shared<Literal>(std::string(e)));
      }
      (*d)[list.letter] = std::move(literals);
    }
    return d;
  }();
  return dict;
}

}  // namespace skelwy
