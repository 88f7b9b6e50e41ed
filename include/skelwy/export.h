/// @file
/// Marks the declarations that a shared libskelwy exports.
// The library is built with hidden visibility. Only a shared build, and the
// programs that link it (its CMake target and pkg-config file define
// SKELWY_SHARED), give the API default visibility: built into someone's own
// shared object, the static library's symbols stay inside that object.
#ifndef SKELWY_EXPORT_H_
#define SKELWY_EXPORT_H_

#if defined(SKELWY_SHARED) && (defined(__GNUC__) || defined(__clang__))
#define SKELWY_API __attribute__((visibility("default")))
#else
#define SKELWY_API
#endif

#endif  // SKELWY_EXPORT_H_
