// A pattern learned from sample names: give a list of names, get the text
// of a pattern and a dictionary of its own letters that make every one of
// them and new names in their style.
//
//   std::vector<std::string_view> names = {"Marta", "Jonas", "Elin", "Aino"};
//   skelwy::Result<skelwy::Learned> learned = skelwy::Learn(names);
//   if (!learned.ok()) { std::cerr << learned.error().Text() << '\n'; return 1; }
//   skelwy::Options options;  // collapse stays off: the samples keep their runs
//   options.dictionary = &learned->dictionary;
//   skelwy::Result<skelwy::Pattern> p = skelwy::Pattern::Compile(learned->pattern, options);
#ifndef SKELWY_LEARN_H_
#define SKELWY_LEARN_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "skelwy/dictionary.h"
#include "skelwy/error.h"
#include "skelwy/export.h"
#include "skelwy/language.h"

namespace skelwy {

/// The pieces a learned pattern recombines.
enum class LearnUnits : std::uint8_t {
  /// One of the three below, chosen by measuring on the samples: the
  /// distinct names are dealt into five folds by a hash of each (so the
  /// order of the list does not matter), each fold in turn is held back
  /// while the others are learned in each kind of unit, and the first
  /// kind, from the most general (kRuns), whose drawn names hold letter
  /// triples unseen in the names learned at most 1.3 times as often as the
  /// held-back names do is taken, or else the one nearest to that. A
  /// hundred real given names mostly take kRuns; several hundred, or names
  /// a pattern drew from a few syllables, the others. With fewer than 30
  /// distinct names, kRuns. At most 4,000 names (those of the lowest
  /// hashes) are measured, so the choice costs the same past that.
  kAuto,
  /// Each run of vowels and each run of the rest on its own: a drawn name
  /// takes its consonants from one sample and its vowels from another, so
  /// it can make most names of the samples' people that were not among
  /// them. It suits lists of real names.
  kRuns,
  /// Consonants together with the vowels after them, as syllables: fewer
  /// unseen names are makeable, and drawn names stay closer to the
  /// samples, which suits lists made of few syllables, such as those a
  /// pattern drew.
  kSyllables,
  /// As kSyllables, but the last syllable keeps the consonants after it:
  /// the closest to the samples.
  kSyllablesAndEndings,
};

struct LearnOptions {
  LearnUnits units = LearnUnits::kAuto;
  /// Names of more syllables (vowel runs) than this are kept whole, as
  /// entries of the letter W, rather than given a shape of their own.
  std::size_t max_syllables = 8;
};

/// What Learn found: a pattern text and the dictionary it is compiled with.
///
/// Every name is cut into runs of vowels and runs of everything else
/// (consonants, hyphens, apostrophes, blanks, digits; y is a vowel unless
/// a vowel follows it), and each piece becomes an entry of the letter for
/// its place in the name. With LearnUnits::kRuns:
///
///   O  the consonants a name begins with (onset)     "Chr", "M", "J"
///   A  the vowels a name begins with                 "A", "Ei"
///   N  a later vowel run, not the last (nucleus)     "a", "ie"
///   K  the consonants between two vowel runs         "rt", "nn", "-L"
///   E  the last vowel run and what follows it        "a", "ert"
///   W  a whole name: one of no vowel, of more than max_syllables vowel
///      runs, or of one vowel run that begins it ("Ann")
///
/// With LearnUnits::kSyllables and kSyllablesAndEndings:
///
///   F  the first consonants and the vowels after them  "Ma", "Chri", "A"
///   S  later consonants and the vowels after them      "rta", "nne"
///   T  the consonants a name ends with                 "n", "rd"
///   L  with kSyllablesAndEndings, the last syllable and what follows it,
///      in a name of more than one vowel run            "rtin", "ndra"
///   W  a whole name of no vowel or too many vowel runs
///
/// A list of which more than half the distinct names hold no vowel these
/// know (one in kana, hangul or Chinese, say) is cut into characters
/// instead, whatever `units` asks: F the first character, S each later
/// one, a combining mark, small kana or long-vowel mark staying with the
/// character before it; names of more than max_syllables characters are
/// kept whole (W).
///
/// LearnedSymbols() lists the letters with what each holds. `pattern` is
/// the name shapes seen, shortest first, one alternative each
/// (`<OE|ONKE|AKE|W>`), or the one shape alone, so a drawn name puts
/// pieces seen in the same places together. A shape is listed about once
/// for each tenth of the samples that take it (at least once, and the
/// counts in lowest terms), so that common shapes are drawn more often.
/// The dictionary's lists are sorted in byte order and hold each piece
/// once; only letters with entries are in it. Case, diacritics and every
/// other character are kept as they are: the entries are plain texts, so
/// no character of a name is read as syntax.
struct Learned {
  std::string pattern;
  Dictionary dictionary;
};

/// Learns a pattern from `names`.
///
/// Promises:
/// - Compiled with `dictionary` (Options::dictionary, `collapse` off), the
///   pattern makes every name of `names` exactly, byte for byte:
///   Pattern::CanMake says yes for each, given the work its texts take (a
///   pattern of very many long texts may need more than the default).
/// - The same names in the same order give the same result, on every
///   platform; in fact the result does not depend on the order.
/// - Time and memory grow with the total length of the names, times the
///   logarithm of their number for sorting; the pattern and the dictionary
///   together are never longer than a small multiple of the names' bytes.
///
/// Errors (nothing is thrown but std::bad_alloc):
/// - ErrorCode::kNoNames: `names` is empty.
/// - ErrorCode::kInvalidText: a name is empty, is not valid UTF-8 or holds a
///   control character (general category Cc: U+0000 to U+001F, U+007F to
///   U+009F); position() is then the index of the first such name in
///   `names`, not a byte offset.
[[nodiscard]] SKELWY_API Result<Learned> Learn(std::span<const std::string_view> names,
                                               const LearnOptions& options = {});
[[nodiscard]] SKELWY_API Result<Learned> Learn(std::span<const std::string> names,
                                               const LearnOptions& options = {});

/// The letters a learned pattern may use, O A N K E W F S T L in that
/// order, with what each holds. None is a built-in letter, so a learned
/// dictionary can be merged into BuiltinDictionary() without hiding any.
[[nodiscard]] SKELWY_API std::span<const Symbol> LearnedSymbols() noexcept;

}  // namespace skelwy

#endif  // SKELWY_LEARN_H_
