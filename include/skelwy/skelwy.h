// The skelwy name-generator engine: compile a pattern, draw names from it.
#ifndef SKELWY_SKELWY_H_
#define SKELWY_SKELWY_H_

#include "skelwy/compile.h"
#include "skelwy/error.h"
#include "skelwy/random.h"
#include "skelwy/stringer.h"

#endif  // SKELWY_SKELWY_H_
