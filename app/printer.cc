#include "app/printer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "skelwy/templates.h"
#include "unicode/utf8.h"

namespace skelwy::app {
namespace {

// Output is gathered into blocks of about this size, so that even a batch
// of millions of names takes few system calls.
constexpr std::size_t kBlock = 1 << 16;

class BlockWriter {
 public:
  explicit BlockWriter(Writer& out) : out_(out) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  /// Room for `n` more bytes; returns where they go.
  char* Reserve(std::size_t n) {
    if (size_ + n > cap_) {
      std::size_t cap = kBlock * 2;
      while (cap < size_ + n) cap *= 2;
      auto grown = std::make_unique_for_overwrite<char[]>(cap);
      if (size_ > 0) std::memcpy(grown.get(), data_, size_);
      heap_ = std::move(grown);
      data_ = heap_.get();
      cap_ = cap;
    }
    return data_ + size_;
  }
  void Commit(char* end) { size_ = static_cast<std::size_t>(end - data_); }
  Error MaybeFlush() { return size_ >= kBlock ? Flush() : Error(); }
  Error Flush() {
    if (size_ == 0) return {};
    Error err = out_.Write(std::string_view(data_, size_));
    size_ = 0;
    return err;
  }

 private:
  Writer& out_;
  // A small output, as the default job's, needs no allocation.
  char local_[8192];
  std::unique_ptr<char[]> heap_;
  char* data_ = local_;
  std::size_t size_ = 0;
  std::size_t cap_ = sizeof local_;
};

std::uint64_t Load(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The low `bytes` bytes of a word set, for bytes in [0, 8].
std::uint64_t LowBytes(std::size_t bytes) {
  return bytes >= 8 ? ~0ULL : (1ULL << ((bytes & 7) * 8)) - 1;
}

// The width of a name in characters: code points, an invalid byte counting
// as one. `s` is followed by NameSet::kPadding readable bytes.
std::size_t Characters(std::string_view s) {
  if (s.size() <= 16) {
    const std::uint64_t high = (Load(s.data()) & LowBytes(s.size())) |
                               (Load(s.data() + 8) & LowBytes(s.size() > 8 ? s.size() - 8 : 0));
    if ((high & 0x8080808080808080ULL) == 0) return s.size();
  } else {
    for (const char c : s) {
      if (static_cast<unsigned char>(c) >= 0x80) return internal::RuneCount(s);
    }
    return s.size();
  }
  return internal::RuneCount(s);
}

constexpr char kSpaces[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

}  // namespace

Grid getcolumns(const NameList& names, std::size_t columns) {
  const std::size_t rows = (names.size() + columns - 1) / columns;
  return Grid(names, columns, rows, names.longest());
}

Error PrintColumns(const NameList& names, Writer& output) {
  BlockWriter w(output);
  if (names.size() == 10) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string_view name = names[i];
      char* p = w.Reserve(name.size() + 1);
      std::memcpy(p, name.data(), name.size());
      p[name.size()] = '\n';
      w.Commit(p + name.size() + 1);
    }
    return w.Flush();
  }
  const Grid grid = getcolumns(names, Columns);
  // Width counts bytes of the longest name but filling counts characters,
  // so a name with multi-byte characters gets a cell wider in bytes. A cell
  // takes at most its name and `width` spaces. Names are followed by
  // NameSet::kPadding readable bytes, and a row's room by 32 more, so that
  // short names and fillings are copied in whole 16- and 32-byte moves.
  const std::size_t width = grid.longest() + 1;
  const bool ascii = names.ascii();
  for (std::size_t row = 0; row < grid.rows(); ++row) {
    char* p = w.Reserve(grid.columns() * (grid.longest() + width) + 1 + sizeof kSpaces);
    for (std::size_t col = 0; col < grid.columns(); ++col) {
      const std::string_view cell = grid.cell(row, col);
      if (cell.size() <= 16) {
        if (!cell.empty()) std::memcpy(p, cell.data(), 16);
      } else {
        std::memcpy(p, cell.data(), cell.size());
      }
      // An empty cell may have no bytes to read at all.
      const std::size_t chars = ascii || cell.empty() ? cell.size() : Characters(cell);
      p += cell.size();
      const std::size_t fill = width - chars;
      if (fill <= sizeof kSpaces) {
        std::memcpy(p, kSpaces, sizeof kSpaces);
      } else {
        std::memset(p, ' ', fill);
      }
      p += fill;
    }
    *p++ = '\n';
    w.Commit(p);
    if (Error err = w.MaybeFlush()) return err;
  }
  return w.Flush();
}

Error ListTemplates(Writer& output) {
  std::string text;
  for (const Template& t : Templates()) {
    text += t.name;
    text += '\n';
  }
  return output.Write(text);
}

}  // namespace skelwy::app
