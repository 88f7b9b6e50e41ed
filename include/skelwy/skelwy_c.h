/**
 * @file
 * The skelwy engine for C, and through C for every language with a foreign
 * function interface (C#, Lua, Rust, Go, Zig, Swift, ...).
 *
 * Plain C99, usable from C++ as well. Every object is opaque and made and
 * freed through functions here; every text is UTF-8. Nothing here throws,
 * aborts or keeps global state: a failure is a return value (NULL or -1)
 * with, where the function takes a `skelwy_error*`, a code and the message
 * the command line shows. Every `skelwy_*_free` function accepts NULL. A
 * NULL pointer where the documentation does not allow one is a failure that
 * the function documents, never a crash: #SKELWY_ERROR_INVALID_ARGUMENT
 * where it takes a `skelwy_error*`, and otherwise -1, NULL, 0 or no effect.
 *
 * @code
 * skelwy_error error;
 * skelwy_pattern* pattern = skelwy_compile("!BVs<v|(dim)>", SKELWY_NUL_TERMINATED, NULL, &error);
 * if (pattern == NULL) { fprintf(stderr, "%s\n", error.message); return 1; }
 * skelwy_random* random = skelwy_random_new(2024);
 * skelwy_names* names = skelwy_draw(pattern, random, 5, &error);
 * for (size_t i = 0; names != NULL && i < skelwy_names_size(names); ++i)
 *   puts(skelwy_names_at(names, i, NULL));
 * skelwy_names_free(names);
 * skelwy_random_free(random);
 * skelwy_pattern_free(pattern);
 * @endcode
 *
 * Threads: a compiled #skelwy_pattern is immutable and may be drawn from on
 * any number of threads at once. A #skelwy_random, a #skelwy_options and a
 * #skelwy_names belong to one thread at a time (reading a #skelwy_names or
 * compiling with one #skelwy_options on several threads at once is safe,
 * changing it is not).
 *
 * Same seed, same names: skelwy_draw() with skelwy_random_new(seed) gives
 * exactly the names that the C++ library's `Pattern::DrawBatch` gives with
 * `RandomSource(seed)`, and every binding of this major version the same.
 */
#ifndef SKELWY_SKELWY_C_H_
#define SKELWY_SKELWY_C_H_

#include <stddef.h>
#include <stdint.h>

#include "skelwy/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/** A compiled pattern: immutable, safe to draw from on many threads at once. */
typedef struct skelwy_pattern skelwy_pattern;
/** skelwy's seedable generator (xoshiro256**): one thread at a time. */
typedef struct skelwy_random skelwy_random;
/** How patterns are compiled: collapse, the draw's work limit, the letters. */
typedef struct skelwy_options skelwy_options;
/** A list of names that the library owns, freed with skelwy_names_free(). */
typedef struct skelwy_names skelwy_names;

/** Why a call failed: a code of #skelwy_error_code (0: none) and its message. */
typedef struct skelwy_error {
  int code;          /**< 0 when the call succeeded, else a #skelwy_error_code */
  char message[256]; /**< NUL-terminated; "" when code is 0 */
} skelwy_error;

/**
 * The codes of #skelwy_error. Codes 1 to 8 are the C++ library's
 * `skelwy::ErrorCode`, with the same values and messages; the others belong
 * to this interface.
 */
enum skelwy_error_code {
  SKELWY_OK = 0,                  /**< no error */
  SKELWY_ERROR_EMPTY_STACK = 1,   /**< "empty stack": an empty pattern, a stray closing bracket */
  SKELWY_ERROR_INVALID_SPLIT = 2, /**< "pos: N error: invalid split": a "|" outside every group */
  SKELWY_ERROR_UNBALANCED_GROUP = 3, /**< "unbalanced group": brackets that do not pair */
  SKELWY_ERROR_WORK_LIMIT = 4,       /**< "work limit": a draw past the options' draw work limit */
  SKELWY_ERROR_INVALID_LETTER = 5,   /**< "invalid letter U+XXXX": a letter that cannot be one */
  SKELWY_ERROR_INVALID_TEXT = 6,     /**< "invalid text for letter U+XXXX": a text not UTF-8 */
  SKELWY_ERROR_UNKNOWN_TEMPLATE = 7, /**< "unknown template" */
  SKELWY_ERROR_NO_NAMES = 8,         /**< "no names": skelwy_learn() given none */
  SKELWY_ERROR_OUT_OF_MEMORY = 100,  /**< "out of memory", or a count too large for memory */
  SKELWY_ERROR_INVALID_ARGUMENT = 101, /**< "invalid argument: pattern is NULL" and the like */
  SKELWY_ERROR_INTERNAL = 102          /**< "internal error": a fault of the library, to report */
};

