// Whether the tests run under AddressSanitizer, which gcc and clang tell
// in different ways: SKELWY_ASAN is defined when they do.
#ifndef SKELWY_TESTING_SANITIZERS_H_
#define SKELWY_TESTING_SANITIZERS_H_

#if defined(__SANITIZE_ADDRESS__)
#define SKELWY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKELWY_ASAN 1
#endif
#endif

#endif  // SKELWY_TESTING_SANITIZERS_H_
