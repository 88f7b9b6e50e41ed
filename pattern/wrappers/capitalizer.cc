#include "pattern/wrappers/capitalizer.h"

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

void AppendMapping(const CaseMapping& m, std::string& out) {
  for (std::size_t i = 0; i < m.size; ++i) AppendRune(m.cp[i], out);
}

// The casing state of one text. Invalid bytes count as word breaks; they are
// copied byte by byte and never reach the Unicode tables.
class TitleCaser {
 public:
  TitleCaser(std::string_view in, std::string& out) : in_(in), out_(out) {}

  void Run() {
    while (pos_ < in_.size()) {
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
