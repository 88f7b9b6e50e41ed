#include "app/config.h"

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/flags.h"

namespace skelwy::app {

// The help text lists the version option as -v although its letter is V;
// the text is kept as users know it.
const std::string_view UsageText = R"usage(This is skelwy, a fantasy name generator cli.

Usage: skelwy [-vlc] <name|code>

Options:
-c --count    How many names to generate
-l --list     List pre-compiled shortcuts
-v --version  Show program version

pattern  syntax The  letters s,  v, V,  c, B,  C, i,  m, M,  D, and  d
represent different types of random replacements:

s - generic syllable
v - vowel
V - vowel or vowel combination
c - consonant
B - consonant or consonant combination suitable for beginning a word
C - consonant or consonant combination suitable anywhere in a word
i - insult
m - mushy name
M - mushy name ending
D - consonant suited for a stupid person's name
d - syllable suited for a stupid person's name (begins with a vowel)
Everything else is emitted literally.

All  characters  between parenthesis  ()  are  emitted literally.  For
example, the pattern s(dim), emits  a random generic syllable followed
by dim.

Characters  between angle  brackets <>  emit patterns  from the  table
above. Imagine the entire pattern is wrapped in one of these.

In  both  types of  groupings,  a  vertical  bar  | denotes  a  random
choice. Empty groups are allowed.  For example, (foo|bar) emits either
foo or bar. The pattern <c|v|>  emits a constant, vowel, or nothing at
all.

An exclamation point ! means  to capitalize the component that follows
it. For  example, !(foo) will emit  Foo and v!s will  emit a lowercase
vowel followed by a capitalized syllable, like eRod.)usage";

namespace {

// A flat map from key to typed value. Each loaded layer replaces, key by key,
// what earlier layers put there.
class SettingsStore {
 public:
  using Layer = std::map<std::string, FlagValue, std::less<>>;

  Error Load(const Layer& layer) {
    for (const auto& entry : layer) {
      if (entry.first.empty()) return Error("a settings key is empty");
    }
    for (const auto& [key, value] : layer) values_[key] = value;
    return {};
  }

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }

  // Fields whose key is absent keep their zero value.
  Result<Config> Decode() const {
    Config config;
    Error err = DecodeInto("version", config.Showversion);
    if (!err) err = DecodeInto("list", config.Listshortcuts);
    if (!err) err = DecodeInto("count", config.Count);
    if (err) return err;
    return config;
  }

 private:
  template <typename T>
  Error DecodeInto(std::string_view key, T& field) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const T* value = std::get_if<T>(&it->second)) {
      field = *value;
      return {};
    }
    return Error("key \"" + std::string(key) + "\" holds a value of the wrong kind");
  }

  Layer values_;
};

}  // namespace

Result<Config> InitConfig(Writer& output, const std::vector<std::string>& args) {
  SettingsStore store;
  if (Error err = store.Load({{"count", DefaultCount}})) {
    return Error::WithContext("failed to load default values", err);
  }

  FlagSet flags;
  flags.Bool("list", 'l', false, "show list of precompiled codes");
  flags.Bool("version", 'V', false, "show program version");
  // The count's 160 lives in the defaults layer only; the option's own zero
  // never reaches the record unless the command line sets it.
  flags.Int64("count", 'c', 0, "how many names to generate");
  flags.SetHelpHandler([&output] {
    // A usage text that cannot be written fails the run like any other
    // output, rather than reporting success.
    if (Error err = output.Write(std::string(UsageText) + "\n")) Die(err);
    std::exit(0);  // flushes the standard streams
  });
  if (Error err = flags.Parse(args)) {
    return Error::WithContext("failed to parse program arguments", err);
  }

  // An option the command line left alone does not hide a default.
  SettingsStore::Layer options;
  for (const Flag& flag : flags.Flags()) {
    if (flag.given || !store.Has(flag.name)) options[flag.name] = flag.value;
  }
  if (Error err = store.Load(options)) return Error::WithContext("error loading flags", err);

  Result<Config> config = store.Decode();
  if (!config.ok()) return Error::WithContext("error unmarshalling", config.error());
  if (!flags.Args().empty()) config->Code = flags.Args().front();
  return config;
}

}  // namespace skelwy::app
