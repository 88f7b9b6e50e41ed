// The skelwy name-generator engine: compile a pattern, draw names from it.
#ifndef SKELWY_SKELWY_H_
#define SKELWY_SKELWY_H_

#include "skelwy/dictionary.h"
#include "skelwy/error.h"
#include "skelwy/options.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"
#include "skelwy/templates.h"
#include "skelwy/version.h"

#endif  // SKELWY_SKELWY_H_
