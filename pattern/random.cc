#include "skelwy/random.h"

namespace skelwy {

namespace internal {
constinit RandomSource default_source;
}  // namespace internal

RandFunc DefaultRandIntN() { return internal::DefaultIntN{}; }

}  // namespace skelwy
