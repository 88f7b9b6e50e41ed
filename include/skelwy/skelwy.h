// The skelwy name-generator engine: compile a pattern, draw names from it.
#ifndef SKELWY_SKELWY_H_
#define SKELWY_SKELWY_H_

#include "skelwy/language.h"

// Without C++20 the one message above is all: the rest would only add
// errors about what C++20 has.
#ifndef SKELWY_NO_CXX20
#include "skelwy/dictionary.h"
#include "skelwy/error.h"
#include "skelwy/index_function.h"
#include "skelwy/learn.h"
#include "skelwy/options.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"
#include "skelwy/syntax.h"
#include "skelwy/templates.h"
#include "skelwy/version.h"
#include "skelwy/visitor.h"
#endif

#endif  // SKELWY_SKELWY_H_
