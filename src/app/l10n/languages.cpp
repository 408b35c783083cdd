/*
 * Holds the fixed table of interface languages and the searches over it. A locale is matched by
 * canonical language and script, a stored key by its exact text, and a catalog by its locale name,
 * which is the row's key when the row made it. Each row carries a factory, so a match leads
 * straight to a new catalog. The searches return pointers into the static table, which callers
 * must not delete.
 */
#include "app/l10n/languages.h"

#include <string>

#include "app/l10n/catalogs.h"

namespace l10n {
namespace {

// Gives the catalog classes one function signature, so a row can hold its factory as a plain
// function pointer.
template <typename Class>
std::unique_ptr<L> make(QString localeName) {
  return std::make_unique<Class>(std::move(localeName));
}

constexpr Qt::LayoutDirection ltr = Qt::LeftToRight;
constexpr Qt::LayoutDirection rtl = Qt::RightToLeft;

// Traditional Chinese's region is only its own: a device naming zh without a region is
// counted in CN whatever its script (see core::deviceCountry).
constexpr Language kLanguages[] = {
    {"ko", "ko", "", "한국어", "KR", ltr, make<LKo>},
    {"en", "en", "", "English", "US", ltr, make<LEn>},
    {"ja", "ja", "", "日本語", "JP", ltr, make<LJa>},
    {"zh", "zh", "", "简体中文", "CN", ltr, make<LZh>},
    {"zh_Hant", "zh", "Hant", "繁體中文", "TW", ltr, make<LZhHant>},
    {"es", "es", "", "Español", "ES", ltr, make<LEs>},
    {"fr", "fr", "", "Français", "FR", ltr, make<LFr>},
    {"de", "de", "", "Deutsch", "DE", ltr, make<LDe>},
    {"it", "it", "", "Italiano", "IT", ltr, make<LIt>},
    {"pt", "pt", "", "Português", "BR", ltr, make<LPt>},
    {"ru", "ru", "", "Русский", "RU", ltr, make<LRu>},
    {"ar", "ar", "", "العربية", "SA", rtl, make<LAr>},
    {"hi", "hi", "", "हिन्दी", "IN", ltr, make<LHi>},
    {"bn", "bn", "", "বাংলা", "BD", ltr, make<LBn>},
    {"id", "id", "", "Bahasa Indonesia", "ID", ltr, make<LId>},
    {"ms", "ms", "", "Bahasa Melayu", "MY", ltr, make<LMs>},
    {"vi", "vi", "", "Tiếng Việt", "VN", ltr, make<LVi>},
    {"th", "th", "", "ไทย", "TH", ltr, make<LTh>},
    {"tr", "tr", "", "Türkçe", "TR", ltr, make<LTr>},
    {"pl", "pl", "", "Polski", "PL", ltr, make<LPl>},
    {"nl", "nl", "", "Nederlands", "NL", ltr, make<LNl>},
    {"sv", "sv", "", "Svenska", "SE", ltr, make<LSv>},
    {"uk", "uk", "", "Українська", "UA", ltr, make<LUk>},
    {"fa", "fa", "", "فارسی", "IR", rtl, make<LFa>},
    {"he", "he", "", "עברית", "IL", rtl, make<LHe>},
    {"fil", "fil", "", "Filipino", "PH", ltr, make<LFil>},
    {"sw", "sw", "", "Kiswahili", "KE", ltr, make<LSw>},
    {"ro", "ro", "", "Română", "RO", ltr, make<LRo>},
    {"cs", "cs", "", "Čeština", "CZ", ltr, make<LCs>},
    {"el", "el", "", "Ελληνικά", "GR", ltr, make<LEl>},
    {"hu", "hu", "", "Magyar", "HU", ltr, make<LHu>},
};

}  // namespace

std::unique_ptr<L> Language::catalog() const { return makeCatalog(QString::fromLatin1(key)); }

std::span<const Language> languages() { return kLanguages; }

const Language* languageFor(const intl::Locale& locale) {
  // The rows hold canonical codes, so the locale's language is made canonical before it is
  // compared.
  const std::string language = intl::canonicalLanguage(locale.language);
  // The script counts only for "zh" with "Hant": "zh" with "Hans" takes the "zh" row, and "en"
  // with "Latn" the "en" row.
  const std::string_view script = language == "zh" && locale.script == "Hant" ? "Hant" : "";
  for (const Language& row : kLanguages) {
    if (language == row.language && script == row.script) return &row;
  }
  return nullptr;
}

// The match is exact and case-sensitive: "zh_Hant" finds its row, "zh-Hant" and "ZH" find none.
const Language* languageByKey(QStringView key) {
  for (const Language& row : kLanguages) {
    if (key == QLatin1StringView(row.key)) return &row;
  }
  return nullptr;
}

// A catalog built under a name that is no key, such as "ar_EG", counts as left to right.
Qt::LayoutDirection directionOf(const L& catalog) {
  const Language* row = languageByKey(catalog.localeName());
  return row ? row->direction : Qt::LeftToRight;
}

}  // namespace l10n
