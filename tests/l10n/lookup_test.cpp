/*
 * Checks how a locale becomes a catalog. lookupL picks the class and throws UnsupportedLocale for
 * a language without one, LDelegate answers the same question through isSupported and load, and
 * L::setCurrent puts in place the catalog that L::of returns. The last test starts by expecting
 * L::of to throw, so no catalog may have been set earlier in the same process.
 */
#include "app/l10n/lookup.h"
#include "app/l10n/catalogs.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace l10n {
namespace {

intl::Locale locale(const char* language, const char* script = "", const char* region = "") {
  return {language, script, region};
}

// Old codes are mapped to the current ones first: in gives id, iw gives he, mo gives ro. For
// Chinese the script decides and not the region, so zh with TW but no script is still LZh.
TEST(LookupL, PicksTheClassByCanonicalLanguage) {
  struct Case {
    intl::Locale locale;
    const char* localeName;
    const std::type_info& type;
  } cases[] = {
      {locale("in"), "id", typeid(LId)},
      {locale("iw"), "he", typeid(LHe)},
      {locale("mo"), "ro", typeid(LRo)},
      {locale("en", "", "GB"), "en", typeid(LEn)},
      {locale("zh"), "zh", typeid(LZh)},
      {locale("zh", "", "TW"), "zh", typeid(LZh)},
      {locale("zh", "Hant"), "zh_Hant", typeid(LZhHant)},
      {locale("zh", "Hant", "HK"), "zh_Hant", typeid(LZhHant)},
      {locale("zh", "Hans"), "zh", typeid(LZh)},
      {locale("fil", "", "PH"), "fil", typeid(LFil)},
      {locale("sr", "Hant"), nullptr, typeid(void)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.toTag());
    // A null name marks a locale that must be refused; typeid(void) only fills the field. The sr
    // row shows that the script Hant alone does not lead to a Chinese class.
    if (!c.localeName) {
      EXPECT_THROW(lookupL(c.locale), UnsupportedLocale);
      continue;
    }
    const std::unique_ptr<L> catalog = lookupL(c.locale);
    EXPECT_EQ(catalog->localeName(), QLatin1StringView(c.localeName));
    EXPECT_EQ(typeid(*catalog), c.type);
  }
}

TEST(LookupL, EveryLanguageHasItsClassAndName) {
  const char* codes[] = {"ar", "bn", "cs", "de", "el", "en", "es", "fa", "fil", "fr",
                         "he", "hi", "hu", "id", "it", "ja", "ko", "ms", "nl",  "pl",
                         "pt", "ro", "ru", "sv", "sw", "th", "tr", "uk", "vi",  "zh"};
  for (const char* code : codes)
    EXPECT_EQ(lookupL(locale(code))->localeName(), QLatin1StringView(code)) << code;
}

TEST(LookupL, UnsupportedLanguageNamesTheLocale) {
  try {
    lookupL(locale("tl", "", "PH"));
    FAIL() << "tl has no catalog";
  } catch (const UnsupportedLocale& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("L.delegate failed to load unsupported locale \"tl_PH\". ", 0), 0u)
        << message;
    EXPECT_NE(message.find("generator"), std::string::npos);
  }
}

TEST(LDelegate, SupportsTheThirtyCodesOnly) {
  const LDelegate delegate;
  EXPECT_TRUE(delegate.isSupported(locale("fil")));
  EXPECT_TRUE(delegate.isSupported(locale("in")));
  EXPECT_TRUE(delegate.isSupported(locale("zh", "Hant", "TW")));
  EXPECT_TRUE(delegate.isSupported(locale("en", "Latn", "GB")));
  EXPECT_FALSE(delegate.isSupported(locale("tl")));
  EXPECT_FALSE(delegate.isSupported(locale("zh_Hant")));  // a locale name, not a language
  EXPECT_FALSE(delegate.isSupported(locale("")));
  EXPECT_EQ(delegate.load(locale("iw"))->localeName(), u"he");
  EXPECT_FALSE(delegate.shouldReload(LDelegate()));
}

TEST(LOf, FailsBeforeACatalogIsSetThenAnswersTheCurrentOne) {
  EXPECT_THROW(L::of(), std::logic_error);
  L::setCurrent(lookupL(locale("de")));
  // A reference, not a copy: setCurrent must keep a replaced catalog alive, or this would dangle
  // after the next call.
  const L& first = L::of();
  EXPECT_EQ(first.localeName(), u"de");
  L::setCurrent(lookupL(locale("ja")));
  EXPECT_EQ(L::of().localeName(), u"ja");
  EXPECT_EQ(first.localeName(), u"de");  // an earlier catalog stays usable
}

}  // namespace
}  // namespace l10n
