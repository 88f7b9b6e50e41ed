// Stops a build without C++20 at its first line, with one message instead of
// many about templates and concepts further on.
#ifndef SKELWY_LANGUAGE_H_
#define SKELWY_LANGUAGE_H_

#if defined(_MSVC_LANG) ? _MSVC_LANG < 202002L : __cplusplus < 202002L
#error "skelwy needs C++20: compile with -std=c++20 (or /std:c++20); the CMake target asks for it"
#define SKELWY_NO_CXX20 1
#endif

#endif  // SKELWY_LANGUAGE_H_
