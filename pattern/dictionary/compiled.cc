/*
 * Packs a dictionary's texts into one pool with side tables, and shares the result between
 * CompiledDictionary handles by a reference count. Compile checks the dictionary and then lays it
 * out, while the built-in letters are laid out on first use and kept. Both go through
 * LayOutLetters, whose order of letters Find relies on. After the layout the handles change only
 * the count, and the last one to go deletes the data.
 */
#include "pattern/dictionary/compiled.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pattern/compiler/compile.h"
#include "pattern/dictionary/builtin.h"
#include "pattern/tree/tree.h"
#include "skelwy/syntax.h"
#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy {
namespace internal {
namespace {

bool IsAsciiText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Valid UTF-8 is checked before, so every code point decodes.
bool IsStableText(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Rune r = DecodeRune(text, pos);
    // ASCII passes without the lookup, so "ab" counts as stable whatever IsCaseStable says of its
    // letters.
    if (r.r >= 0x80 && !IsCaseStable(r.r)) return false;
    pos += static_cast<std::size_t>(r.len);
  }
  return true;
}

// Lays out the letters in order; `texts(i)` gives the i-th letter's texts.
template <typename Texts>
void LayOutLetters(Letters& out, const std::vector<char32_t>& letters, Texts&& texts) {
  // Letters must arrive in ascending order, as Find does a binary search over lists.
  out.lists.reserve(letters.size());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    LetterList list{letters[i], Index(out.table.size()), 0, 0, true, true};
    for (const auto& text : texts(i)) {
      const std::string_view t(text);
      // Offsets are stored, not pointers, because the pool may move as it grows. table and
      // literals grow together, so one index serves both.
      out.table.push_back({Index(out.pool.size()), Index(t.size())});
      out.pool.append(t);
      Index(out.pool.size() + kTextSlack);
      out.literals.push_back(LiteralWord(t));
      list.longest = std::max(list.longest, Index(t.size()));
      list.ascii = list.ascii && IsAsciiText(t);
      list.stable = list.stable && IsStableText(t);
    }
    // If the table held 2 entries before this letter and holds 5 now, first is 2 and size is 3.
    list.size = Index(out.table.size() - list.first);
    out.lists.push_back(list);
  }
  out.pool.append(kTextSlack, '\0');
}

}  // namespace

bool IsLetter(char32_t letter) {
  // Surrogates, 0xD800 to 0xDFFF, are not characters and have no valid UTF-8 form.
  const bool scalar = letter <= 0x10FFFF && !(letter >= 0xD800 && letter <= 0xDFFF);
  return scalar && !IsSyntaxCharacter(letter) && !IsWhiteSpace(letter);
}

std::optional<Error> CheckDictionary(const Dictionary& dictionary) {
  for (const auto& [letter, texts] : dictionary) {
    if (!IsLetter(letter)) return Error::ForLetter(ErrorCode::kInvalidLetter, letter);
    for (const std::string& text : texts) {
      if (!IsValidUtf8(text)) return Error::ForLetter(ErrorCode::kInvalidText, letter);
    }
  }
  return std::nullopt;
}

const LetterList* Letters::Find(char32_t letter) const {
  const auto it = std::lower_bound(lists.begin(), lists.end(), letter,
                                   [](const LetterList& l, char32_t c) { return l.letter < c; });
  if (it == lists.end() || it->letter != letter || it->size == 0) return nullptr;
  return &*it;
}

}  // namespace internal

namespace {

const CompiledDictionary::Data& BuiltinData() {
  // Made once and never freed: every CompiledDictionary() shares it.
  static const CompiledDictionary::Data* const data = [] {
    auto d = std::make_unique<CompiledDictionary::Data>();
    std::vector<char32_t> letters;
    for (const Symbol& s : Symbols()) letters.push_back(s.letter);
    std::sort(letters.begin(), letters.end());
    internal::LayOutLetters(*d, letters,
                            [&](std::size_t i) { return internal::BuiltinList(letters[i]); });
    d->builtin = true;
    return d.release();
  }();
  return *data;
}

}  // namespace

CompiledDictionary::CompiledDictionary() noexcept : CompiledDictionary(Builtin()) {}

CompiledDictionary CompiledDictionary::Builtin() noexcept {
  const Data& data = BuiltinData();
  // The count starts at 1 and the static data never gives that one up, so handles coming and going
  // cannot bring it to zero.
  data.refs.fetch_add(1, std::memory_order_relaxed);
  return CompiledDictionary(&data);
}

Result<CompiledDictionary> CompiledDictionary::Compile(const Dictionary& dictionary) {
  if (const std::optional<Error> error = internal::CheckDictionary(dictionary)) return *error;
  auto data = std::make_unique<Data>();
  std::vector<char32_t> letters;
  // These pointers into the caller's dictionary are needed only during this call; the layout
  // copies the texts into the pool.
  std::vector<const std::vector<std::string>*> texts;
  for (const auto& [letter, list] : dictionary) {
    letters.push_back(letter);
    texts.push_back(&list);
  }
  internal::LayOutLetters(
      *data, letters, [&](std::size_t i) -> const std::vector<std::string>& { return *texts[i]; });
  return CompiledDictionary(data.release());
}

Dictionary CompiledDictionary::ToDictionary() const {
  Dictionary out;
  for (const internal::LetterList& l : data_->lists) {
    // Indexing creates the entry, so a letter with no texts comes back with an empty list.
    std::vector<std::string>& texts = out[l.letter];
    texts.reserve(l.size);
    for (std::uint32_t i = 0; i < l.size; ++i) texts.emplace_back(data_->text(l.first + i));
  }
  return out;
}

std::size_t CompiledDictionary::size() const noexcept { return data_->lists.size(); }

CompiledDictionary::CompiledDictionary(const CompiledDictionary& other) noexcept
    : data_(other.data_) {
  // Relaxed is enough, as other already holds a reference and the data cannot be freed meanwhile.
  data_->refs.fetch_add(1, std::memory_order_relaxed);
}

CompiledDictionary& CompiledDictionary::operator=(const CompiledDictionary& other) noexcept {
  CompiledDictionary copy(other);
  // The swap hands the old data to copy, whose destructor drops its reference on return;
  // self-assignment leaves the count as it was.
  std::swap(data_, copy.data_);
  return *this;
}

CompiledDictionary::~CompiledDictionary() {
  // The last one out frees the texts, after every other sharer's reads.
  if (data_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete data_;
}

}  // namespace skelwy
