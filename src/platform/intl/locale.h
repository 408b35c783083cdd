#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace intl {

// The app's own small locale: language, script and region subtags, nothing else.
// Canonical forms follow the IANA subtag registry's deprecated codes only; ICU and QLocale
// add likely subtags and CLDR aliases (tl -> fil, zh-TW -> zh-Hant) that the settings must
// not see.
struct Locale {
  std::string language;  // "ko", "fil", "zh"; empty when unknown ("C", "POSIX")
  std::string script;    // "Hant" or empty
  std::string region;    // "TW", "419" or empty

  // Reads "zh_Hant", "zh-Hant-TW", "en_GB.UTF-8", "sr_RS@latin", "C". Subtags are
  // case-normalised (language lower, script title, region upper); variants are dropped.
  static Locale parse(std::string_view text);

  // The same locale with deprecated language, script and region codes replaced.
  Locale canonical() const;

  // "zh-Hant-TW" with sep '-', "zh_Hant_TW" with '_'.
  std::string toTag(char sep = '-') const;

  friend bool operator==(const Locale&, const Locale&) = default;
};

// The preferred value of a deprecated language code ("in" -> "id", "iw" -> "he"), else the
// code unchanged. Looked up as given: callers pass lower-case codes.
std::string canonicalLanguage(std::string_view language);
// The preferred value of a deprecated region code ("BU" -> "MM", "ZR" -> "CD"), else unchanged.
std::string canonicalRegion(std::string_view region);
std::string canonicalScript(std::string_view script);

// The platform's current locale: LC_ALL, then LC_MESSAGES, then LANG (the first that is set
// and not empty), else Qt's idea of the system locale. Not canonicalised.
Locale platformLocale();
// Tests pin the platform locale; nullopt goes back to the environment.
void setPlatformLocaleOverride(std::optional<Locale> locale);

}  // namespace intl
