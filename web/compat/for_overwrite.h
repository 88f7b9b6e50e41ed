// Debian's Emscripten (3.1.6) ships a libc++ without C++20's
// make_unique_for_overwrite, whose array form the engine uses. The browser
// build force-includes this header to supply it; a libc++ that has it
// defines the feature macro and this adds nothing.
#ifndef SKELWY_WEB_COMPAT_FOR_OVERWRITE_H_
#define SKELWY_WEB_COMPAT_FOR_OVERWRITE_H_

#ifdef __cplusplus
#include <cstddef>
#include <memory>
#include <type_traits>

#ifndef __cpp_lib_smart_ptr_for_overwrite
namespace std {

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}

}  // namespace std
#endif  // __cpp_lib_smart_ptr_for_overwrite
#endif  // __cplusplus

#endif  // SKELWY_WEB_COMPAT_FOR_OVERWRITE_H_