/** As a length: the text is NUL-terminated, and its length is strlen()'s. */
#define SKELWY_NUL_TERMINATED ((size_t)-1)
/** The draw work limit of skelwy_options_new() and of compiling without options:
    the C++ library's skelwy::kDefaultDrawWorkLimit. */
#define SKELWY_DEFAULT_DRAW_WORK_LIMIT ((uint64_t)1 << 24)
/** The work skelwy_count_names() does when asked for 0. */
#define SKELWY_DEFAULT_COUNT_WORK ((uint64_t)1 << 22)
/** The bytes skelwy_random_save_state() writes: 64 hexadecimal digits and a NUL. */
#define SKELWY_RANDOM_STATE_SIZE 65

/** The version of the library linked in, such as "0.0.1": a text of the
    library's own, valid as long as it is loaded; never free it. */
SKELWY_API const char* skelwy_version(void);

/* ---- Options -------------------------------------------------------------------------- */

/**
 * New options: the built-in symbol letters, no collapsing, a draw work
 * limit of #SKELWY_DEFAULT_DRAW_WORK_LIMIT and the default table budget.
 * NULL when memory runs out.
 */
SKELWY_API skelwy_options* skelwy_options_new(void);

/** Frees `options`; NULL is allowed. Patterns compiled with them stay valid. */
SKELWY_API void skelwy_options_free(skelwy_options* options);

/**
 * Whether every name has its runs of a repeated letter shortened, as the
 * command line does (non-zero: yes). Ignored when `options` is NULL.
 */
SKELWY_API void skelwy_options_set_collapse(skelwy_options* options, int collapse);

/**
 * The most work one draw may take, in bytes the wrappers go over; 0 for no
 * limit. A draw past it fails with #SKELWY_ERROR_WORK_LIMIT. Only patterns
 * that nest capitalizers or reversers deeply ever come near the default,
 * #SKELWY_DEFAULT_DRAW_WORK_LIMIT, which keeps a stranger's pattern from
 * holding a core for long. Ignored when `options` is NULL.
 */
SKELWY_API void skelwy_options_set_draw_work_limit(skelwy_options* options, uint64_t limit);

/**
 * The draw work limit `options` compile with: the last one set, or
 * #SKELWY_DEFAULT_DRAW_WORK_LIMIT; that default for NULL, as skelwy_compile()
 * uses without options.
 */
SKELWY_API uint64_t skelwy_options_get_draw_work_limit(const skelwy_options* options);

/**
 * How many 8-byte entries a compiled pattern may spend on tables that speed
 * up drawing; it never changes a name. Ignored when `options` is NULL.
 */
SKELWY_API void skelwy_options_set_table_budget(skelwy_options* options, size_t budget);

/**
 * Makes the symbol letter `letter` (a Unicode code point) stand for the
 * `count` NUL-terminated UTF-8 texts `texts`, each drawn equally often (a
 * text listed twice twice as often); with `count` 0 the letter stands for
 * itself. Replaces what the letter stood for, a built-in letter included.
 * The letter is checked here, and the letters are compiled together by the
 * next skelwy_compile() with these options: setting n letters one by one
 * costs their texts once, not n times.
 *
 * Returns 0, or -1 with `*error` set (when `error` is not NULL), leaving the
 * options as they were: #SKELWY_ERROR_INVALID_LETTER for a letter that is
 * no Unicode scalar value, a syntax character (`! ~ ( < ) > |`) or white
 * space; #SKELWY_ERROR_INVALID_TEXT for a text that is not valid UTF-8;
 * #SKELWY_ERROR_INVALID_ARGUMENT when `options` is NULL, or `texts` or one
 * of its first `count` entries is NULL.
 */
SKELWY_API int skelwy_options_set_letter(skelwy_options* options, uint32_t letter,
                                         const char* const* texts, size_t count,
                                         skelwy_error* error);

/**
 * Removes every symbol letter, the built-in ones too: each character of a
 * pattern then stands for itself until skelwy_options_set_letter() gives
 * it texts. Returns 0, or -1, leaving the options as they were, when
 * `options` is NULL or memory runs out.
 */
SKELWY_API int skelwy_options_clear_letters(skelwy_options* options);

/* ---- Patterns ------------------------------------------------------------------------- */

/**
 * Compiles the `length` bytes at `pattern` (#SKELWY_NUL_TERMINATED: up to
 * its NUL), leading and trailing white space trimmed first, with `options`
 * (NULL: those of skelwy_options_new()).
 *
 * Returns the pattern, to free with skelwy_pattern_free(), or NULL with
 * `*error` set (when `error` is not NULL): a compile error with the command
 * line's message (SKELWY_ERROR_INVALID_SPLIT: "pos: 1 error: invalid
 * split"), #SKELWY_ERROR_OUT_OF_MEMORY, or #SKELWY_ERROR_INVALID_ARGUMENT
 * for a NULL `pattern` with a length other than 0.
 */
