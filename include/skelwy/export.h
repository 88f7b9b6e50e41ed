// Marks the declarations that a shared libskelwy exports; the library is
// built with hidden visibility, so everything else stays inside it.
#ifndef SKELWY_EXPORT_H_
#define SKELWY_EXPORT_H_

#if defined(__GNUC__) || defined(__clang__)
#define SKELWY_API __attribute__((visibility("default")))
#else
#define SKELWY_API
#endif

#endif  // SKELWY_EXPORT_H_
