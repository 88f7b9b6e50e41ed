// The library's version.
#ifndef SKELWY_VERSION_H_
#define SKELWY_VERSION_H_

#include <string_view>

#include "skelwy/export.h"
#include "skelwy/language.h"

namespace skelwy {

/// The version of the library that is linked in, such as "0.0.1".
[[nodiscard]] SKELWY_API std::string_view Version() noexcept;

}  // namespace skelwy

#endif  // SKELWY_VERSION_H_
