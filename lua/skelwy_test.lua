-- The Lua module as a script uses it: the golden names of every binding,
-- errors with the engine's texts, seeds, counts and collected handles.
-- Usage: lua5.4 lua/skelwy_test.lua testing/golden/names.tsv
-- (with the built skelwy.so on package.cpath).
local skelwy = require "skelwy"

local failures = 0
local function check(ok, ...)
  if not ok then
    failures = failures + 1
    local args = table.pack(...)
    for i = 1, args.n do args[i] = tostring(args[i]) end
    io.stderr:write("line ", debug.getinfo(2, "l").currentline, ": failed: ",
                    table.concat(args, " "), "\n")
  end
end

-- The error value of f(...), or nil when it succeeds.
local function error_of(f, ...)
  local ok, err = pcall(f, ...)
  if ok then return nil end
  return err
end

local function split(line)
  local fields = {}
  for field in (line .. "\t"):gmatch("([^\t]*)\t") do fields[#fields + 1] = field end
  return fields
end

-- Every row: five names from one generator, drawn one by one and with
-- draw_many; the generator's next word; a template's row through its name.
do
  local file = assert(io.open(assert(arg[1], "usage: skelwy_test.lua names.tsv"), "rb"))
  local letters, rows, template_rows, headings = {}, 0, 0, 0
  local templates = {}
  for _, t in ipairs(skelwy.templates()) do templates[t.pattern] = t.name end
  for line in file:lines() do
    -- Each template's rows are headed by "# " and its name, a word alone.
    if line:match("^# [^ \t]+$") then headings = headings + 1 end
    if line ~= "" and line:sub(1, 1) ~= "#" then
      local f = split(line)
      if f[1] == "letter" then
        letters[f[2]] = table.move(f, 3, #f, 1, {})
      else
        check(#f == 9, "a row of", #f, "fields")
        rows = rows + 1
        local options = {collapse = f[1]:find("collapse") ~= nil}
        if f[1]:find("dictionary") then options.letters = letters end
        local p = skelwy.compile(f[3], options)
        local one, many = skelwy.random(f[2]), skelwy.random(f[2])
        local drawn = p:draw_many(5, many)
        for i = 1, 5 do
          local name = p:draw(one)
          check(name == f[4 + i], f[3], "seed", f[2], "name", i, name)
          check(drawn[i] == f[4 + i], f[3], "seed", f[2], "draw_many", i, drawn[i])
        end
        check(#drawn == 5, "draw_many gave", #drawn)
        check(string.format("%016x", one:next()) == f[4], f[3], "seed", f[2], "next word")
        check(string.format("%016x", many:next()) == f[4], f[3], "seed", f[2], "next after many")
        local template = templates[f[3]]
        if f[1] == "collapse" and template then
          local names = skelwy.template(template):draw_many(5, skelwy.random(f[2]))
          check(table.concat(names, " ") == table.concat(f, " ", 5, 9), "template", template)
          template_rows = template_rows + 1
        end
      end
    end
  end
  file:close()
  local n = #skelwy.templates()
  check(headings == n, headings, "templates in the file,", n, "in the library")
  check(rows > 3 * n and template_rows == 3 * n, rows, "rows,", template_rows, "of templates")
end

-- Errors are Lua errors whose value is the engine's text.
do
  local cases = {
    {"", "empty stack"},
    {"a)", "pos: 1 error: empty stack"},
    {"a|b", "pos: 1 error: invalid split"},
    {"(ab", "unbalanced group"},
    {"(a>", "pos: 2 error: unbalanced group"},
  }
  for _, case in ipairs(cases) do
    check(error_of(skelwy.compile, case[1]) == case[2], case[1], tostring(error_of(skelwy.compile, case[1])))
  end
  for _, name in ipairs({"funny", "MiddleEarth\0", "MiddleEarth\0x"}) do
    check(error_of(skelwy.template, name) == "unknown template", "an unknown template", name)
  end
  check(error_of(skelwy.compile, "s", {letters = {ab = {"x"}}}):find("one character", 1, true),
        "a key of two characters")
  check(error_of(skelwy.compile, "s", {letters = {s = {"x\0y"}}}):find("NUL", 1, true),
        "a text holding a NUL")
  check(error_of(skelwy.compile, "s", {letters = {s = "x"}}):find("must be a list", 1, true),
        "texts that are no list")
  for _, case in ipairs({{"<", "x", "invalid letter U+003C"}, {" ", "x", "invalid letter U+0020"},
                         {"\u{3000}", "x", "invalid letter U+3000"},
                         {"s", "\xff", "invalid text for letter U+0073"}}) do
    local err = error_of(skelwy.compile, "s", {letters = {[case[1]] = {case[2]}}})
    check(err == case[3], "the letter", case[1], tostring(err))
  end
  -- A draw past the work limit fails, and leaves the generator as it was.
  local costly = "(a|b)" .. string.rep("(!\u{DF}", 200) .. string.rep(")", 200)
  local limited = skelwy.compile(costly, {draw_work_limit = 1000})
  local rng = skelwy.random(5)
  local before = rng:save_state()
  check(error_of(limited.draw, limited, rng) == "work limit", "draw past the limit")
  check(error_of(limited.draw_many, limited, 3, rng) == "work limit", "draw_many past the limit")
  check(rng:save_state() == before, "a failed draw moved the generator")
  check(#skelwy.compile(costly, {draw_work_limit = 0}):draw(rng) > 400, "no limit")
end

-- Letters replace the built-in ones; a key may be any one character.
do
  local p = skelwy.compile("s\u{4E2D}c", {letters = {s = {"x", "y"}, ["\u{4E2D}"] = {"zh"}}})
  for _, name in ipairs(p:draw_many(20, skelwy.random(1))) do
    check(name == "xzhc" or name == "yzhc", name)
  end
end

-- Lists of texts that are tables with metamethods: an __index that makes a
-- new string on every read (and collects garbage, so that an earlier text
-- held by nothing but the module would be freed), and __len that lies.
do
  local made = setmetatable({}, {
    __len = function() return 3 end,
    __index = function(_, i)
      collectgarbage("collect")
      return string.rep("syl", 3) .. i
    end,
  })
  local names = skelwy.compile("s", {letters = {s = made}}):distinct_names(100, skelwy.random(1))
  table.sort(names)
  check(table.concat(names, " ") == "sylsylsyl1 sylsylsyl2 sylsylsyl3", table.concat(names, " "))
  for _, length in ipairs({-1, (1 << 61) + 1, math.maxinteger}) do
    local lying = setmetatable({}, {
      __len = function() return length end,
      __index = function(_, i) if i <= 3 then return "x" end end,
    })
    local err = error_of(skelwy.compile, "s", {letters = {s = lying}})
    check(err and err:find("must be a list", 1, true), "a length of", length, tostring(err))
  end
end

-- Seeds: an integer's 64 bits, unsigned; or a string of decimal digits.
do
  local function first(seed) return skelwy.random(seed):next() end
  check(first(-1) == first("18446744073709551615"), "-1 is 2^64 - 1")
  check(first(0xffffffffffffffff) == first(-1), "the hexadecimal literal")
  check(first(math.mininteger) == first("9223372036854775808"), "2^63")
  check(first(3.0) == first(3), "an integral float")
  for _, bad in ipairs({"18446744073709551616", "-1", "1e3", "", " 1", 2.5, 2^63, {}}) do
    check(error_of(skelwy.random, bad) ~= nil, "the seed", tostring(bad))
  end
  local rng = skelwy.random(2024)
  local copy, other = rng:copy(), skelwy.random(7)
  other:restore_state(rng:save_state())
  local a, b, c = rng:next(), copy:next(), other:next()
  check(a == b and b == c, "copies and restored states continue the stream")
  check(#rng:save_state() == 64 and rng:save_state():match("^[0-9a-f]+$"), rng:save_state())
  check(error_of(rng.restore_state, rng, string.rep("0", 64)) ~= nil, "the all-zero state")
  check(error_of(rng.restore_state, rng, "xyz") ~= nil, "a text that is no state")
  rng:seed(2024)
  check(rng:next() == a, "seeding again")
end

-- Counting, distinct names and templates.
do
  local p = skelwy.compile("(a|b)(c|d)")
  local count, bound = p:count_names()
  check(count == 4 and bound == "exact", count, bound)
  count, bound = p:count_names(3)
  check(count == 3 and bound == "more than", count, bound)
  count, bound = p:count_ways()
  check(count == 4 and bound == "exact", "ways", count, bound)
  count, bound = p:count_ways(2)
  check(count == 2 and bound == "more than", "ways", count, bound)
  -- Past what a Lua integer holds, the count stops at math.maxinteger.
  count, bound = skelwy.compile(string.rep("s", 30)):count_ways()
  check(count == math.maxinteger and bound == "more than", "ways past 2^63", count, bound)
  count, bound = skelwy.compile(string.rep("s", 30)):count_ways(-1)
  check(count == math.maxinteger and bound == "more than", "ways with no cap", count, bound)
  count, bound = skelwy.compile("ssss"):count_names(nil, 1 << 16)
  check(count > 0 and bound == "at least", count, bound)
  local names = p:distinct_names(1 << 40, skelwy.random(3))
  table.sort(names)
  check(table.concat(names, " ") == "ac ad bc bd", table.concat(names, " "))
  check(#skelwy.templates() > 0 and skelwy.templates()[1].name == "ChineseNames", "templates")
  check(skelwy.version:match("^%d+%.%d+%.%d+$"), skelwy.version)
end

-- Handles: closed ones refuse, and the collector frees the rest.
do
  local p = skelwy.compile("(a)")
  do
    local rng <close> = skelwy.random(1)
    check(p:draw(rng) == "a", "a to-be-closed generator")
  end
  p:close()
  check(error_of(p.draw, p, skelwy.random(1)):find("closed", 1, true), "a closed pattern")
  for _ = 1, 2000 do skelwy.compile("sss"):draw_many(10, skelwy.random(1)) end
  collectgarbage()
  check(error_of(p.draw, "not a pattern", skelwy.random(1)) ~= nil, "a string as the pattern")
end

if failures > 0 then
  io.stderr:write(failures, " checks failed\n")
  os.exit(1)
end
print("the Lua module passed")
