/* skelwy for Lua 5.4: `local skelwy = require "skelwy"`, a module on the C
   interface (skelwy/skelwy_c.h); docs/c-api.md shows how to build it.

     local p = skelwy.compile("!BVs<v|(dim)>", {collapse = true})
     local rng = skelwy.random(2024)
     print(p:draw(rng))
     for _, name in ipairs(p:draw_many(10, rng)) do print(name) end

   Errors of the engine are Lua errors whose value is the engine's message,
   such as "pos: 1 error: invalid split". Patterns and generators are
   userdata freed by the garbage collector (or at once by a to-be-closed
   variable). */
#include <lauxlib.h>
#include <lua.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "skelwy/skelwy_c.h"

#define PATTERN "skelwy.pattern"
#define RANDOM "skelwy.random"
#define OPTIONS "skelwy.options" /* options while a compile reads its table */
#define NAMES "skelwy.names"     /* names while they become a table */

/* Every C object the module holds lives in a userdata whose __gc frees it,
   so that a Lua error thrown half-way through a call leaks nothing. */
typedef struct {
  void* p;
} Box;

static Box* NewBox(lua_State* L, const char* kind) {
  Box* box = lua_newuserdatauv(L, sizeof *box, 0);
  box->p = NULL;
  luaL_setmetatable(L, kind);
  return box;
}

static int FreePattern(lua_State* L) {
  Box* box = luaL_checkudata(L, 1, PATTERN);
  skelwy_pattern_free(box->p);
  box->p = NULL;
  return 0;
}

static int FreeRandom(lua_State* L) {
  Box* box = luaL_checkudata(L, 1, RANDOM);
  skelwy_random_free(box->p);
  box->p = NULL;
  return 0;
}

static int FreeOptions(lua_State* L) {
  Box* box = luaL_checkudata(L, 1, OPTIONS);
  skelwy_options_free(box->p);
  box->p = NULL;
  return 0;
}

static int FreeNames(lua_State* L) {
  Box* box = luaL_checkudata(L, 1, NAMES);
  skelwy_names_free(box->p);
  box->p = NULL;
  return 0;
}

/* The engine's message as the error value, with nothing added. */
static int Raise(lua_State* L, const skelwy_error* error) {
  lua_pushstring(L, error->message);
  return lua_error(L);
}

static skelwy_pattern* CheckPattern(lua_State* L, int arg) {
  Box* box = luaL_checkudata(L, arg, PATTERN);
  if (box->p == NULL) luaL_argerror(L, arg, "the pattern is closed");
  return box->p;
}

static skelwy_random* CheckRandom(lua_State* L, int arg) {
  Box* box = luaL_checkudata(L, arg, RANDOM);
  if (box->p == NULL) luaL_argerror(L, arg, "the generator is closed");
  return box->p;
}

/* ---- Seeds ---------------------------------------------------------------------------- */

/* A seed: an integer, whose 64 bits are taken as unsigned (-1 is
   2^64 - 1, as 0xffffffffffffffff reads in Lua), or a string of decimal
   digits up to 18446744073709551615. */
static uint64_t CheckSeed(lua_State* L, int arg) {
  int is_integer = 0;
  const lua_Integer n = lua_tointegerx(L, arg, &is_integer);
  if (lua_type(L, arg) == LUA_TNUMBER) {
    if (!is_integer) luaL_argerror(L, arg, "a seed must be an integer");
    return (uint64_t)n;
  }
  if (lua_type(L, arg) == LUA_TSTRING) {
    size_t length, i;
    const char* text = lua_tolstring(L, arg, &length);
    uint64_t seed = 0;
    if (length == 0 || length > 20) luaL_argerror(L, arg, "not a seed");
    for (i = 0; i < length; ++i) {
      const unsigned digit = (unsigned)(text[i] - '0');
      if (digit > 9 || seed > (UINT64_MAX - digit) / 10) luaL_argerror(L, arg, "not a seed");
      seed = seed * 10 + digit;
    }
    return seed;
  }
  return (uint64_t)luaL_typeerror(L, arg, "integer or string");
}

static int NewRandom(lua_State* L) {
  const uint64_t seed = CheckSeed(L, 1);
  Box* box = NewBox(L, RANDOM);
  box->p = skelwy_random_new(seed);
  if (box->p == NULL) return luaL_error(L, "out of memory");
  return 1;
}

static int RandomSeed(lua_State* L) {
  skelwy_random_seed(CheckRandom(L, 1), CheckSeed(L, 2));
  return 0;
}

static int RandomNext(lua_State* L) {
  lua_pushinteger(L, (lua_Integer)skelwy_random_next(CheckRandom(L, 1)));
  return 1;
}

