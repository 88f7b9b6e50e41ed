// Printing a batch: the eight-column grid.
#ifndef SKELWY_APP_PRINTER_H_
#define SKELWY_APP_PRINTER_H_

#include <cstddef>
#include <string_view>

#include "app/error.h"
#include "app/generate.h"
#include "app/util.h"

namespace skelwy::app {

inline constexpr std::size_t Columns = 8;

/// The names dealt into rows of `columns` cells, the last row filled up with
/// empty cells. A view: cells are looked up, not copied.
class Grid {
 public:
  Grid(const NameList& names, std::size_t columns, std::size_t rows, std::size_t longest)
      : names_(&names), columns_(columns), rows_(rows), longest_(longest) {}

  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return columns_; }
  /// The greatest name length in bytes.
  std::size_t longest() const { return longest_; }
  std::string_view cell(std::size_t row, std::size_t column) const {
    const std::size_t k = row * columns_ + column;
    return k < names_->size() ? (*names_)[k] : std::string_view();
  }

 private:
  const NameList* names_;
  std::size_t columns_;
  std::size_t rows_;
  std::size_t longest_;
};

Grid getcolumns(const NameList& names, std::size_t columns);

/// Writes the names: one per line when there are exactly ten, else the grid
/// with cells one character wider than the longest name.
Error PrintColumns(const NameList& names, Writer& output);

/// Writes the template names, one per line, in ascending byte order.
Error ListTemplates(Writer& output);

}  // namespace skelwy::app

#endif  // SKELWY_APP_PRINTER_H_