SKELWY_API skelwy_pattern* skelwy_compile(const char* pattern, size_t length,
                                          const skelwy_options* options, skelwy_error* error);

/**
 * The built-in template named exactly `name` (NUL-terminated; case and
 * blanks count), compiled as the command line compiles it: collapsed, with
 * no draw work limit. NULL with #SKELWY_ERROR_UNKNOWN_TEMPLATE for any
 * other name, or #SKELWY_ERROR_INVALID_ARGUMENT for a NULL one.
 */
SKELWY_API skelwy_pattern* skelwy_compile_template(const char* name, skelwy_error* error);

/** Frees `pattern`; NULL is allowed. Names drawn from it stay valid. */
SKELWY_API void skelwy_pattern_free(skelwy_pattern* pattern);

/** The number of built-in templates (21). The texts of the two functions
    below are the library's own, valid as long as it is loaded; never free them. */
SKELWY_API size_t skelwy_template_count(void);
/** The name of template `i`, in byte order of the names; NULL when `i` is too large. */
SKELWY_API const char* skelwy_template_name(size_t i);
/** The pattern of template `i`, to compile like any other; NULL when `i` is too large. */
SKELWY_API const char* skelwy_template_pattern(size_t i);

/* ---- Random numbers ------------------------------------------------------------------- */

/** A generator seeded with `seed` (any value, 0 too); NULL when memory runs out. */
SKELWY_API skelwy_random* skelwy_random_new(uint64_t seed);

/** A generator in the same state as `random`; NULL when `random` is NULL or memory runs out. */
SKELWY_API skelwy_random* skelwy_random_copy(const skelwy_random* random);

/** Frees `random`; NULL is allowed. */
SKELWY_API void skelwy_random_free(skelwy_random* random);

/** Seeds `random` again, as skelwy_random_new(seed) would. Ignored when `random` is NULL. */
SKELWY_API void skelwy_random_seed(skelwy_random* random, uint64_t seed);

/** The generator's next 64-bit word; 0, drawing nothing, when `random` is NULL. */
SKELWY_API uint64_t skelwy_random_next(skelwy_random* random);

/**
 * Writes the generator's state into `state`, which has room for
 * #SKELWY_RANDOM_STATE_SIZE bytes: 64 lower-case hexadecimal digits, the
 * four words of the state in order, each high digit first, and a NUL. The
 * same text as every other binding's (Python's `Random.getstate()`,
 * JavaScript's `random.getState()`). Returns 0, or -1 when an argument is
 * NULL.
 */
SKELWY_API int skelwy_random_save_state(const skelwy_random* random, char* state);

/**
 * Puts `random` into the state that `state` (`length` bytes, or
 * #SKELWY_NUL_TERMINATED) describes, as skelwy_random_save_state() writes
 * it. Returns 0, or -1, leaving `random` as it was, for any other text, the
 * all-zero state (which no generator reaches) or a NULL argument.
 */
SKELWY_API int skelwy_random_restore_state(skelwy_random* random, const char* state, size_t length);

/* ---- Drawing -------------------------------------------------------------------------- */

/**
 * `count` names drawn in order from `pattern` with `random`: exactly the
 * names `count` single draws give, which the C++ library's
 * `Pattern::DrawBatch` gives for the same generator.
 *
 * Returns the names, to free with skelwy_names_free(), or NULL with
 * `*error` set (when `error` is not NULL) and `random` as it was: nothing is
 * drawn. #SKELWY_ERROR_WORK_LIMIT when one of the draws would take more
 * work than the pattern's draw work limit, #SKELWY_ERROR_OUT_OF_MEMORY when
 * memory runs out or `count` names could never fit in it, and
 * #SKELWY_ERROR_INVALID_ARGUMENT for a NULL `pattern` or `random`. A count
 * of 0 gives an empty list.
 */
SKELWY_API skelwy_names* skelwy_draw(const skelwy_pattern* pattern, skelwy_random* random,
                                     size_t count, skelwy_error* error);

/**
 * The distinct names of `count` draws, in the order first drawn, as the C++
 * library's `Pattern::DistinctNames` gives them: it stops drawing once every
 * name the pattern can make is in hand, so a large `count` on a pattern of
 * few names is quick. A count of 0 or less gives an empty list. Fails as
 * skelwy_draw() does, with `random` as it was.
 */