static int RandomCopy(lua_State* L) {
  skelwy_random* random = CheckRandom(L, 1);
  Box* box = NewBox(L, RANDOM);
  box->p = skelwy_random_copy(random);
  if (box->p == NULL) return luaL_error(L, "out of memory");
  return 1;
}

static int RandomSaveState(lua_State* L) {
  char state[SKELWY_RANDOM_STATE_SIZE];
  skelwy_random_save_state(CheckRandom(L, 1), state);
  lua_pushstring(L, state);
  return 1;
}

static int RandomRestoreState(lua_State* L) {
  skelwy_random* random = CheckRandom(L, 1);
  size_t length;
  const char* state = luaL_checklstring(L, 2, &length);
  if (skelwy_random_restore_state(random, state, length) != 0) {
    return luaL_argerror(L, 2, "not a saved generator state");
  }
  return 0;
}

/* ---- Compiling ------------------------------------------------------------------------ */

/* The code point of a key that is one character in UTF-8, or -1. */
static long OneCharacter(const char* s, size_t length) {
  const unsigned char* u = (const unsigned char*)s;
  size_t need, i;
  unsigned long c;
  if (length == 0) return -1;
  if (u[0] < 0x80) return length == 1 ? (long)u[0] : -1;
  if (u[0] < 0xC2 || u[0] > 0xF4) return -1;
  if (u[0] >= 0xF0) need = 3, c = u[0] & 0x07;
  else if (u[0] >= 0xE0) need = 2, c = u[0] & 0x0F;
  else need = 1, c = u[0] & 0x1F;
  if (length != need + 1) return -1;
  for (i = 1; i <= need; ++i) {
    if ((u[i] & 0xC0) != 0x80) return -1;
    c = c << 6 | (u[i] & 0x3F);
  }
  /* Overlong forms are no character's UTF-8; what remains is checked by
     the engine, which names the letter in its message. */
  if (c < (need == 1 ? 0x80u : need == 2 ? 0x800u : 0x10000u)) return -1;
  return (long)c;
}

/* Gives the letters of the table at `index` (letter -> list of texts) to
   `options`, in place of every built-in one. */
static void SetLetters(lua_State* L, int index, skelwy_options* options) {
  if (skelwy_options_clear_letters(options) != 0) luaL_error(L, "out of memory");
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    size_t key_length, count, i;
    lua_Integer length_of_list;
    const char* key;
    long letter;
    const char** texts;
    skelwy_error error;
    if (lua_type(L, -2) != LUA_TSTRING) luaL_error(L, "letters: a key must be a string");
    key = lua_tolstring(L, -2, &key_length);
    letter = OneCharacter(key, key_length);
    if (letter < 0) luaL_error(L, "letters: a key must be one character, not \"%s\"", key);
    if (!lua_istable(L, -1)) luaL_error(L, "letters: the texts of \"%s\" must be a list", key);
    /* A __len metamethod may say anything: a length whose pointers could
       not be counted in a size_t is no list. */
    length_of_list = luaL_len(L, -1);
    if (length_of_list < 0 || (lua_Unsigned)length_of_list > SIZE_MAX / sizeof *texts) {
      luaL_error(L, "letters: the texts of \"%s\" must be a list", key);
    }
    count = (size_t)length_of_list;
    texts = lua_newuserdatauv(L, (count > 0 ? count : 1) * sizeof *texts, 0);
    /* Each text is kept in this table until the letter is set: an __index
       metamethod may make a new string for every read, which nothing else
       holds, and which the collector would free while its pointer is used. */
    lua_newtable(L);
    for (i = 0; i < count; ++i) {
      size_t length;
      lua_geti(L, -3, (lua_Integer)i + 1);
      if (lua_type(L, -1) != LUA_TSTRING) {
        luaL_error(L, "letters: the texts of \"%s\" must be strings", key);
      }
      texts[i] = lua_tolstring(L, -1, &length);
      if (strlen(texts[i]) != length) luaL_error(L, "letters: a text of \"%s\" holds a NUL", key);
      lua_rawseti(L, -2, (lua_Integer)i + 1);
    }
    if (skelwy_options_set_letter(options, (uint32_t)letter, texts, count, &error) != 0) {
      Raise(L, &error);
    }
    lua_pop(L, 3); /* the texts, their pointers and the list */
  }
}

/* skelwy.compile(text [, {collapse = bool, letters = {...}, draw_work_limit = n,
   table_budget = n}]) */
