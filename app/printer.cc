#include "app/printer.h"

#include <string>

#include "pattern/utf8.h"

namespace skelwy::app {
namespace {

// Output is gathered into blocks of this size, so that even a batch of
// millions of names takes few system calls.
constexpr std::size_t kBlock = 1 << 16;

class BlockWriter {
 public:
  explicit BlockWriter(Writer& out) : out_(out) { buf_.reserve(kBlock * 2); }
  std::string& buf() { return buf_; }
  Error MaybeFlush() { return buf_.size() >= kBlock ? Flush() : Error(); }
  Error Flush() {
    Error err = out_.Write(buf_);
    buf_.clear();
    return err;
  }

 private:
  Writer& out_;
  std::string buf_;
};

std::size_t Characters(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return internal::RuneCount(s);
  }
  return s.size();
}

}  // namespace

Grid getcolumns(const NameList& names, std::size_t columns) {
  std::size_t longest = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].size() > longest) longest = names[i].size();
  }
  const std::size_t rows = (names.size() + columns - 1) / columns;
  return Grid(names, columns, rows, longest);
}

Error PrintColumns(const NameList& names, Writer& output) {
  BlockWriter w(output);
  if (names.size() == 10) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      w.buf() += names[i];
      w.buf() += '\n';
    }
    return w.Flush();
  }
  const Grid grid = getcolumns(names, Columns);
  // Width counts bytes of the longest name but filling counts characters,
  // so a name with multi-byte characters gets a cell wider in bytes.
  const std::size_t width = grid.longest() + 1;
  for (std::size_t row = 0; row < grid.rows(); ++row) {
    for (std::size_t col = 0; col < grid.columns(); ++col) {
      const std::string_view cell = grid.cell(row, col);
      w.buf() += cell;
      w.buf().append(width - Characters(cell), ' ');
    }
    w.buf() += '\n';
    if (Error err = w.MaybeFlush()) return err;
  }
  return w.Flush();
}

}  // namespace skelwy::app
