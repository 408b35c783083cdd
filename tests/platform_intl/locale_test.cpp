/*
 * Checks how locale names are read, normalised and picked from the environment. Parsing splits a
 * name into language, script and region; canonical() then replaces outdated codes, and toTag()
 * writes the parts back. The last test changes the environment and a global override of the whole
 * process, so it has to put both back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/intl/locale.h"

namespace {

using intl::Locale;

TEST(Locale, ParsesPlatformAndTagForms) {
  struct Case {
    const char* text;
    Locale want;
  };
  // Case is normalised and both separators are accepted. What follows a dot or an at sign is
  // dropped, as is a variant like 1996. Names without a usable language, such as C or 12, give an
  // empty Locale.
  const Case cases[] = {
      {"zh_Hant", {"zh", "Hant", ""}},
      {"zh-Hant-TW", {"zh", "Hant", "TW"}},
      {"zh_hant_tw", {"zh", "Hant", "TW"}},
      {"en_GB.UTF-8", {"en", "", "GB"}},
      {"sr_RS@latin", {"sr", "", "RS"}},
      {"es-419", {"es", "", "419"}},
      {"EN", {"en", "", ""}},
      {"de-DE-1996", {"de", "", "DE"}},
      {"fil_PH.utf8", {"fil", "", "PH"}},
      {"C", {}},
      {"POSIX", {}},
      {"C.UTF-8", {}},
      {"", {}},
      {"12", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Locale::parse(c.text), c.want) << c.text;
}

TEST(Locale, CanonicalFormUsesOnlyTheRegistryAliases) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"in", "id"},
      {"iw-IL", "he-IL"},
      {"ji", "yi"},
      {"jw", "jv"},
      {"mo", "ro"},
      {"drw", "prs"},
      {"my-BU", "my-MM"},
      {"de-DD", "de-DE"},
      {"fr-FX", "fr-FR"},
      {"pt-TP", "pt-TL"},
      {"ar-YD", "ar-YE"},
      {"fr-ZR", "fr-CD"},
      // CLDR would turn these into fil, zh-Hant-TW, sr-RS: the registry does not.
      {"tl", "tl"},
      {"zh-TW", "zh-TW"},
      {"sh-YU", "sh-YU"},
      {"nl-AN", "nl-AN"},
      {"ko-KR", "ko-KR"},
      {"zh-Hant-HK", "zh-Hant-HK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Locale::parse(c.text).canonical().toTag(), c.want) << c.text;
  }
  EXPECT_EQ(Locale::parse("zh-Hant-TW").toTag('_'), "zh_Hant_TW");
}

// The checks here are EXPECT and not ASSERT: a fatal one would return early and leave later tests
// with the changed environment.
TEST(Locale, PlatformLocaleReadsEnvironmentInOrderAndHonoursOverride) {
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    // The value is copied into a std::string, since the pointer from getenv may not outlive the
    // setenv calls below.
    return std::pair<const char*, std::string>(name, v ? v : "");
  };
  const auto saved = {keep("LC_ALL"), keep("LC_MESSAGES"), keep("LANG")};

  // LC_ALL is set but empty, so it must be passed over in favour of LC_MESSAGES.
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(intl::platformLocale(), (Locale{"ko", "", "KR"}));
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(intl::platformLocale(), (Locale{"zh", "", "TW"}));
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(intl::platformLocale(), (Locale{"en", "", "US"}));

  intl::setPlatformLocaleOverride(Locale{"sw", "", ""});
  EXPECT_EQ(intl::platformLocale(), (Locale{"sw", "", ""}));
  intl::setPlatformLocaleOverride(std::nullopt);
  EXPECT_EQ(intl::platformLocale(), (Locale{"en", "", "US"}));

  for (const auto& [name, value] : saved) {
    // Unset and empty were both saved as "" and both come back as unset.
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
}

}  // namespace