static int Compile(lua_State* L) {
  size_t length;
  const char* text = luaL_checklstring(L, 1, &length);
  Box* options;
  skelwy_error error;
  Box* pattern;
  lua_settop(L, 2);
  options = NewBox(L, OPTIONS); /* at index 3 */
  options->p = skelwy_options_new();
  if (options->p == NULL) return luaL_error(L, "out of memory");
  if (!lua_isnoneornil(L, 2)) {
    luaL_checktype(L, 2, LUA_TTABLE);
    if (lua_getfield(L, 2, "collapse") != LUA_TNIL) {
      skelwy_options_set_collapse(options->p, lua_toboolean(L, -1));
    }
    if (lua_getfield(L, 2, "draw_work_limit") != LUA_TNIL) {
      const lua_Integer limit = luaL_checkinteger(L, -1);
      if (limit < 0) luaL_error(L, "draw_work_limit must not be negative");
      skelwy_options_set_draw_work_limit(options->p, (uint64_t)limit);
    }
    if (lua_getfield(L, 2, "table_budget") != LUA_TNIL) {
      const lua_Integer budget = luaL_checkinteger(L, -1);
      if (budget < 0) luaL_error(L, "table_budget must not be negative");
      skelwy_options_set_table_budget(options->p, (size_t)budget);
    }
    if (lua_getfield(L, 2, "letters") != LUA_TNIL) {
      luaL_checktype(L, -1, LUA_TTABLE);
      SetLetters(L, lua_gettop(L), options->p);
    }
    lua_settop(L, 3);
  }
  pattern = NewBox(L, PATTERN);
  pattern->p = skelwy_compile(text, length, options->p, &error);
  if (pattern->p == NULL) return Raise(L, &error);
  return 1;
}

/* skelwy.template(name): the built-in template, as the command line draws it. */
static int Template(lua_State* L) {
  size_t length;
  const char* name = luaL_checklstring(L, 1, &length);
  Box* box = NewBox(L, PATTERN);
  skelwy_error error;
  /* The C call reads up to a NUL; a name holding one is no template's. */
  if (strlen(name) != length) return luaL_error(L, "unknown template");
  box->p = skelwy_compile_template(name, &error);
  if (box->p == NULL) return Raise(L, &error);
  return 1;
}

/* skelwy.templates(): a list of {name = ..., pattern = ...} in byte order of the names. */
static int Templates(lua_State* L) {
  size_t i;
  lua_createtable(L, (int)skelwy_template_count(), 0);
  for (i = 0; i < skelwy_template_count(); ++i) {
    lua_createtable(L, 0, 2);
    lua_pushstring(L, skelwy_template_name(i));
    lua_setfield(L, -2, "name");
    lua_pushstring(L, skelwy_template_pattern(i));
    lua_setfield(L, -2, "pattern");
    lua_rawseti(L, -2, (lua_Integer)i + 1);
  }
  return 1;
}

/* ---- Drawing -------------------------------------------------------------------------- */

/* Pushes a list of `names`, which the box on the stack's top holds and
   which it frees. */
static void PushNames(lua_State* L, Box* box) {
  const size_t n = skelwy_names_size(box->p);
  size_t i;
  lua_createtable(L, n < INT32_MAX ? (int)n : 0, 0);
  for (i = 0; i < n; ++i) {
    size_t length;
    const char* name = skelwy_names_at(box->p, i, &length);
    lua_pushlstring(L, name, length);
    lua_rawseti(L, -2, (lua_Integer)i + 1);
  }
  skelwy_names_free(box->p);
  box->p = NULL;
}

static lua_Integer CheckCount(lua_State* L, int arg) {
  const lua_Integer n = luaL_checkinteger(L, arg);
  luaL_argcheck(L, n >= 0, arg, "a count must not be negative");
  return n;
}

/* p:draw(rng): one name. */
static int Draw(lua_State* L) {
  skelwy_pattern* pattern = CheckPattern(L, 1);
  skelwy_random* random = CheckRandom(L, 2);
  Box* box = NewBox(L, NAMES);
  skelwy_error error;
  size_t length;
  const char* name;
  box->p = skelwy_draw(pattern, random, 1, &error);
  if (box->p == NULL) return Raise(L, &error);
  name = skelwy_names_at(box->p, 0, &length);
  lua_pushlstring(L, name, length);
  skelwy_names_free(box->p);
  box->p = NULL;
  return 1;
}

/* p:draw_many(n, rng): n names in order, the same as n calls of p:draw(rng). */
static int DrawMany(lua_State* L) {
  skelwy_pattern* pattern = CheckPattern(L, 1);
  const lua_Integer n = CheckCount(L, 2);
  skelwy_random* random = CheckRandom(L, 3);
  Box* box = NewBox(L, NAMES);
  skelwy_error error;
  box->p = skelwy_draw(pattern, random, (size_t)n, &error);
  if (box->p == NULL) return Raise(L, &error);
  PushNames(L, box);
  return 1;
}

