#include "pattern/wrappers/capitalizer.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy::internal {
namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;
// How far a capital sigma looks for a cased letter that would make it medial.
constexpr int kSigmaLookAhead = 31;

// The classes of the ASCII code points, read once from the tables: most
// text is ASCII, and one table load a byte is far cheaper than the lookup.
const std::array<WordClass, 128>& AsciiClasses() {
  static const std::array<WordClass, 128> classes = [] {
    std::array<WordClass, 128> c{};
    for (char32_t r = 0; r < 128; ++r) c[r] = WordClassOf(r);
    return c;
  }();
  return classes;
}

void AppendMapping(const CaseMapping& m, std::string& out) {
  for (std::size_t i = 0; i < m.size; ++i) AppendRune(m.cp[i], out);
}

// The casing state of one text. Invalid bytes count as word breaks; they are
// copied byte by byte and never reach the Unicode tables.
class TitleCaser {
 public:
  TitleCaser(std::string_view in, std::string& out) : in_(in), out_(out) {}

  void Run() {
    const std::array<WordClass, 128>& ascii = AsciiClasses();
    while (pos_ < in_.size()) {
      const auto b = static_cast<unsigned char>(in_[pos_]);
      if (b < 0x80) {
        // The same walk for an ASCII code point, whose cased ones are the
        // letters: title and lower case are upper and lower case there.
        const WordClass cls = ascii[b];
        if (cls == WordClass::kMidWord && prev_mid_word_) in_word_ = false;
        prev_mid_word_ = cls == WordClass::kMidWord;
        char c = static_cast<char>(b);
        if (cls == WordClass::kCased) {
          const bool upper = b <= 'Z';
          if (!in_word_ && !upper) c = static_cast<char>(b - 'a' + 'A');
          if (in_word_ && upper) c = static_cast<char>(b - 'A' + 'a');
          in_word_ = true;
        } else if (cls == WordClass::kWordBreak) {
          in_word_ = false;
        }
        out_ += c;
        ++pos_;
        continue;
      }
      const Rune rune = DecodeRune(in_, pos_);
      const WordClass cls = rune.valid ? WordClassOf(rune.r) : WordClass::kWordBreak;
      if (cls == WordClass::kMidWord && prev_mid_word_) in_word_ = false;
      prev_mid_word_ = cls == WordClass::kMidWord;
      if (cls != WordClass::kCased) {
        Copy(rune);
        if (cls == WordClass::kWordBreak) in_word_ = false;
      } else if (!in_word_) {
        pos_ += rune.len;
        AppendMapping(FullTitlecase(rune.r), out_);
        in_word_ = true;
      } else if (rune.r == kCapitalSigma) {
        pos_ += rune.len;
        Sigma();
      } else {
        pos_ += rune.len;
        AppendMapping(FullLowercase(rune.r), out_);
      }
    }
  }

 private:
  void Copy(const Rune& rune) {
    out_.append(in_.substr(pos_, rune.len));
    pos_ += rune.len;
  }

  // A capital sigma inside a word: final unless a cased letter follows
  // across nothing but case-ignorable code points.
  void Sigma() {
    const std::size_t sigma_at = out_.size();
    AppendRune(kFinalSigma, out_);
    bool prev_mid_word = false;
    for (int seen = 0; seen < kSigmaLookAhead && pos_ < in_.size(); ++seen) {
      const Rune rune = DecodeRune(in_, pos_);
      if (!rune.valid || !IsCaseIgnorable(rune.r)) {
        // U+03C2 and U+03C3 differ only in their last UTF-8 byte.
        if (rune.valid && WordClassOf(rune.r) == WordClass::kCased) out_[sigma_at + 1] = '\x83';
        break;
      }
      // Written as it is, even when cased, so it never begins a word here.
      const WordClass cls = WordClassOf(rune.r);
      if (cls == WordClass::kWordBreak || (cls == WordClass::kMidWord && prev_mid_word)) {
        in_word_ = false;
      }
      prev_mid_word = cls == WordClass::kMidWord;
      Copy(rune);
    }
    // prev_mid_word_ still describes the sigma: the walk goes on as if its
    // next code point came right after it.
  }

  std::string_view in_;
  std::string& out_;
  std::size_t pos_ = 0;
  bool in_word_ = false;
  bool prev_mid_word_ = false;
};

}  // namespace

void TitleCase(std::string_view in, std::string& out) {
  out.reserve(out.size() + in.size());
  TitleCaser(in, out).Run();
}

}  // namespace skelwy::internal
