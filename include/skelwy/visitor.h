// What a walk over a pattern's names is handed: the caller's callable,
// borrowed for the length of one call.
#ifndef SKELWY_VISITOR_H_
#define SKELWY_VISITOR_H_

#include <string_view>
#include <type_traits>

#include "skelwy/language.h"

namespace skelwy {

/// Refers to any callable that takes a std::string_view and returns R (a
/// lambda, a function, a std::function), without copying it: the callable
/// must outlive the call it is handed to, which a temporary lambda in the
/// argument list does. R is bool for a visitor that may stop the walk (it
/// returns false to stop), void for one that sees every name.
///
/// Written here rather than taken from `<functional>`, which would more than
/// double what including the library's headers costs.
template <typename R>
class Visitor {
 public:
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Visitor> &&
           std::is_invocable_r_v<R, F&, std::string_view>) Visitor(F&& f)
  noexcept {  // NOLINT: implicit, as std::function's
    using T = std::remove_reference_t<F>;
    if constexpr (std::is_function_v<T>) {
      target_.function = reinterpret_cast<void (*)()>(&f);
      call_ = [](Target t, std::string_view s) -> R {
        return static_cast<R>(reinterpret_cast<T*>(t.function)(s));
      };
    } else {
      target_.object = const_cast<void*>(static_cast<const void*>(__builtin_addressof(f)));
      call_ = [](Target t, std::string_view s) -> R {
        return static_cast<R>((*static_cast<T*>(t.object))(s));
      };
    }
  }

  R operator()(std::string_view text) const { return call_(target_, text); }

 private:
  union Target {
    void* object;
    void (*function)();
  };
  Target target_;
  R (*call_)(Target, std::string_view);
};

}  // namespace skelwy

#endif  // SKELWY_VISITOR_H_