/* p:distinct_names(n, rng): the distinct names of n draws, in the order first drawn. */
static int DistinctNames(lua_State* L) {
  skelwy_pattern* pattern = CheckPattern(L, 1);
  const lua_Integer n = CheckCount(L, 2);
  skelwy_random* random = CheckRandom(L, 3);
  Box* box = NewBox(L, NAMES);
  skelwy_error error;
  box->p = skelwy_distinct_names(pattern, random, (int64_t)n, &error);
  if (box->p == NULL) return Raise(L, &error);
  PushNames(L, box);
  return 1;
}

/* p:count_names([max_names [, max_work]]): the count and its bound, "exact",
   "more than" (max_names) or "at least" (the work ran out). A count is a
   Lua integer, so no cap (or a negative one) is math.maxinteger. */
static int CountNames(lua_State* L) {
  static const char* const bounds[] = {"exact", "more than", "at least"};
  skelwy_pattern* pattern = CheckPattern(L, 1);
  const lua_Integer max_names = luaL_optinteger(L, 2, -1); /* -1: no cap */
  const lua_Integer max_work = luaL_optinteger(L, 3, 0);   /* 0: the default work */
  uint64_t count = 0;
  int bound;
  luaL_argcheck(L, max_work >= 0, 3, "the work must not be negative");
  bound = skelwy_count_names(pattern, (uint64_t)(max_names < 0 ? LUA_MAXINTEGER : max_names),
                             (uint64_t)max_work, &count);
  lua_pushinteger(L, (lua_Integer)count);
  lua_pushstring(L, bounds[bound]);
  return 2;
}

/* p:count_ways([cap]): the number of ways (combinations of choices) and
   "exact", or the cap and "more than"; no cap (or a negative one) is
   math.maxinteger, since past it the count would read as negative. */
static int CountWays(lua_State* L) {
  skelwy_pattern* pattern = CheckPattern(L, 1);
  const lua_Integer cap = luaL_optinteger(L, 2, -1); /* -1: no cap */
  uint64_t count = 0;
  const int bound =
      skelwy_count_ways(pattern, (uint64_t)(cap < 0 ? LUA_MAXINTEGER : cap), &count);
  lua_pushinteger(L, (lua_Integer)count);
  lua_pushstring(L, bound == 0 ? "exact" : "more than");
  return 2;
}

static int PatternToString(lua_State* L) {
  lua_pushfstring(L, "skelwy.pattern: %p", lua_topointer(L, 1));
  return 1;
}

static int RandomToString(lua_State* L) {
  lua_pushfstring(L, "skelwy.random: %p", lua_topointer(L, 1));
  return 1;
}

static void NewKind(lua_State* L, const char* kind, lua_CFunction free, const luaL_Reg* methods) {
  luaL_newmetatable(L, kind);
  lua_pushcfunction(L, free);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, free);
  lua_setfield(L, -2, "__close");
  if (methods != NULL) {
    lua_newtable(L);
    luaL_setfuncs(L, methods, 0);
    lua_setfield(L, -2, "__index");
  }
  lua_pop(L, 1);
}

LUAMOD_API int luaopen_skelwy(lua_State* L) {
  static const luaL_Reg pattern_methods[] = {{"draw", Draw},
                                             {"draw_many", DrawMany},
                                             {"distinct_names", DistinctNames},
                                             {"count_names", CountNames},
                                             {"count_ways", CountWays},
                                             {"close", FreePattern},
                                             {NULL, NULL}};
  static const luaL_Reg random_methods[] = {{"next", RandomNext},
                                            {"seed", RandomSeed},
                                            {"copy", RandomCopy},
                                            {"save_state", RandomSaveState},
                                            {"restore_state", RandomRestoreState},
                                            {"close", FreeRandom},
                                            {NULL, NULL}};
  static const luaL_Reg functions[] = {{"compile", Compile},
                                       {"template", Template},
                                       {"templates", Templates},
                                       {"random", NewRandom},
                                       {NULL, NULL}};
  NewKind(L, PATTERN, FreePattern, pattern_methods);
  NewKind(L, RANDOM, FreeRandom, random_methods);
  NewKind(L, OPTIONS, FreeOptions, NULL);
  NewKind(L, NAMES, FreeNames, NULL);
  luaL_getmetatable(L, PATTERN);
  lua_pushcfunction(L, PatternToString);
  lua_setfield(L, -2, "__tostring");
  luaL_getmetatable(L, RANDOM);
  lua_pushcfunction(L, RandomToString);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 2);
  luaL_newlib(L, functions);
  lua_pushstring(L, skelwy_version());
  lua_setfield(L, -2, "version");
  return 1;
}
