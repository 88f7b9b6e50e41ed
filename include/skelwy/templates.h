// The built-in templates: named patterns such as "MiddleEarth".
#ifndef SKELWY_TEMPLATES_H_
#define SKELWY_TEMPLATES_H_

#include <span>
#include <string_view>

#include "skelwy/export.h"
#include "skelwy/language.h"

namespace skelwy {

struct Template {
  std::string_view name;     // "MiddleEarth"
  std::string_view pattern;  // its pattern, to compile like any other
};

/// The built-in templates, in byte order of their names.
[[nodiscard]] SKELWY_API std::span<const Template> Templates() noexcept;

/// The template named exactly `name` (case and blanks count), or nullptr.
[[nodiscard]] SKELWY_API const Template* FindTemplate(std::string_view name) noexcept;

}  // namespace skelwy

#endif  // SKELWY_TEMPLATES_H_
