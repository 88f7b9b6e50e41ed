/* The C interface as a C program uses it: the golden names of every
   binding, errors with the command line's messages, counts, NULLs, the
   generator's saved state, and eight threads drawing from one pattern.
   Usage: skelwy_c_test testing/golden/names.tsv */
#define _POSIX_C_SOURCE 200809L

#include "skelwy/skelwy_c.h"

#include <inttypes.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs the C interface through a fixed list of checks, one function a topic, each of which makes
   its own handles, compares results with expected ones and frees what it made. A failed check is
   printed and added to this counter, and the run goes on; main turns the total into the exit
   status. Expected values come from the golden file, from tables beside the loops that use them,
   or from a second generator with the same seed. The thread checks run last and report through
   their own structs, which are read after the threads are joined. */
static int failures = 0;

/* Evaluates `cond` exactly once, so calls with side effects, such as taking the next random word,
   may stand in it. The message arguments are evaluated after a failure, not otherwise. It does not
   leave the function: code that cannot go on after a failure needs its own test and `return` or
   `continue`. The do-while makes it one statement, so it can follow an `if` or a `for` without
   braces. */
#define CHECK(cond, ...)                                                 \
  do {                                                                   \
    if (!(cond)) {                                                       \
      ++failures;                                                        \
      fprintf(stderr, "%s:%d: failed: %s: ", __FILE__, __LINE__, #cond); \
      fprintf(stderr, __VA_ARGS__);                                      \
      fputc('\n', stderr);                                               \
    }                                                                    \
  } while (0)

/* ---- The golden file ------------------------------------------------------------------- */

enum { kMaxFields = 256, kMaxLetters = 64 };

/* Splits `line` on tabs, in place. */
static size_t Split(char* line, char** fields) {
  /* Empty fields are kept: "a\t\tb" gives "a", "" and "b", where strtok would join the two tabs.
     An empty name in a row therefore still holds its column. */
  size_t n = 0;
  fields[n++] = line;
  for (char* c = line; *c != '\0'; ++c) {
    /* `fields` needs room for kMaxFields pointers. Once that many are filled, further tabs stay as
       text in the last field. */
    if (*c == '\t' && n < kMaxFields) {
      *c = '\0';
      fields[n++] = c + 1;
    }
  }
  /* At least 1, since a line without a tab is one field. */
  return n;
}

/* The code point of a UTF-8 text holding one (the golden file's letters). */
static uint32_t CodePoint(const char* text) {
  /* Unsigned, because a plain char may be signed, and bytes from 0x80 up would then be negative
     and pass the first comparison as ASCII. */
  const unsigned char* s = (const unsigned char*)text;
  /* The first byte tells the length of the sequence; the bytes after it are taken as they come,
     without a check. */
  if (s[0] < 0x80) return s[0];
  if (s[0] < 0xE0) return (uint32_t)(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
  /* Three bytes, as for E4 B8 AD: 0x4 << 12 is 0x4000, 0x38 << 6 is 0xE00 and the last six bits
     are 0x2D, together U+4E2D. */
  if (s[0] < 0xF0)
    return (uint32_t)(s[0] & 0x0F) << 12 | (uint32_t)(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
  return (uint32_t)(s[0] & 0x07) << 18 | (uint32_t)(s[1] & 0x3F) << 12 |
         (uint32_t)(s[2] & 0x3F) << 6 | (s[3] & 0x3F);
}

/* Reads the whole file into one block with a NUL after it, which the caller frees. The result is
   NULL when the file cannot be opened, when there is no memory, or when fewer bytes than its size
   can be read. */
static char* ReadFile(const char* path) {
  /* Binary mode, so that the size ftell reports is the number of bytes fread delivers and no line
     end is translated. */
  FILE* f = fopen(path, "rb");
  char* text;
  long size;
  if (f == NULL) return NULL;
  fseek(f, 0, SEEK_END);
  size = ftell(f);
  fseek(f, 0, SEEK_SET);
  /* One byte more than the file, for the NUL that makes the text a string strtok_r can walk. */
  text = malloc((size_t)size + 1);
  if (text != NULL && fread(text, 1, (size_t)size, f) != (size_t)size) {
    free(text);
    text = NULL;
  }
  if (text != NULL) text[size] = '\0';
  fclose(f);
  return text;
}

/* One "letter" line of the golden file, kept for the dictionary rows that come after it. */
struct Letter {
  uint32_t letter;
  /* These point into the text of the golden file, not to copies, so they last until CheckGolden
     frees that text. */
  const char* texts[kMaxFields];
  size_t count;
};

/* Whether `names` holds exactly the five `want`. */
static int SameNames(const skelwy_names* names, char* const* want, size_t first, size_t n) {
  size_t i;
  /* NULL has size 0, so a draw that failed is simply unequal here and needs no test by the caller,
     as long as `n` is not 0. */
  if (skelwy_names_size(names) != n) return 0;
  for (i = 0; i < n; ++i) {
    size_t length = 0;
    const char* name = skelwy_names_at(names, i, &length);
    /* strcmp stops at the first NUL, so the reported length is compared too: it would differ for a
       name with a NUL inside it or a wrong length. */
    if (name == NULL || strcmp(name, want[first + i]) != 0 || length != strlen(want[first + i]))
      return 0;
  }
  return 1;
}

/* Every row: the five names from one generator, drawn as one batch of five
   and as batches of two and three; the generator's next word after them; a
   template's row again through its name. The file heads each template's
   rows with "# " and its name, a word alone, so the templates it pins are
   counted there rather than written into this test. */
static void CheckGolden(const char* path) {
  char* text = ReadFile(path);
  /* Filled in file order as the lines are read. A dictionary row gets the letters read so far, so
     the letter lines have to stand before the rows that use them. */
  struct Letter letters[kMaxLetters];
  size_t n_letters = 0, rows = 0, template_rows = 0, dictionary_rows = 0, headings = 0;
  char* line;
  char* save = NULL;
  CHECK(text != NULL, "cannot read %s", path);
  if (text == NULL) return;
  /* strtok_r writes NULs into `text` and keeps its place in `save`. Split then cuts the line it
     returned, which is behind that place, so the two do not disturb each other. */
  for (line = strtok_r(text, "\n", &save); line != NULL; line = strtok_r(NULL, "\n", &save)) {
    char* f[kMaxFields];
    size_t n, i;
    skelwy_options* options;
    skelwy_pattern* pattern;
    skelwy_random *one, *split;
    skelwy_names *all, *first, *rest;
    skelwy_error error;
    uint64_t seed, next;
    /* Looked at before the comment lines are skipped, since a heading is one of them. "# Name"
       counts; a comment of several words has a space after the first and does not. */
    if (strncmp(line, "# ", 2) == 0 && strpbrk(line + 2, " \t") == NULL) ++headings;
    if (line[0] == '#' || line[0] == '\0') continue;
    n = Split(line, f);
    /* A letter line holds "letter", the letter itself and then its texts, so the texts start at
       field 2 and number n - 2. */
    if (strcmp(f[0], "letter") == 0) {
      CHECK(n_letters < kMaxLetters, "too many letters");
      /* CHECK has only recorded the failure; without this the next lines would write past the end
         of `letters`. */
      if (n_letters == kMaxLetters) continue;
      letters[n_letters].letter = CodePoint(f[1]);
      letters[n_letters].count = n - 2;
      for (i = 2; i < n; ++i) letters[n_letters].texts[i - 2] = f[i];
      ++n_letters;
      continue;
    }
    /* The nine fields are the flags, the seed in decimal, the pattern, the generator's next word
       in hexadecimal and the five names, which are fields 4 to 8. */
    CHECK(n == 9, "a row of %zu fields", n);
    if (n != 9) continue;
    ++rows;
    options = skelwy_options_new();
    /* The flags are searched, not compared, so one row can ask for both "collapse" and
       "dictionary". */
    skelwy_options_set_collapse(options, strstr(f[0], "collapse") != NULL);
    if (strstr(f[0], "dictionary") != NULL) {
      ++dictionary_rows;
      /* Clearing comes first: set_letter on untouched options starts from the built-in letters,
         and those would remain beside the file's own. */
      CHECK(skelwy_options_clear_letters(options) == 0, "clearing the letters");
      for (i = 0; i < n_letters; ++i) {
        /* Setting a letter checks it and puts it aside; the letters are compiled together by the
           skelwy_compile below. */
        CHECK(skelwy_options_set_letter(options, letters[i].letter, letters[i].texts,
                                        letters[i].count, &error) == 0,
              "letter U+%04" PRIX32 ": %s", letters[i].letter, error.message);
      }
    }
    pattern = skelwy_compile(f[2], SKELWY_NUL_TERMINATED, options, &error);
    /* Can go before the pattern is used: compiling worked on its own copy of the options. */
    skelwy_options_free(options);
    CHECK(pattern != NULL, "%s: %s", f[2], error.message);
    if (pattern == NULL) continue;
    seed = strtoull(f[1], NULL, 10);
    next = strtoull(f[3], NULL, 16);
    /* Two generators with one seed: `one` draws the five names at once, `split` draws them as two
       and three. */
    one = skelwy_random_new(seed);
    split = skelwy_random_new(seed);
    all = skelwy_draw(pattern, one, 5, &error);
    CHECK(all != NULL && error.code == 0 && SameNames(all, f, 4, 5), "%s seed %s: %s", f[2], f[1],
          skelwy_names_at(all, 0, NULL));
    /* A successful draw writes the advanced generator back, so the batch of three goes on where
       the batch of two ended and should give the names in fields 6 to 8. The NULL also covers
       drawing without a place for the error. */
    first = skelwy_draw(pattern, split, 2, NULL);
    rest = skelwy_draw(pattern, split, 3, NULL);
    CHECK(SameNames(first, f, 4, 2) && SameNames(rest, f, 6, 3), "%s seed %s in two batches", f[2],
          f[1]);
    /* Equal names do not prove that equally many random words were used; the word that follows
       does, for both ways of drawing. */
    CHECK(skelwy_random_next(one) == next && skelwy_random_next(split) == next,
          "%s seed %s: the next word", f[2], f[1]);
    for (i = 4; i < 9; ++i) {
      /* A work limit of 0 stands for the library's default. Anything but 1 fails, so "unknown" (2)
         counts as a failure as well. */
      CHECK(skelwy_can_make(pattern, f[i], SKELWY_NUL_TERMINATED, 0) == 1, "%s cannot make '%s'",
            f[2], f[i]);
    }
    for (i = 0; i < skelwy_template_count(); ++i) {
      /* Here the flags must be "collapse" and nothing else, since a template compiled by name
         takes no options and so cannot have the file's letters. */
      if (strcmp(f[0], "collapse") == 0 && strcmp(f[2], skelwy_template_pattern(i)) == 0) {
        skelwy_pattern* named = skelwy_compile_template(skelwy_template_name(i), &error);
        skelwy_names* drawn;
        /* `one` has moved past the five names and the word after them, so it is seeded again
           before the template draws the same row. */
        skelwy_random_seed(one, seed);
        drawn = skelwy_draw(named, one, 5, &error);
        CHECK(SameNames(drawn, f, 4, 5), "template %s seed %s", skelwy_template_name(i), f[1]);
        skelwy_names_free(drawn);
        skelwy_pattern_free(named);
        ++template_rows;
      }
    }
    skelwy_names_free(all);
    skelwy_names_free(first);
    skelwy_names_free(rest);
    skelwy_random_free(one);
    skelwy_random_free(split);
    skelwy_pattern_free(pattern);
  }
  /* Every template the library has and no other, three seeds each, and the
     edge patterns. */
  CHECK(headings == skelwy_template_count(), "%zu templates in the file, %zu in the library",
        headings, skelwy_template_count());
  /* With three seeds a template, the matches must be exactly three times the templates. The total
     must be greater, because the rows of the edge patterns come on top. */
  CHECK(rows > 3 * skelwy_template_count() && template_rows == 3 * skelwy_template_count(),
        "%zu rows, %zu of templates", rows, template_rows);
  /* Guards against a golden file without letters, with which the dictionary checks would pass by
     never running. */
  CHECK(n_letters > 0 && dictionary_rows > 0, "%zu letters, %zu rows with them", n_letters,
        dictionary_rows);
  /* Last, since the lines, their fields and the texts in `letters` all point into it. */
  free(text);
}

/* ---- Errors ---------------------------------------------------------------------------- */

static void CheckCompileErrors(void) {
  /* Each pattern is compiled without options. SKELWY_OK marks a pattern that must compile, and
     then the error must come back with an empty message. NULL with length 0 is an empty pattern,
     while NULL with length 3 is a bad argument. */
  static const struct {
    const char* pattern;
    size_t length;
    int code;
    const char* message;
  } cases[] = {
      {"", SKELWY_NUL_TERMINATED, SKELWY_ERROR_EMPTY_STACK, "empty stack"},
      {"  \t ", SKELWY_NUL_TERMINATED, SKELWY_ERROR_EMPTY_STACK, "empty stack"},
      {NULL, 0, SKELWY_ERROR_EMPTY_STACK, "empty stack"},
      {"a)", SKELWY_NUL_TERMINATED, SKELWY_ERROR_EMPTY_STACK, "pos: 1 error: empty stack"},
      {"a|b", SKELWY_NUL_TERMINATED, SKELWY_ERROR_INVALID_SPLIT, "pos: 1 error: invalid split"},
      {" x|", SKELWY_NUL_TERMINATED, SKELWY_ERROR_INVALID_SPLIT, "pos: 1 error: invalid split"},
      {"(ab", SKELWY_NUL_TERMINATED, SKELWY_ERROR_UNBALANCED_GROUP, "unbalanced group"},
      {"(a>", SKELWY_NUL_TERMINATED, SKELWY_ERROR_UNBALANCED_GROUP,
       "pos: 2 error: unbalanced group"},
      /* The length counts, not a NUL: "a|b" cut to "a". */
      {"a|b", 1, SKELWY_OK, ""},
      {"(a)|b", 4, SKELWY_ERROR_INVALID_SPLIT, "pos: 3 error: invalid split"},
      {NULL, 3, SKELWY_ERROR_INVALID_ARGUMENT, "invalid argument: pattern is NULL"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    skelwy_error error;
    skelwy_pattern* p;
    /* Filled with junk so that the result of an earlier case cannot be left over and pass for this
       one: success has to write the code and the message too. */
    memset(&error, 'x', sizeof error);
    p = skelwy_compile(cases[i].pattern, cases[i].length, NULL, &error);
    CHECK((p == NULL) == (cases[i].code != SKELWY_OK), "case %zu", i);
    CHECK(error.code == cases[i].code && strcmp(error.message, cases[i].message) == 0,
          "case %zu: %d %s", i, error.code, error.message);
    skelwy_pattern_free(p);
    /* Without a place for the error, the same answer. */
    p = skelwy_compile(cases[i].pattern, cases[i].length, NULL, NULL);
    CHECK((p == NULL) == (cases[i].code != SKELWY_OK), "case %zu without an error", i);
    skelwy_pattern_free(p);
  }
  /* A NUL inside a pattern of a given length is a character like any
     other: the names hold it, and their length counts past it. */
  {
    skelwy_error error;
    /* The nine bytes are the whole text, parentheses and both NULs included, without the NUL that
       ends the literal. Given as NUL-terminated it would be cut to "(a". */
    skelwy_pattern* p = skelwy_compile("(a\0b|c\0d)", 9, NULL, &error);
    skelwy_random* random = skelwy_random_new(1);
    skelwy_names* names = skelwy_draw(p, random, 8, &error);
    size_t i;
    for (i = 0; i < skelwy_names_size(names); ++i) {
      size_t length = 0;
      const char* name = skelwy_names_at(names, i, &length);
      /* name[1] is the NUL that belongs to the name and name[3] the one that follows every name in
         the list. The bytes are compared with memcmp, since strcmp would stop after the first
         letter. */
      CHECK(length == 3 && name[1] == '\0' && name[3] == '\0' &&
                (memcmp(name, "a\0b", 3) == 0 || memcmp(name, "c\0d", 3) == 0),
            "name %zu of a pattern with NULs: length %zu", i, length);
    }
    /* Also makes sure that the loop above had names to look at: a failed draw has size 0 and would
       skip it. */
    CHECK(skelwy_names_size(names) == 8, "%s", error.message);
    skelwy_names_free(names);
    skelwy_random_free(random);
    skelwy_pattern_free(p);
  }
}

static void CheckTemplates(void) {
  size_t i;
  skelwy_error error;
  CHECK(skelwy_template_count() > 0, "no templates");
  for (i = 0; i < skelwy_template_count(); ++i) {
    skelwy_pattern* p = skelwy_compile_template(skelwy_template_name(i), &error);
    CHECK(p != NULL && error.code == 0, "%s", skelwy_template_name(i));
    /* Strictly ascending in byte order, which rules out two templates of one name as well. */
    CHECK(i == 0 || strcmp(skelwy_template_name(i - 1), skelwy_template_name(i)) < 0,
          "templates out of order at %s", skelwy_template_name(i));
    skelwy_pattern_free(p);
  }
  /* `i` was left at the number of templates by the loop, the first index past the end. */
  CHECK(skelwy_template_name(i) == NULL && skelwy_template_pattern(i) == NULL, "past the end");
  {
    /* A known name with another case, a space before or after it, or one letter more is no match,
       and neither is the empty name. */
    static const char* const unknown[] = {"funny", " Funny", "Funny ", "", "MiddleEarthX"};
    for (i = 0; i < sizeof unknown / sizeof unknown[0]; ++i) {
      CHECK(skelwy_compile_template(unknown[i], &error) == NULL &&
                error.code == SKELWY_ERROR_UNKNOWN_TEMPLATE &&
                strcmp(error.message, "unknown template") == 0,
            "'%s': %s", unknown[i], error.message);
    }
  }
}

/* A pattern that cases its text at each of `depth` levels: costly to draw.
   After `first`; room for one more byte. */
static char* Nested(const char* first, int depth) {
  /* Four bytes a level: the parenthesis, the "!" and the two bytes of a UTF-8 ß. sizeof counts the
     NUL as well and is 5. */
  static const char open[] = "(!\xC3\x9F";
  /* Four bytes to open and one to close each level, then the NUL and the spare byte. For "(a|b)"
     and 200 levels that is 5 + 2 + 200 * 5 = 1007 bytes, of which 1006 are used. */
  char* p = malloc(strlen(first) + 2 + (size_t)depth * (sizeof open - 1 + 1));
  char* at = p;
  int i;
  memcpy(at, first, strlen(first));
  at += strlen(first);
  /* sprintf returns the bytes written without the NUL, so each level starts on the NUL of the one
     before and overwrites it. */
  for (i = 0; i < depth; ++i) at += sprintf(at, "%s", open);
  for (i = 0; i < depth; ++i) *at++ = ')';
  *at = '\0';
  /* The caller frees it. */
  return p;
}

/* A draw past the work limit fails the whole call, with the generator as it
   was; an empty name that is no such draw does not. */
static void CheckWorkLimit(void) {
  char* costly = Nested("(a|b)", 200);
  skelwy_options* options = skelwy_options_new();
  skelwy_error error;
  skelwy_random* random = skelwy_random_new(5);
  skelwy_random* unlimited_random = skelwy_random_new(5);
  skelwy_pattern *limited, *unlimited, *empties;
  skelwy_names* names;
  char before[SKELWY_RANDOM_STATE_SIZE], after[SKELWY_RANDOM_STATE_SIZE];

  CHECK(skelwy_options_get_draw_work_limit(options) == SKELWY_DEFAULT_DRAW_WORK_LIMIT &&
            skelwy_options_get_draw_work_limit(NULL) == SKELWY_DEFAULT_DRAW_WORK_LIMIT,
        "new options and NULL: the default limit");
  /* The limit is taken into a pattern when it is compiled. `limited` keeps 1000 although the
     options say 0 by the time it draws. */
  skelwy_options_set_draw_work_limit(options, 1000);
  CHECK(skelwy_options_get_draw_work_limit(options) == 1000, "the limit set");
  limited = skelwy_compile(costly, SKELWY_NUL_TERMINATED, options, &error);
  /* 0 lifts the limit, as the draws from `unlimited` further down show. */
  skelwy_options_set_draw_work_limit(options, 0);
  unlimited = skelwy_compile(costly, SKELWY_NUL_TERMINATED, options, &error);
  CHECK(limited != NULL && unlimited != NULL, "%s", error.message);

  /* Saved states are compared instead of next words, because taking a word would itself move the
     generator. */
  skelwy_random_save_state(random, before);
  /* The draw works on a copy of the generator and writes it back on success, so a failure part of
     the way through the batch leaves no trace in `random`. */
  CHECK(skelwy_draw(limited, random, 3, &error) == NULL && error.code == SKELWY_ERROR_WORK_LIMIT &&
            strcmp(error.message, "work limit") == 0,
        "draw: %d %s", error.code, error.message);
  skelwy_random_save_state(random, after);
  CHECK(strcmp(before, after) == 0, "the failed draw moved the generator");
  CHECK(skelwy_distinct_names(limited, random, 3, &error) == NULL &&
            error.code == SKELWY_ERROR_WORK_LIMIT,
        "distinct: %d %s", error.code, error.message);
  skelwy_random_save_state(random, after);
  CHECK(strcmp(before, after) == 0, "the failed distinct names moved the generator");
  /* Without the limit the same draws give long names. */
  names = skelwy_draw(unlimited, unlimited_random, 3, &error);
  /* The ß of each of the 200 levels makes 400 bytes and the "a" or "b" one more, hence more than
     400. */
  CHECK(names != NULL && strlen(skelwy_names_at(names, 0, NULL)) > 400, "%s", error.message);
  skelwy_names_free(names);
  /* A count of 0 gives a list without names, not NULL: NULL is kept for failure. */
  names = skelwy_distinct_names(limited, random, 0, &error);
  CHECK(names != NULL && error.code == 0, "no draws cannot go past the limit");
  skelwy_names_free(names);

  /* A limited pattern whose names may be empty: empty names, no error. */
  skelwy_options_set_draw_work_limit(options, 1000);
  /* Can make four names: the empty one, "a", "b" and "ab". */
  empties = skelwy_compile("(|a)(|b)", SKELWY_NUL_TERMINATED, options, &error);
  names = skelwy_draw(empties, random, 64, &error);
  CHECK(names != NULL && error.code == 0, "%s", error.message);
  {
    size_t i, empty = 0;
    for (i = 0; i < skelwy_names_size(names); ++i) empty += skelwy_names_at(names, i, NULL)[0] == 0;
    /* Both kinds must turn up among the 64, or the pattern would not show that an empty name is
       told apart from a failed draw. */
    CHECK(empty > 0 && empty < 64, "%zu empty names of 64", empty);
  }
  skelwy_names_free(names);
  names = skelwy_distinct_names(empties, random, 1000, &error);
  CHECK(names != NULL && skelwy_names_size(names) == 4, "%s", error.message);
  skelwy_names_free(names);

  /* Real empty names among the draws past the limit: the call still fails. */
  {
    /* Inside a group the nested casing costs less a level: deeper, then. */
    char* sometimes = Nested("(|x|", 2000);
    skelwy_pattern* p;
    /* Uses the spare byte of Nested to close the group that `first` opened. The pattern then
       chooses between nothing, "x" and the costly part. */
    strcat(sometimes, ")");
    /* The options hold the limit of 1000 again, set for `empties` above. */
    p = skelwy_compile(sometimes, SKELWY_NUL_TERMINATED, options, &error);
    CHECK(p != NULL, "%s", error.message);
    /* With 64 draws some take the empty text or "x" and others the costly part; the names already
       drawn are given up and the call returns NULL. */
    CHECK(skelwy_draw(p, random, 64, &error) == NULL && error.code == SKELWY_ERROR_WORK_LIMIT,
          "some draws past the limit among empty names: %d", error.code);
    CHECK(skelwy_distinct_names(p, random, 64, &error) == NULL &&
              error.code == SKELWY_ERROR_WORK_LIMIT,
          "distinct names past the limit among empty names: %d", error.code);
    skelwy_pattern_free(p);
    free(sometimes);
  }
  /* Draws that make no choice take no random words, and fail alike. */
  {
    char* fixed = Nested("", 200);
    skelwy_pattern* p = skelwy_compile(fixed, SKELWY_NUL_TERMINATED, options, &error);
    CHECK(skelwy_draw(p, random, 2, &error) == NULL && error.code == SKELWY_ERROR_WORK_LIMIT,
          "a draw without choices past the limit: %d", error.code);
    CHECK(skelwy_distinct_names(p, random, 100, &error) == NULL &&
              error.code == SKELWY_ERROR_WORK_LIMIT,
          "distinct names without choices past the limit: %d", error.code);
    skelwy_pattern_free(p);
    free(fixed);
  }

  skelwy_pattern_free(empties);
  skelwy_pattern_free(limited);
  skelwy_pattern_free(unlimited);
  skelwy_random_free(random);
  skelwy_random_free(unlimited_random);
  skelwy_options_free(options);
  free(costly);
}

/* Asks for more names than memory can hold. The interface reports both a failed allocation and a
   size the containers refuse as "out of memory", so it does not matter here which of them happens. */
static void CheckOutOfMemory(void) {
  skelwy_pattern* p = skelwy_compile("s", SKELWY_NUL_TERMINATED, NULL, NULL);
  skelwy_random* random = skelwy_random_new(1);
  skelwy_random* same = skelwy_random_new(1);
  skelwy_error error;
  CHECK(skelwy_draw(p, random, SIZE_MAX, &error) == NULL &&
            error.code == SKELWY_ERROR_OUT_OF_MEMORY && strcmp(error.message, "out of memory") == 0,
        "%d %s", error.code, error.message);
  /* Both generators started from seed 1, so equal words mean that the failed draw left `random` at
     its start. */
  CHECK(skelwy_random_next(random) == skelwy_random_next(same), "the failed draw drew");
  skelwy_random_free(random);
  skelwy_random_free(same);
  skelwy_pattern_free(p);
}

/* ---- Counting and distinct names ------------------------------------------------------- */

static void CheckCounts(void) {
  /* `bound` is what skelwy_count_names returns: 0 for an exact count, 1 for more than `count`, 2
     for at least `count`. A max_work of 0 takes the default. With four names, a maximum of 3 gives
     "more than 3" and a maximum of 4 is still exact. */
  static const struct {
    const char* pattern;
    uint64_t max_names, max_work;
    int bound;
    uint64_t count;
  } names[] = {
      {"(a|b)(c|d)", UINT64_MAX, 0, 0, 4},
      {"(a|b)(c|d)", 3, 0, 1, 3},
      {"(a|b)(c|d)", 4, 0, 0, 4},
      {"(a|ab)(|b)", UINT64_MAX, 0, 0, 3}, /* a, ab, abb: "ab" twice */
      {"(abc)", UINT64_MAX, 0, 0, 1},
      {"ssss", UINT64_MAX, 1 << 16, 2, 0}, /* count: at least some */
  };
  /* Ways count choices, not different names: "(a|ab)(|b)" has four ways but three names. 33 groups
     of four choices make 4^33 = 2^66 ways, which do not fit in 64 bits. */
  static const struct {
    const char* pattern;
    uint64_t cap;
    int bound;
    uint64_t count;
  } ways[] = {
      {"(a|b)(c|d)", UINT64_MAX, 0, 4},
      {"(a|b)(c|d)", 3, 1, 3},
      {"(a|ab)(|b)", 100, 0, 4},
      {"(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)"
       "(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)"
       "(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)(a|b|c|d)"
       "(a|b|c|d)(a|b|c|d)(a|b|c|d)",
       UINT64_MAX, 1, UINT64_MAX - 1}, /* 4^33 ways: more than any cap */
  };
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
    skelwy_pattern* p = skelwy_compile(names[i].pattern, SKELWY_NUL_TERMINATED, NULL, NULL);
    /* A value no row expects, so a count that was never written is noticed. */
    uint64_t count = 12345;
    const int bound = skelwy_count_names(p, names[i].max_names, names[i].max_work, &count);
    CHECK(bound == names[i].bound, "%s: bound %d", names[i].pattern, bound);
    /* With a bound of 2 the number depends on how far the work went, so the table's 0 is not
       compared: it must be above zero and no longer the 12345 put there. */
    CHECK(names[i].bound == 2 ? count > 0 && count < 12345 : count == names[i].count,
          "%s: %" PRIu64, names[i].pattern, count);
    skelwy_pattern_free(p);
  }
  for (i = 0; i < sizeof ways / sizeof ways[0]; ++i) {
    skelwy_pattern* p = skelwy_compile(ways[i].pattern, SKELWY_NUL_TERMINATED, NULL, NULL);
    uint64_t count = 0;
    const int bound = skelwy_count_ways(p, ways[i].cap, &count);
    CHECK(bound == ways[i].bound && count == ways[i].count, "%s: %d %" PRIu64, ways[i].pattern,
          bound, count);
    skelwy_pattern_free(p);
  }
}

/* Whether a pattern can make a name: by its bytes, the length honoured, the
   empty name one like any other, and "unknown" when the work runs out. */
static void CheckCanMake(void) {
  /* `answer` is 1 for yes and 0 for no. In "abX" the length 2 cuts the name to "ab". NULL with
     length 0 is the empty name, which "(a|)" can make and "(ab|cd)(e|)" cannot. */
  static const struct {
    const char* pattern;
    const char* name;
    size_t length;
    int answer;
  } cases[] = {
      {"(ab|cd)(e|)", "ab", SKELWY_NUL_TERMINATED, 1},
      {"(ab|cd)(e|)", "cde", SKELWY_NUL_TERMINATED, 1},
      {"(ab|cd)(e|)", "ce", SKELWY_NUL_TERMINATED, 0},
      {"(ab|cd)(e|)", "abX", 2, 1}, /* its first two bytes */
      {"(ab|cd)(e|)", "Ab", SKELWY_NUL_TERMINATED, 0},
      {"(ab|cd)(e|)", NULL, 0, 0},
      {"(a|)", NULL, 0, 1},
      {"!(ab|cd)", "Cd", SKELWY_NUL_TERMINATED, 1},
      {"~(ab|cd)", "dc", SKELWY_NUL_TERMINATED, 1},
      {"(a\xC3\x9F|b)", "a\xC3\x9F", 3, 1}, /* aß */
  };
  size_t i;
  skelwy_pattern* p;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    int answer;
    p = skelwy_compile(cases[i].pattern, SKELWY_NUL_TERMINATED, NULL, NULL);
    answer = skelwy_can_make(p, cases[i].name, cases[i].length, 0);
    CHECK(answer == cases[i].answer, "%s making '%s': %d", cases[i].pattern,
          cases[i].name == NULL ? "" : cases[i].name, answer);
    skelwy_pattern_free(p);
  }
  /* The collapser's names, as the command line prints them. */
  p = skelwy_compile_template("MiddleEarth", NULL);
  CHECK(skelwy_can_make(p, "foswise", SKELWY_NUL_TERMINATED, 0) == 1, "a MiddleEarth name");
  CHECK(skelwy_can_make(p, "foswisee", SKELWY_NUL_TERMINATED, 0) == 0, "one letter more");
  skelwy_pattern_free(p);
  p = skelwy_compile_template("JapaneseNamesDiverse", NULL);
  /* One unit of work is too little to decide, and the answer must then be 2, not a "no". */
  CHECK(skelwy_can_make(p, "kawarumi", SKELWY_NUL_TERMINATED, 1) == 2, "one unit of work");
  /* NULL is refused here because the length is 1; with length 0 it would be the empty name. */
  CHECK(skelwy_can_make(NULL, "a", 1, 0) == -1 && skelwy_can_make(p, NULL, 1, 0) == -1,
        "NULL pattern or name");
  skelwy_pattern_free(p);
}

/* A learned pattern makes each of its names and draws others in their
   style, whatever their order; names that cannot be learned are named. */
static void CheckLearn(void) {
  static const char* const names[] = {"Marta", "Jonas", "Elin", "Aino", "Henrik", "Saara"};
  static const char* const shuffled[] = {"Saara", "Elin", "Henrik", "Marta", "Aino", "Jonas"};
  const size_t n = sizeof names / sizeof names[0];
  skelwy_error error;
  int units;
  size_t i;
  /* Counting from the first kind to the last relies on the SKELWY_LEARN constants having
     consecutive values. */
  for (units = SKELWY_LEARN_AUTO; units <= SKELWY_LEARN_SYLLABLES_AND_ENDINGS; ++units) {
    skelwy_pattern* p = skelwy_learn(names, n, units, &error);
    skelwy_pattern* q = skelwy_learn(shuffled, n, units, &error);
    /* Both generators have seed 11, so the two patterns must draw name for name alike if the order
       of the learned names makes no difference. */
    skelwy_random* r1 = skelwy_random_new(11);
    skelwy_random* r2 = skelwy_random_new(11);
    skelwy_names *a, *b;
    /* `error` holds the outcome of the second call; a failure of the first shows in `p`. */
    CHECK(p != NULL && q != NULL && error.code == 0, "units %d: %s", units, error.message);
    if (p == NULL || q == NULL) continue;
    for (i = 0; i < n; ++i) {
      CHECK(skelwy_can_make(p, names[i], SKELWY_NUL_TERMINATED, 0) == 1, "units %d: %s", units,
            names[i]);
    }
    a = skelwy_draw(p, r1, 20, &error);
    b = skelwy_draw(q, r2, 20, &error);
    CHECK(a != NULL && b != NULL, "%s", error.message);
    for (i = 0; a != NULL && b != NULL && i < 20; ++i) {
      CHECK(skelwy_names_at(a, i, NULL)[0] != '\0' &&
                strcmp(skelwy_names_at(a, i, NULL), skelwy_names_at(b, i, NULL)) == 0,
            "units %d: %s against %s", units, skelwy_names_at(a, i, NULL),
            skelwy_names_at(b, i, NULL));
    }
    skelwy_names_free(a);
    skelwy_names_free(b);
    skelwy_random_free(r1);
    skelwy_random_free(r2);
    skelwy_pattern_free(p);
    skelwy_pattern_free(q);
  }
  {
    /* The "pos" in the messages for these lists is the index of the name, not of a byte: in
       `control` the bad byte is the third of its name, but the name has index 1. */
    static const char* const empty[] = {"Marta", "Jonas", ""};
    static const char* const control[] = {"Marta", "Jo\x01nas"};
    /* 0xFF occurs nowhere in valid UTF-8. */
    static const char* const broken[] = {"Ma\xFFrta"};
    static const char* const missing[] = {"Marta", NULL};
    /* NULL names and unknown units are turned down by the interface itself, with a message that
       says which argument it was; the other rows are errors the library returns. */
    static const struct {
      const char* const* names;
      size_t count;
      int units, code;
      const char* message;
    } refused[] = {
        {names, 0, SKELWY_LEARN_AUTO, SKELWY_ERROR_NO_NAMES, "no names"},
        {empty, 3, SKELWY_LEARN_AUTO, SKELWY_ERROR_INVALID_TEXT, "pos: 2 error: invalid text"},
        {control, 2, SKELWY_LEARN_RUNS, SKELWY_ERROR_INVALID_TEXT, "pos: 1 error: invalid text"},
        {broken, 1, SKELWY_LEARN_RUNS, SKELWY_ERROR_INVALID_TEXT, "pos: 0 error: invalid text"},
        {missing, 2, SKELWY_LEARN_AUTO, SKELWY_ERROR_INVALID_ARGUMENT,
         "invalid argument: a name is NULL"},
        {NULL, 2, SKELWY_LEARN_AUTO, SKELWY_ERROR_INVALID_ARGUMENT,
         "invalid argument: names is NULL"},
        {names, n, 4, SKELWY_ERROR_INVALID_ARGUMENT, "invalid argument: units"},
        {names, n, -1, SKELWY_ERROR_INVALID_ARGUMENT, "invalid argument: units"},
    };
    for (i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
      CHECK(skelwy_learn(refused[i].names, refused[i].count, refused[i].units, &error) == NULL &&
                error.code == refused[i].code && strcmp(error.message, refused[i].message) == 0,
            "case %zu: %d %s", i, error.code, error.message);
    }
    CHECK(skelwy_learn(names, 0, SKELWY_LEARN_AUTO, NULL) == NULL, "no names, no error given");
  }
}

/* Distinct names in the order first drawn, the draws' own names; a huge
   count on a pattern of few names stops once it has them all. */
static void CheckDistinct(void) {
  skelwy_pattern* p = skelwy_compile("(a|b|c)", SKELWY_NUL_TERMINATED, NULL, NULL);
  skelwy_random* random = skelwy_random_new(9);
  skelwy_random* again = skelwy_random_new(9);
  /* The count is a number of draws, not of names wanted: 20 draws here and 20 below from the same
     seed, so the distinct names can be worked out from the drawn ones. */
  skelwy_names* distinct = skelwy_distinct_names(p, random, 20, NULL);
  skelwy_names* drawn = skelwy_draw(p, again, 20, NULL);
  char seen[64] = "";
  size_t i;
  for (i = 0; i < skelwy_names_size(drawn); ++i) {
    const char* name = skelwy_names_at(drawn, i, NULL);
    /* Works because each name is a single letter. `seen` ends up with the letters in the order
       first drawn, three at most. */
    if (strstr(seen, name) == NULL) strcat(seen, name);
  }
  CHECK(strlen(seen) == skelwy_names_size(distinct), "%s", seen);
  for (i = 0; i < skelwy_names_size(distinct); ++i) {
    CHECK(skelwy_names_at(distinct, i, NULL)[0] == seen[i], "name %zu", i);
  }
  skelwy_names_free(distinct);
  /* Has to return after finding all three names; INT64_MAX draws would never end. */
  distinct = skelwy_distinct_names(p, random, INT64_MAX, NULL);
  CHECK(skelwy_names_size(distinct) == 3, "%zu names", skelwy_names_size(distinct));
  skelwy_names_free(distinct);
  /* A negative count acts like 0 and gives an empty list, not an error. */
  distinct = skelwy_distinct_names(p, random, -5, NULL);
  CHECK(distinct != NULL && skelwy_names_size(distinct) == 0, "a negative count");
  skelwy_names_free(distinct);
  skelwy_names_free(drawn);
  skelwy_random_free(random);
  skelwy_random_free(again);
  skelwy_pattern_free(p);
}

/* ---- Letters --------------------------------------------------------------------------- */

static void CheckLetters(void) {
  skelwy_options* options = skelwy_options_new();
  skelwy_error error;
  skelwy_pattern* p;
  skelwy_random* random = skelwy_random_new(3);
  skelwy_names* names;
  const char* const xy[] = {"x", "y"};
  const char* const zh[] = {"\xE4\xB8\xAD"};
  size_t i;
  /* One letter replaced; the other built-in letters stay. */
  CHECK(skelwy_options_set_letter(options, 's', xy, 2, &error) == 0 && error.code == 0, "%s",
        error.message);
  CHECK(skelwy_options_set_letter(options, 0x4E2D, zh, 1, &error) == 0, "%s", error.message);
  /* A letter without texts stands for itself, so the "q" of the pattern comes out as "q". */
  CHECK(skelwy_options_set_letter(options, 'q', NULL, 0, &error) == 0, "%s", error.message);
  /* The literal is split because "c" is a hexadecimal digit: written together, the last escape
     would be read as \xADc. */
  p = skelwy_compile(
      "sq\xE4\xB8\xAD"
      "c",
      SKELWY_NUL_TERMINATED, options, &error);
  names = skelwy_draw(p, random, 50, &error);
  for (i = 0; i < skelwy_names_size(names); ++i) {
    const char* name = skelwy_names_at(names, i, NULL);
    /* Byte 0 comes from the replaced letter, byte 1 is "q", bytes 2 to 4 are the three-byte
       character, and byte 5 begins the text of the built-in "c", which must not be a vowel. */
    CHECK((name[0] == 'x' || name[0] == 'y') && name[1] == 'q' &&
              strncmp(name + 2, zh[0], 3) == 0 && strchr("aeiou", name[5]) == NULL &&
              name[5] != '\0',
          "%s", name);
  }
  skelwy_names_free(names);
  skelwy_pattern_free(p);
  /* Letters that cannot be, and texts that are no UTF-8, are refused with
     the letter named; the options stay as they were. */
  {
    /* Among these are characters of the pattern syntax, spaces, a surrogate (U+D800), the first
       value beyond Unicode (U+110000), and texts with an impossible byte or a sequence cut short. */
    static const struct {
      uint32_t letter;
      const char* text;
      int code;
      const char* message;
    } refused[] = {
        {'<', "x", SKELWY_ERROR_INVALID_LETTER, "invalid letter U+003C"},
        {'|', "x", SKELWY_ERROR_INVALID_LETTER, "invalid letter U+007C"},
        {' ', "x", SKELWY_ERROR_INVALID_LETTER, "invalid letter U+0020"},
        {0x3000, "x", SKELWY_ERROR_INVALID_LETTER, "invalid letter U+3000"},
        {0xD800, "x", SKELWY_ERROR_INVALID_LETTER, "invalid letter U+D800"},
        {0x110000, "x", SKELWY_ERROR_INVALID_LETTER, "invalid letter U+110000"},
        {'s', "\xFF", SKELWY_ERROR_INVALID_TEXT, "invalid text for letter U+0073"},
        {0x4E2D, "\xE4\xB8", SKELWY_ERROR_INVALID_TEXT, "invalid text for letter U+4E2D"},
    };
    for (i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
      /* Each row has one text, so the address of its field serves as a list of one. */
      CHECK(skelwy_options_set_letter(options, refused[i].letter, &refused[i].text, 1, &error) ==
                    -1 &&
                error.code == refused[i].code && strcmp(error.message, refused[i].message) == 0,
            "U+%04" PRIX32 ": %d %s", refused[i].letter, error.code, error.message);
    }
    /* A letter is checked alone before the stored ones are touched. The refused "s" must therefore
       still draw "x" or "y", and the other letter its old text. */
    p = skelwy_compile("s\xE4\xB8\xAD", SKELWY_NUL_TERMINATED, options, &error);
    names = skelwy_draw(p, random, 1, &error);
    CHECK(names != NULL && strchr("xy", skelwy_names_at(names, 0, NULL)[0]) != NULL &&
              strcmp(skelwy_names_at(names, 0, NULL) + 1, zh[0]) == 0,
          "after refusals: %s", skelwy_names_at(names, 0, NULL));
    skelwy_names_free(names);
    skelwy_pattern_free(p);
  }
  /* No letters at all: every character stands for itself. */
  skelwy_options_clear_letters(options);
  p = skelwy_compile("sVc", SKELWY_NUL_TERMINATED, options, &error);
  names = skelwy_draw(p, random, 1, &error);
  CHECK(strcmp(skelwy_names_at(names, 0, NULL), "sVc") == 0, "%s", skelwy_names_at(names, 0, NULL));
  skelwy_names_free(names);
  skelwy_pattern_free(p);
  /* A pattern keeps its letters when the options change or go. */
  CHECK(skelwy_options_set_letter(options, 's', xy, 1, &error) == 0, "%s", error.message);
  p = skelwy_compile("s", SKELWY_NUL_TERMINATED, options, &error);
  /* The options now say "y" for the same letter and are then freed; the draw below must still give
     the "x" compiled in before. */
  skelwy_options_set_letter(options, 's', xy + 1, 1, &error);
  skelwy_options_free(options);
  names = skelwy_draw(p, random, 1, &error);
  CHECK(strcmp(skelwy_names_at(names, 0, NULL), "x") == 0, "%s", skelwy_names_at(names, 0, NULL));
  skelwy_names_free(names);
  skelwy_pattern_free(p);
  skelwy_random_free(random);
}

/* ---- NULL ------------------------------------------------------------------------------ */

static void CheckNull(void) {
  skelwy_error error;
  skelwy_pattern* p = skelwy_compile("(ab)", SKELWY_NUL_TERMINATED, NULL, NULL);
  skelwy_random* random = skelwy_random_new(1);
  skelwy_names* names = skelwy_draw(p, random, 1, NULL);
  /* The NULL is the second text: with a count of 1 it is not reached, with a count of 2 the call
     must be refused. */
  const char* const texts[] = {"a", NULL};
  char state[SKELWY_RANDOM_STATE_SIZE];
  /* `count` and `length` start at 7 so that the checks can see that a refused call leaves them
     alone. */
  uint64_t count = 7;
  size_t length = 7;

  CHECK(skelwy_draw(NULL, random, 1, &error) == NULL &&
            error.code == SKELWY_ERROR_INVALID_ARGUMENT &&
            strcmp(error.message, "invalid argument: pattern is NULL") == 0,
        "%s", error.message);
  CHECK(skelwy_draw(p, NULL, 1, &error) == NULL &&
            strcmp(error.message, "invalid argument: random is NULL") == 0,
        "%s", error.message);
  CHECK(skelwy_distinct_names(NULL, random, 1, &error) == NULL &&
            error.code == SKELWY_ERROR_INVALID_ARGUMENT,
        "%s", error.message);
  CHECK(skelwy_distinct_names(p, NULL, 1, NULL) == NULL, "distinct names without a generator");
  CHECK(
      skelwy_compile_template(NULL, &error) == NULL && error.code == SKELWY_ERROR_INVALID_ARGUMENT,
      "%s", error.message);
  CHECK(skelwy_options_set_letter(NULL, 's', texts, 1, &error) == -1 &&
            error.code == SKELWY_ERROR_INVALID_ARGUMENT,
        "%s", error.message);
  {
    skelwy_options* options = skelwy_options_new();
    CHECK(skelwy_options_set_letter(options, 's', NULL, 1, &error) == -1 &&
              error.code == SKELWY_ERROR_INVALID_ARGUMENT,
          "%s", error.message);
    CHECK(skelwy_options_set_letter(options, 's', texts, 2, &error) == -1 &&
              error.code == SKELWY_ERROR_INVALID_ARGUMENT,
          "%s", error.message);
    /* With a count of 0 the list is not looked at and may be NULL. */
    CHECK(skelwy_options_set_letter(options, 's', NULL, 0, NULL) == 0, "no texts need no list");
    skelwy_options_free(options);
  }
  CHECK(skelwy_names_size(NULL) == 0, "the size of NULL");
  CHECK(skelwy_names_at(NULL, 0, &length) == NULL && length == 7, "a name of NULL");
  {
    /* Every index past the end, those where i + 1 wraps around too. */
    static const size_t past[] = {1, 2, SIZE_MAX / 2, SIZE_MAX - 1, SIZE_MAX};
    size_t i;
    for (i = 0; i < sizeof past / sizeof past[0]; ++i) {
      CHECK(skelwy_names_at(names, past[i], &length) == NULL && length == 7,
            "name %zu of a list of one", past[i]);
    }
  }
  CHECK(strcmp(skelwy_names_at(names, 0, NULL), "ab") == 0, "no length asked for");
  CHECK(skelwy_count_names(NULL, 10, 0, &count) == -1 && count == 7, "counting NULL");
  CHECK(skelwy_count_names(p, 10, 0, NULL) == -1, "counting into NULL");
  CHECK(skelwy_count_ways(NULL, 10, &count) == -1 && skelwy_count_ways(p, 10, NULL) == -1,
        "ways of NULL");
  CHECK(skelwy_random_next(NULL) == 0, "the next word of NULL");
  CHECK(skelwy_random_copy(NULL) == NULL, "a copy of NULL");
  CHECK(skelwy_random_save_state(NULL, state) == -1 && skelwy_random_save_state(random, NULL) == -1,
        "saving NULL");
  CHECK(skelwy_random_restore_state(NULL, "0", 1) == -1 &&
            skelwy_random_restore_state(random, NULL, 64) == -1,
        "restoring NULL");
  /* These return nothing, so the check is that the program is still running after them. */
  skelwy_options_set_collapse(NULL, 1);
  skelwy_options_set_draw_work_limit(NULL, 1);
  skelwy_options_set_table_budget(NULL, 1);
  CHECK(skelwy_options_clear_letters(NULL) == -1, "clearing NULL");
  skelwy_random_seed(NULL, 1);
  skelwy_options_free(NULL);
  skelwy_pattern_free(NULL);
  skelwy_random_free(NULL);
  skelwy_names_free(NULL);
  skelwy_names_free(names);
  skelwy_random_free(random);
  skelwy_pattern_free(p);
}

/* ---- The generator --------------------------------------------------------------------- */

/* The saved state is the four words that splitmix64 makes from the seed,
   in hexadecimal; restored, it continues the stream. */
static void CheckState(void) {
  static const uint64_t seeds[] = {0, 2024, UINT64_MAX};
  size_t s;
  for (s = 0; s < sizeof seeds / sizeof seeds[0]; ++s) {
    skelwy_random* random = skelwy_random_new(seeds[s]);
    /* Seeded differently, so that a restore that did nothing would show in the next word. For
       UINT64_MAX the sum wraps to 0, which unsigned arithmetic allows. */
    skelwy_random* other = skelwy_random_new(seeds[s] + 1);
    char state[SKELWY_RANDOM_STATE_SIZE], want[SKELWY_RANDOM_STATE_SIZE];
    uint64_t seed = seeds[s];
    int w;
    for (w = 0; w < 4; ++w) {
      uint64_t z = (seed += 0x9E3779B97F4A7C15u);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      /* 16 digits a word, with leading zeros, so word w starts at 16 * w; each word overwrites the
         NUL of the one before. The state is 64 digits and a NUL. */
      sprintf(want + 16 * w, "%016" PRIx64, z ^ (z >> 31));
    }
    CHECK(skelwy_random_save_state(random, state) == 0 && strcmp(state, want) == 0, "%s", state);
    CHECK(skelwy_random_restore_state(other, state, SKELWY_NUL_TERMINATED) == 0, "%s", state);
    CHECK(skelwy_random_next(other) == skelwy_random_next(random), "seed %" PRIu64, seeds[s]);
    {
      skelwy_random* copy = skelwy_random_copy(random);
      CHECK(skelwy_random_next(copy) == skelwy_random_next(random), "a copy");
      skelwy_random_free(copy);
    }
    skelwy_random_free(random);
    skelwy_random_free(other);
  }
  {
    /* A state must be exactly 64 lower-case hexadecimal digits. The list has texts that are too
       short, one in capitals, one with a digit too many and one that ends in "g". */
    static const char* const refused[] = {
        "",
        "0123",
        "0000000000000000000000000000000000000000000000000000000000000000",
        "E220A8397B1DCDAF6E7D9CCD9F9C7E7A0DC4E7F85AB4D3F8B2F2E1C5D7A9B6C0",
        "e220a8397b1dcdaf6e7d9ccd9f9c7e7a0dc4e7f85ab4d3f8b2f2e1c5d7a9b6c0a",
        "e220a8397b1dcdaf6e7d9ccd9f9c7e7a0dc4e7f85ab4d3f8b2f2e1c5d7a9b6cg"};
    skelwy_random* random = skelwy_random_new(4);
    skelwy_random* same = skelwy_random_new(4);
    size_t i;
    for (i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
      CHECK(skelwy_random_restore_state(random, refused[i], SKELWY_NUL_TERMINATED) == -1, "%s",
            refused[i]);
    }
    /* A length shorter than the text takes that much of it. */
    CHECK(skelwy_random_restore_state(random, refused[4], 64) == 0, "64 bytes of 65");
    skelwy_random_seed(random, 4);
    CHECK(skelwy_random_next(random) == skelwy_random_next(same), "refused states changed it");
    skelwy_random_free(random);
    skelwy_random_free(same);
  }
}

/* ---- Threads --------------------------------------------------------------------------- */

enum { kThreads = 8, kDraws = 4000, kBatch = 100 };

/* One thread's work: the pattern is shared by all threads and only read, the rest belongs to the
   thread until it is joined. */
struct Job {
  const skelwy_pattern* pattern;
  uint64_t seed;
  uint64_t hash; /* of every name drawn, in order */
  /* Counted here and checked after the join, because CHECK adds to `failures`, a plain int that
     several threads must not change at once. */
  int errors;
};

/* The options are shared by the compiling threads; each writes its answer to its own `drawn_x`. */
struct Compiling {
  const skelwy_options* options;
  int drawn_x;
};

/* Continues an FNV-1a hash over one name. The 0xFF mixed in at the end, a byte UTF-8 never has,
   marks where the name stops, so "ab", "c" and "a", "bc" hash differently. */
static uint64_t Hash(uint64_t h, const char* text, size_t length) {
  size_t i;
  for (i = 0; i < length; ++i) h = (h ^ (unsigned char)text[i]) * 0x100000001B3u;
  return (h ^ 0xFF) * 0x100000001B3u;
}

/* Draws 4000 names in 40 batches of 100 with a generator of its own, so the hash depends on the
   pattern and the seed alone. CheckThreads also calls it directly, for the result without other
   threads. */
static void* Run(void* arg) {
  struct Job* job = arg;
  skelwy_random* random = skelwy_random_new(job->seed);
  int b;
  job->hash = 0xCBF29CE484222325u;
  for (b = 0; b < kDraws / kBatch; ++b) {
    skelwy_error error;
    skelwy_names* names = skelwy_draw(job->pattern, random, kBatch, &error);
    size_t i;
    uint64_t count;
    if (names == NULL) ++job->errors;
    for (i = 0; i < skelwy_names_size(names); ++i) {
      size_t length;
      const char* name = skelwy_names_at(names, i, &length);
      job->hash = Hash(job->hash, name, length);
    }
    skelwy_names_free(names);
    /* Counting runs between the draws, so the threads count on the shared pattern at the same time
       too. The template has more than 100 names, for which the answer is 1. */
    if (skelwy_count_names(job->pattern, 100, 0, &count) != 1) ++job->errors;
  }
  skelwy_random_free(random);
  return NULL;
}

/* Compiles "s" with options whose letters were set since they were last
   compiled, as other threads do with the same options at once. */
static void* CompileWith(void* arg) {
  struct Compiling* c = arg;
  skelwy_error error;
  skelwy_pattern* p = skelwy_compile("s", SKELWY_NUL_TERMINATED, c->options, &error);
  skelwy_random* random = skelwy_random_new(1);
  skelwy_names* names = skelwy_draw(p, random, 1, &error);
  c->drawn_x = names != NULL && strcmp(skelwy_names_at(names, 0, NULL), "x") == 0;
  skelwy_names_free(names);
  skelwy_random_free(random);
  skelwy_pattern_free(p);
  return NULL;
}

/* Eight threads draw from one pattern at once, and each gets the names that
   its seed gives on one thread alone; eight compile with one options at
   once, which settle the letters set before. */
static void CheckThreads(void) {
  skelwy_error error;
  skelwy_pattern* pattern = skelwy_compile_template("MiddleEarth", &error);
  struct Job jobs[kThreads], alone;
  pthread_t threads[kThreads];
  int t;
  for (t = 0; t < kThreads; ++t) {
    jobs[t].pattern = pattern;
    jobs[t].seed = (uint64_t)t * 1000003u;
    jobs[t].errors = 0;
    CHECK(pthread_create(&threads[t], NULL, Run, &jobs[t]) == 0, "thread %d", t);
  }
  for (t = 0; t < kThreads; ++t) pthread_join(threads[t], NULL);
  for (t = 0; t < kThreads; ++t) {
    /* Takes over the pattern and the seed. Run starts the hash afresh but only adds to `errors`,
       which is why that is set to 0 here. */
    alone = jobs[t];
    alone.errors = 0;
    Run(&alone);
    CHECK(jobs[t].errors == 0 && alone.errors == 0, "thread %d: %d errors", t, jobs[t].errors);
    CHECK(jobs[t].hash == alone.hash, "thread %d drew other names", t);
    /* Without this, threads that all drew the same names whatever their seed would pass the
       comparison above. */
    CHECK(t == 0 || jobs[t].hash != jobs[t - 1].hash, "threads %d and %d drew alike", t - 1, t);
  }
  skelwy_pattern_free(pattern);
  {
    static const char* const x[] = {"x"};
    struct Compiling compiling[kThreads];
    skelwy_options* options = skelwy_options_new();
    /* The letter is left waiting, as nothing has been compiled with these options yet. The first
       thread to take the lock compiles it, and the others find it done. */
    CHECK(skelwy_options_set_letter(options, 's', x, 1, &error) == 0, "%s", error.message);
    for (t = 0; t < kThreads; ++t) {
      compiling[t].options = options;
      compiling[t].drawn_x = 0;
      CHECK(pthread_create(&threads[t], NULL, CompileWith, &compiling[t]) == 0, "thread %d", t);
    }
    for (t = 0; t < kThreads; ++t) pthread_join(threads[t], NULL);
    for (t = 0; t < kThreads; ++t) CHECK(compiling[t].drawn_x, "thread %d lacks the letter", t);
    /* After the joins, since the threads compile with these options until they end. */
    skelwy_options_free(options);
  }
}

/* Returns 0 when all checks pass, 1 when some failed and 2 when the path of the golden file is
   missing. */
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s names.tsv\n", argv[0]);
    return 2;
  }
#ifdef SKELWY_EXPECTED_VERSION
  /* Compiled in when the build defines the version to expect. */
  CHECK(strcmp(skelwy_version(), SKELWY_EXPECTED_VERSION) == 0, "%s", skelwy_version());
#endif
  CheckGolden(argv[1]);
  CheckCompileErrors();
  CheckTemplates();
  CheckWorkLimit();
  CheckOutOfMemory();
  CheckCounts();
  CheckCanMake();
  CheckLearn();
  CheckDistinct();
  CheckLetters();
  CheckNull();
  CheckState();
  CheckThreads();
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  puts("the C interface passed");
  return 0;
}
