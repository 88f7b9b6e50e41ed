/*
 * Holds the ready-made patterns under their names in one constant array, and hands them out either
 * as a whole or one at a time by name. A lookup bisects the array, so it depends on the entries'
 * order, which a check during compilation guarantees. The pattern strings pass through unread:
 * nothing here parses them. Results refer straight into the array, which lives as long as the
 * program, so callers neither free nor copy anything.
 */
#include "skelwy/templates.h"

#include <algorithm>

namespace skelwy {
namespace {

// In byte order of the names, so that lookups can bisect. Constant data:
// nothing is built at start-up.
constexpr Template kTemplates[] = {
    {"ChineseNames",
     "(zh|x|q|sh|h)(ao|ian|uo|ou|ia)(|(l|w|c|p|b|m)(ao|ian|uo|ou|ia)(|n)|-(l|w|c|p|b|m)(ao|ian|u"
     "o|ou|ia)(|(d|j|q|l)(a|ai|iu|ao|i)))"},
    {"DragonRiders", "c<s|cvc>"},
    {"DragonsPern", "<<s|ss>|<VC|vC|B|BVs|Vs>><v|V|v|<v(l|n|r)|vc>>(th)"},
    {"FantasyHL",
     "(ch|cht|sh|cal|val|ell|har|shar|shal|rel|laen|ral|jht|alr|ch|cht|av)(|(is|al|ow|ish|ul|el|"
     "ar|iel))(aren|aeish|aith|even|adur|ulash|alith|atar|aia|erin|aera|ael|ira|iel|ahur|ishul)"},
    {"FantasyJGZ",
     "(aj|ch|etz|etzl|tz|kal|gahn|kab|aj|izl|ts|jaj|lan|kach|chaj|qaq|jol|ix|az|biq|nam)(|(<vc>|"
     "aw|al|yes|il|ay|en|tom||oj|im|ol|aj|an|as))(aj|am|al|aqa|ende|elja|ich|ak|ix|in|ak|al|il|e"
     "k|ij|os|al|im)"},
    {"FantasyKJY",
     "(yi|shu|a|be|na|chi|cha|cho|ksa|yi|shu)(th|dd|jj|sh|rr|mk|n|rk|y|jj|th)(us|ash|eni|akra|na"
     "i|ral|ect|are|el|urru|aja|al|uz|ict|arja|ichi|ural|iru|aki|esh)"},
    {"FantasyKN",
     "(taith|kach|chak|kank|kjar|rak|kan|kaj|tach|rskal|kjol|jok|jor|jad|kot|kon|knir|kror|kol|t"
     "ul|rhaok|rhak|krol|jan|kag|ryr)(<vc>|in|or|an|ar|och|un|mar|yk|ja|arn|ir|ros|ror)(|(mund|a"
     "rd|arn|karr|chim|kos|rir|arl|kni|var|an|in|ir|a|i|as))"},
    {"FantasyNL",
     "(ethr|qil|mal|er|eal|far|fil|fir|ing|ind|il|lam|quel|quar|quan|qar|pal|mal|yar|um|ard|enn|"
     "ey)(|(<vc>|on|us|un|ar|as|en|ir|ur|at|ol|al|an))(uard|wen|arn|on|il|ie|on|iel|rion|rian|an"
     "|ista|rion|rian|cil|mol|yon)"},
    {"FantasyR",
     "(|(<B>|s|h|ty|ph|r))(i|ae|ya|ae|eu|ia|i|eo|ai|a)(lo|la|sri|da|dai|the|sty|lae|due|li|lly|r"
     "i|na|ral|sur|rith)(|(su|nu|sti|llo|ria|))(|(n|ra|p|m|lis|cal|deu|dil|suir|phos|ru|dru|rin|"
     "raap|rgue))"},
    {"FantasySA",
     "(cham|chan|jisk|lis|frich|isk|lass|mind|sond|sund|ass|chad|lirt|und|mar|lis|il|<BVC>)(jask"
     "|ast|ista|adar|irra|im|ossa|assa|osia|ilsa|<vCv>)(|(an|ya|la|sta|sda|sya|st|nya))"},
    {"FantasySE",
     "(syth|sith|srr|sen|yth|ssen|then|fen|ssth|kel|syn|est|bess|inth|nen|tin|cor|sv|iss|ith|sen"
     "|slar|ssil|sthen|svis|s|ss|s|ss)(|(tys|eus|yn|of|es|en|ath|elth|al|ell|ka|ith|yrrl|is|isl|"
     "yr|ast|iy))(us|yn|en|ens|ra|rg|le|en|ith|ast|zon|in|yn|ys)"},
    {"Funny", "sdD"},
    {"GreekNames", "<s<v|V>(tia)|s<v|V>(os)|B<v|V>c(ios)|B<v|V><c|C>v(ios|os)>"},
    {"HawaiianNames1",
     "((h|k|l|m|n|p|w)|)(a|e|i|o|u)((h|k|l|m|n|p|w)|)(a|e|i|o|u)(((h|k|l|m|n|p|w)|)(a|e|i|o|u)|)"
     "(((h|k|l|m|n|p|w)|)(a|e|i|o|u)|)(((h|k|l|m|n|p|w)|)(a|e|i|o|u)|)(((h|k|l|m|n|p|w)|)(a|e|i|"
     "o|u)|)"},
    {"HawaiianNames2",
     "((h|k|l|m|n|p|w|)(a|e|i|o|u|a|e|i|o|u|ae|ai|ao|au|oi|ou|eu|ei)(k|l|m|n|p|)|)(h|k|l|m|n|p|w"
     "|)(a|e|i|o|u|a|e|i|o|u|ae|ai|ao|au|oi|ou|eu|ei)(k|l|m|n|p|)"},
    {"Idiots", "ii"},
    {"JapaneseNamesConstrained",
     "(aka|aki|bashi|gawa|kawa|furu|fuku|fuji|hana|hara|haru|hashi|hira|hon|hoshi|ichi|iwa|kami|"
     "kawa|ki|kita|kuchi|kuro|marui|matsu|miya|mori|moto|mura|nabe|naka|nishi|no|da|ta|o|oo|oka|"
     "saka|saki|sawa|shita|shima|i|suzu|taka|take|to|toku|toyo|ue|wa|wara|wata|yama|yoshi|kei|ko"
     "|zawa|zen|sen|ao|gin|kin|ken|shiro|zaki|yuki|asa)(||||||||||bashi|gawa|kawa|furu|fuku|fuji"
     "|hana|hara|haru|hashi|hira|hon|hoshi|chi|wa|ka|kami|kawa|ki|kita|kuchi|kuro|marui|matsu|mi"
     "ya|mori|moto|mura|nabe|naka|nishi|no|da|ta|o|oo|oka|saka|saki|sawa|shita|shima|suzu|taka|t"
     "ake|to|toku|toyo|ue|wa|wara|wata|yama|yoshi|kei|ko|zawa|zen|sen|ao|gin|kin|ken|shiro|zaki|"
     "yuki|sa)"},
    {"JapaneseNamesDiverse",
     "(a|i|u|e|o|||||)(ka|ki|ki|ku|ku|ke|ke|ko|ko|sa|sa|sa|shi|shi|shi|su|su|se|so|ta|ta|chi|chi"
     "|tsu|te|to|na|ni|ni|nu|nu|ne|no|no|ha|hi|fu|fu|he|ho|ma|ma|ma|mi|mi|mi|mu|mu|mu|mu|me|mo|m"
     "o|mo|ya|yu|yu|yu|yo|ra|ra|ra|ri|ru|ru|ru|re|ro|ro|ro|wa|wa|wa|wa|wo|wo)(ka|ki|ki|ku|ku|ke|"
     "ke|ko|ko|sa|sa|sa|shi|shi|shi|su|su|se|so|ta|ta|chi|chi|tsu|te|to|na|ni|ni|nu|nu|ne|no|no|"
     "ha|hi|fu|fu|he|ho|ma|ma|ma|mi|mi|mi|mu|mu|mu|mu|me|mo|mo|mo|ya|yu|yu|yu|yo|ra|ra|ra|ri|ru|"
     "ru|ru|re|ro|ro|ro|wa|wa|wa|wa|wo|wo)(|(ka|ki|ki|ku|ku|ke|ke|ko|ko|sa|sa|sa|shi|shi|shi|su|"
     "su|se|so|ta|ta|chi|chi|tsu|te|to|na|ni|ni|nu|nu|ne|no|no|ha|hi|fu|fu|he|ho|ma|ma|ma|mi|mi|"
     "mi|mu|mu|mu|mu|me|mo|mo|mo|ya|yu|yu|yu|yo|ra|ra|ra|ri|ru|ru|ru|re|ro|ro|ro|wa|wa|wa|wa|wo|"
     "wo)|(ka|ki|ki|ku|ku|ke|ke|ko|ko|sa|sa|sa|shi|shi|shi|su|su|se|so|ta|ta|chi|chi|tsu|te|to|n"
     "a|ni|ni|nu|nu|ne|no|no|ha|hi|fu|fu|he|ho|ma|ma|ma|mi|mi|mi|mu|mu|mu|mu|me|mo|mo|mo|ya|yu|y"
     "u|yu|yo|ra|ra|ra|ri|ru|ru|ru|re|ro|ro|ro|wa|wa|wa|wa|wo|wo)(|(ka|ki|ki|ku|ku|ke|ke|ko|ko|s"
     "a|sa|sa|shi|shi|shi|su|su|se|so|ta|ta|chi|chi|tsu|te|to|na|ni|ni|nu|nu|ne|no|no|ha|hi|fu|f"
     "u|he|ho|ma|ma|ma|mi|mi|mi|mu|mu|mu|mu|me|mo|mo|mo|ya|yu|yu|yu|yo|ra|ra|ra|ri|ru|ru|ru|re|r"
     "o|ro|ro|wa|wa|wa|wa|wo|wo)))(|||n)"},
    {"MiddleEarth",
     "(bil|bal|ban|hil|ham|hal|hol|hob|wil|me|or|ol|od|gor|for|fos|tol|ar|fin|ere|leo|vi|bi|bren"
     "|thor)(|go|orbis|apol|adur|mos|ri|i|na|ole|n)(|tur|axia|and|bo|gil|bin|bras|las|mac|grim|w"
     "ise|l|lo|fo|co|ra|via|da|ne|ta|y|wen|thiel|phin|dir|dor|tor|rod|on|rdo|dis)"},
    {"OldLatinPlaceNames", "sv(nia|lia|cia|sia)"},
    {"Pokemon", "<i|s>v(mon|chu|zard|rtle)"},
};

// Compares each name with its predecessor only; since the order is transitive, that settles it for
// the whole table. It is constexpr so that the static_assert below can run it.
constexpr bool Sorted() {
  // Starts at 1 because entry 0 has no predecessor: the first comparison is ChineseNames with
  // DragonRiders.
  for (std::size_t i = 1; i < std::size(kTemplates); ++i) {
    // Requires strictly less, so a repeated name fails as well as a misplaced one, and a name can
    // match one entry at most. Capitals sort before small letters in byte order.
    if (!(kTemplates[i - 1].name < kTemplates[i].name)) return false;
  }
  return true;
}
// Stops the build when a new or renamed entry breaks the order. An entry named Elves put after
// Pokemon would fail here, instead of leaving a table in which bisecting could miss names that are
// present.
static_assert(Sorted());

}  // namespace

// The span takes its length from the array, so a new entry shows up without a count to update.
// Callers see the entries in byte order of their names.
std::span<const Template> Templates() noexcept { return kTemplates; }

// Needs an exact match, case included, and returns nullptr for an unknown name. The pointer leads
// into the table itself and stays valid throughout the program.
const Template* FindTemplate(std::string_view name) noexcept {
  // Finds the first entry whose name is not less than the one sought, in about five comparisons
  // for 21 entries. The comparison must be the same order that Sorted() checks, or the bisection
  // could turn the wrong way.
  const auto it =
      std::lower_bound(std::begin(kTemplates), std::end(kTemplates), name,
                       [](const Template& t, std::string_view n) { return t.name < n; });
  // The end test comes first because a name past the last entry, such as "funny" in small letters,
  // leaves nothing to dereference. The name must then be compared, since the bisection gives only
  // a position: "Fu" lands on Funny and an empty name on ChineseNames, and both yield nullptr.
  return it != std::end(kTemplates) && it->name == name ? it : nullptr;
}

}  // namespace skelwy
