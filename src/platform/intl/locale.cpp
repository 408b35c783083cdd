/*
 * Splits locale names into language, script and region, replaces deprecated subtags from small
 * tables and finds the platform's current locale. Parsing only normalises case; replacing old
 * codes is a separate step through canonical(). platformLocale() tries the override first, then
 * the environment variables, then Qt, and returns the parsed form without canonicalising it.
 */
#include "platform/intl/locale.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace intl {
namespace {

// One replacement. Codes are compared exactly, so "from" must be in the case that parse()
// produces: lower for languages, title for scripts, upper for regions.
struct Alias {
  std::string_view from;
  std::string_view to;
};

// Language subtags the IANA registry marks deprecated with a preferred value. Macrolanguage
// relations and CLDR's own aliases (tl -> fil) are deliberately not here.
constexpr Alias kLanguageAliases[] = {
    {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"},
    {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"},
    {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"},
    {"guv", "duz"}, {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"in", "id"},   {"iw", "he"},
    {"jeg", "oyb"}, {"ji", "yi"},   {"jw", "jv"},   {"kgc", "tdf"}, {"kgh", "kml"}, {"koj", "kwv"},
    {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"}, {"kzj", "dtp"},
    {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mo", "ro"},   {"mst", "mry"},
    {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"},
    {"oun", "vaj"}, {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"},
    {"pry", "prt"}, {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
    {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"},
    {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"},
    {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
};

// Region subtags the registry marks deprecated with a preferred value (CS, NT, SU, YU and AN
// have none and stay as they are).
constexpr Alias kRegionAliases[] = {
    {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
};

constexpr Alias kScriptAliases[] = {{"Qaai", "Zinh"}};

// Returns the code itself when nothing matches. The result is not looked up again, so an entry
// must name the final code, not another deprecated one.
template <std::size_t N>
std::string lookup(const Alias (&table)[N], std::string_view code) {
  for (const Alias& alias : table) {
    if (alias.from == code) return std::string(alias.to);
  }
  return std::string(code);
}

// These helpers handle ASCII only and, unlike the <cctype> functions, do not depend on the C
// locale or on char being signed.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// all_of is true for an empty range, so emptiness is tested apart; otherwise "-US" would pass with
// an empty language.
bool allOf(std::string_view s, bool (*pred)(char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

std::string uppered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

// Guards overrideLocale, which both platformLocale() and setPlatformLocaleOverride() use.
std::mutex overrideMutex;
std::optional<Locale> overrideLocale;

}  // namespace

Locale Locale::parse(std::string_view text) {
  // POSIX form: language[_territory][.codeset][@modifier]
  if (auto cut = text.find_first_of(".@"); cut != std::string_view::npos) {
    // "en_GB.UTF-8" becomes "en_GB". A modifier is lost as well, so "sr_RS@latin" gets no script.
    text = text.substr(0, cut);
  }
  Locale out;
  // Tested after the cut, so "C.UTF-8" matches too. Without this, "C" would be read as a language
  // "c".
  if (text == "C" || text == "POSIX") return out;
  std::size_t index = 0;
  while (!text.empty()) {
    const auto end = text.find_first_of("-_");
    // Without a further separator end is npos, and substr then takes all that is left.
    const std::string_view part = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (index++ == 0) {
      // A first part with anything but letters makes the whole text unknown, as in "123-US".
      if (!allOf(part, isAlpha)) return Locale{};
      out.language = lowered(part);
    } else if (out.script.empty() && out.region.empty() && part.size() == 4 &&
               allOf(part, isAlpha)) {
      // A script counts only before the region. In "zh-Hant-TW", Hant has four letters and becomes
      // the script, then TW has two and becomes the region.
      out.script = lowered(part);
      // The part is lowered first, so "HANT" also ends as "Hant".
      out.script[0] = upper(out.script[0]);
    } else if (out.region.empty() && ((part.size() == 2 && allOf(part, isAlpha)) ||
                                      (part.size() == 3 && allOf(part, isDigit)))) {
      // Takes two letters or three digits; upper-casing leaves "419" as it is.
      out.region = uppered(part);
    } else {
      // What was read so far is kept: "de-DE-1996" gives de and DE.
      break;  // a variant or extension: not part of this type
    }
  }
  return out;
}

Locale Locale::canonical() const {
  return Locale{canonicalLanguage(language), canonicalScript(script), canonicalRegion(region)};
}

std::string Locale::toTag(char sep) const {
  std::string out = language;
  // Empty subtags add no separator, so zh with only the region TW gives "zh-TW".
  for (const std::string* part : {&script, &region}) {
    if (!part->empty()) out += sep + *part;
  }
  return out;
}

std::string canonicalLanguage(std::string_view language) {
  return lookup(kLanguageAliases, language);
}

std::string canonicalRegion(std::string_view region) { return lookup(kRegionAliases, region); }

std::string canonicalScript(std::string_view script) { return lookup(kScriptAliases, script); }

Locale platformLocale() {
  {
    // The inner block releases the lock once the override is copied, before the environment is
    // read.
    std::lock_guard lock(overrideMutex);
    if (overrideLocale) return *overrideLocale;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. The first one with text decides even if it names no
    // language: LC_ALL=C gives an empty locale, and LANG is not read.
    if (value && *value) return Locale::parse(value);
  }
  return Locale::parse(QLocale::system().name().toStdString());
}

void setPlatformLocaleOverride(std::optional<Locale> locale) {
  std::lock_guard lock(overrideMutex);
  overrideLocale = std::move(locale);
}

}  // namespace intl
