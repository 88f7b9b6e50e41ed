// Debian's Emscripten (3.1.6) ships a libc++ without C++20's
// make_unique_for_overwrite and make_shared_for_overwrite, which the engine
// uses. The browser build force-includes this header to supply them; a
// libc++ that has them defines the feature macro and this adds nothing.
#ifndef SKELWY_WEB_COMPAT_FOR_OVERWRITE_H_
#define SKELWY_WEB_COMPAT_FOR_OVERWRITE_H_

#ifdef __cplusplus
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#ifndef __cpp_lib_smart_ptr_for_overwrite
namespace std {

template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() { return unique_ptr<T>(new T); }

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}

namespace skelwy_compat {
// Default-initializes what allocate_shared builds without arguments, as
// make_shared_for_overwrite does; one allocation for object and count.
template <class U>
struct DefaultInit : allocator<U> {
  template <class V>
  struct rebind {
    using other = DefaultInit<V>;
  };
  DefaultInit() = default;
  template <class V>
  DefaultInit(const DefaultInit<V>&) noexcept {}
  template <class V, class... Args>
  void construct(V* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(p)) V;
    } else {
      ::new (static_cast<void*>(p)) V(std::forward<Args>(args)...);
    }
  }
};
}  // namespace skelwy_compat

template <class T>
requires(!is_array_v<T>) shared_ptr<T> make_shared_for_overwrite() {
  return allocate_shared<T>(skelwy_compat::DefaultInit<T>());
}

template <class T>
requires is_unbounded_array_v<T> shared_ptr<T> make_shared_for_overwrite(size_t n) {
  return shared_ptr<T>(new remove_extent_t<T>[n]);
}

}  // namespace std
#endif  // __cpp_lib_smart_ptr_for_overwrite
#endif  // __cplusplus

#endif  // SKELWY_WEB_COMPAT_FOR_OVERWRITE_H_
