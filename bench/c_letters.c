/* Letters set one by one through the C API, then one pattern compiled with
   them: the time a letter, which stays flat as the letters grow in number
   since they are compiled together at the compile. skelwy_c_letters [N...] */
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "skelwy/skelwy_c.h"

static double Seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  static const long kDefault[] = {1000, 4000, 16000};
  static const char* const texts[] = {"ka", "ri", "mon", "zel"};
  const int runs = argc > 1 ? argc - 1 : (int)(sizeof kDefault / sizeof kDefault[0]);
  int r;
  for (r = 0; r < runs; ++r) {
    const long n = argc > 1 ? atol(argv[r + 1]) : kDefault[r];
    skelwy_error error;
    skelwy_options* options = skelwy_options_new();
    skelwy_pattern* pattern;
    double start, set, compiled;
    long i;
    if (options == NULL || n <= 0) return 1;
    start = Seconds();
    /* From U+4E00 on: letters no pattern of the built-in ones uses. */
    for (i = 0; i < n; ++i) {
      if (skelwy_options_set_letter(options, 0x4E00u + (uint32_t)i, texts, 4, &error) != 0) {
        fprintf(stderr, "%s\n", error.message);
        return 1;
      }
    }
    set = Seconds();
    pattern = skelwy_compile("\xE4\xB8\x80\xE4\xB8\x81", SKELWY_NUL_TERMINATED, options, &error);
    compiled = Seconds();
    if (pattern == NULL) {
      fprintf(stderr, "%s\n", error.message);
      return 1;
    }
    printf("%6ld letters: %8.3f ms set, %8.3f ms compiled, %6.3f us a letter in all\n", n,
           (set - start) * 1e3, (compiled - set) * 1e3, (compiled - start) * 1e6 / (double)n);
    skelwy_pattern_free(pattern);
    skelwy_options_free(options);
  }
  return 0;
}
