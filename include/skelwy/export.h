/// @file
/// Marks the declarations that a shared libskelwy exports.
// The library is built with hidden visibility, and only the shared library's
// own build defines SKELWY_SHARED: built into someone's shared object, the
// static library's symbols stay inside that object. Programs need no mark
// on what they import, and a program's own hidden-visibility module keeps
// the header's inline members to itself.
#ifndef SKELWY_EXPORT_H_
#define SKELWY_EXPORT_H_

#if defined(SKELWY_SHARED) && (defined(__GNUC__) || defined(__clang__))
#define SKELWY_API __attribute__((visibility("default")))
#else
#define SKELWY_API
#endif

#endif  // SKELWY_EXPORT_H_