SKELWY_API skelwy_names* skelwy_distinct_names(const skelwy_pattern* pattern, skelwy_random* random,
                                               int64_t count, skelwy_error* error);

/** The number of names in `names`; 0 when `names` is NULL. */
SKELWY_API size_t skelwy_names_size(const skelwy_names* names);

/**
 * Name `i` of `names`, UTF-8 and NUL-terminated, valid until `names` is
 * freed; its length in bytes goes to `*length` when `length` is not NULL (a
 * name holds a NUL only where the pattern, compiled with its length, held
 * one: the letters' texts cannot). NULL when
 * `names` is NULL or `i` is not below skelwy_names_size().
 */
SKELWY_API const char* skelwy_names_at(const skelwy_names* names, size_t i, size_t* length);

/** Frees `names`; NULL is allowed. */
SKELWY_API void skelwy_names_free(skelwy_names* names);

/* ---- Counting ------------------------------------------------------------------------- */

/**
 * The number of distinct names `pattern` can make, counted up to
 * `max_names` within `max_work` units of work (0: #SKELWY_DEFAULT_COUNT_WORK,
 * a call of 10 to 20 ms; a unit is about one step of the program or one byte
 * kept), written to `*count`. Returns 0 when the count is exact, 1 when
 * there are more than `max_names` (`*count` is then `max_names`), 2 when the
 * work ran out first (there are at least `*count`), and -1 when `pattern` or
 * `count` is NULL.
 */
SKELWY_API int skelwy_count_names(const skelwy_pattern* pattern, uint64_t max_names,
                                  uint64_t max_work, uint64_t* count);

/**
 * The number of ways through `pattern` (one per combination of choices),
 * found in one pass without drawing, written to `*count`. Returns 0 when it
 * is exact, 1 when there are more than `cap` (`*count` is then `cap`; a cap
 * above UINT64_MAX - 1 is taken as that), and -1 when `pattern` or `count`
 * is NULL.
 */
SKELWY_API int skelwy_count_ways(const skelwy_pattern* pattern, uint64_t cap, uint64_t* count);

/**
 * Whether some draw of `pattern` can make exactly `name` (`length` bytes,
 * or #SKELWY_NUL_TERMINATED), byte for byte, collapsed when the pattern
 * collapses, found within `max_work` units of work (0:
 * #SKELWY_DEFAULT_COUNT_WORK), as the C++ library's `Pattern::CanMake`
 * finds it: time about linear in the pattern times the name, whatever its
 * number of ways. The draw work limit plays no part. Returns 1 when a draw
 * can make it, 0 when none can, 2 when the work ran out first, and -1 when
 * `pattern` is NULL, `name` is NULL with a length other than 0, or memory
 * runs out.
 */
SKELWY_API int skelwy_can_make(const skelwy_pattern* pattern, const char* name, size_t length,
                               uint64_t max_work);

/* ---- Learning ------------------------------------------------------------------------- */

/** What skelwy_learn() cuts names into: the C++ library's `LearnUnits`. */
enum skelwy_learn_units {
  SKELWY_LEARN_AUTO = 0,                 /**< one of the three below, measured on the names */
  SKELWY_LEARN_RUNS = 1,                 /**< each run of vowels and of the rest: real names */
  SKELWY_LEARN_SYLLABLES = 2,            /**< consonants with the vowels after them */
  SKELWY_LEARN_SYLLABLES_AND_ENDINGS = 3 /**< syllables, the last one keeping its end */
};

/**
 * A pattern learned from the `count` NUL-terminated UTF-8 names `names`,
 * cut into `units` (a #skelwy_learn_units), compiled with letters of its
 * own, without collapsing and with #SKELWY_DEFAULT_DRAW_WORK_LIMIT: it
 * makes every one of the names exactly (skelwy_can_make() says 1, given
 * the work its texts take) and new names in their style. The same names in
 * any order give the same pattern; time and memory grow with the names'
 * total length. Free it with skelwy_pattern_free().
 *
 * NULL with `*error` set (when `error` is not NULL):
 * #SKELWY_ERROR_NO_NAMES when `count` is 0; #SKELWY_ERROR_INVALID_TEXT
 * ("pos: I error: invalid text") when name I (from 0) is empty, not valid
 * UTF-8 or holds a control character; #SKELWY_ERROR_INVALID_ARGUMENT when
 * `names` or one of its first `count` entries is NULL, or `units` is none
 * of #skelwy_learn_units; #SKELWY_ERROR_OUT_OF_MEMORY.
 */
SKELWY_API skelwy_pattern* skelwy_learn(const char* const* names, size_t count, int units,
                                        skelwy_error* error);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif /* SKELWY_SKELWY_C_H_ */
