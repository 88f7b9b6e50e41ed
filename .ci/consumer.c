/* What CI builds in C against an installed or unpacked skelwy: one pattern
   drawn, one error's text, the version, on one line, as consumer.cc does. */
#include <stdio.h>

#include "skelwy/skelwy_c.h"

int main(void) {
  skelwy_error error;
  skelwy_random* random = skelwy_random_new(1);
  skelwy_pattern* ok = skelwy_compile("!(foo)", SKELWY_NUL_TERMINATED, NULL, &error);
  skelwy_names* names = skelwy_draw(ok, random, 1, &error);
  int status = names == NULL ? 1 : 0;
  if (skelwy_compile("a|b", SKELWY_NUL_TERMINATED, NULL, &error) != NULL ||
      error.code != SKELWY_ERROR_INVALID_SPLIT) {
    status = 1;
  }
  if (status == 0) printf("%s %s %s\n", skelwy_names_at(names, 0, NULL), error.message, skelwy_version());
  skelwy_names_free(names);
  skelwy_pattern_free(ok);
  skelwy_random_free(random);
  return status;
}
