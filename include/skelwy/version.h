// The library's version.
#ifndef SKELWY_VERSION_H_
#define SKELWY_VERSION_H_

#include <string_view>

#include "skelwy/export.h"

namespace skelwy {

/// The version of the library that is linked in, such as "0.0.1".
SKELWY_API std::string_view Version() noexcept;

}  // namespace skelwy

#endif  // SKELWY_VERSION_H_
