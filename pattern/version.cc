/*
 * Hands out SKELWY_VERSION as a string view.
 */
#include "skelwy/version.h"

namespace skelwy {

std::string_view Version() noexcept { return SKELWY_VERSION; }

}  // namespace skelwy
