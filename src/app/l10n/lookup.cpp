#include "app/l10n/lookup.h"

#include "app/l10n/languages.h"

namespace l10n {
namespace {

template <typename Class>
std::unique_ptr<L> make(const char* name) {
  return std::make_unique<Class>(QString::fromLatin1(name));
}

struct Entry {
  const char* code;
  std::unique_ptr<L> (*create)(const char*);
};

// In the order the classes are tried.
constexpr Entry kLanguages[] = {
    {"ar", make<LAr>}, {"bn", make<LBn>}, {"cs", make<LCs>},   {"de", make<LDe>},
    {"el", make<LEl>}, {"en", make<LEn>}, {"es", make<LEs>},   {"fa", make<LFa>},
    {"fil", make<LFil>}, {"fr", make<LFr>}, {"he", make<LHe>}, {"hi", make<LHi>},
    {"hu", make<LHu>}, {"id", make<LId>}, {"it", make<LIt>},   {"ja", make<LJa>},
    {"ko", make<LKo>}, {"ms", make<LMs>}, {"nl", make<LNl>},   {"pl", make<LPl>},
    {"pt", make<LPt>}, {"ro", make<LRo>}, {"ru", make<LRu>},   {"sv", make<LSv>},
    {"sw", make<LSw>}, {"th", make<LTh>}, {"tr", make<LTr>},   {"uk", make<LUk>},
    {"vi", make<LVi>}, {"zh", make<LZh>},
};

const Entry* find(std::string_view language) {
  for (const Entry& entry : kLanguages)
    if (language == entry.code) return &entry;
  return nullptr;
}

}  // namespace

std::unique_ptr<L> lookupL(const intl::Locale& locale) {
  const std::string language = intl::canonicalLanguage(locale.language);
  if (language == "zh" && locale.script == "Hant") return make<LZhHant>("zh_Hant");
  if (const Entry* entry = find(language)) return entry->create(entry->code);
  throw UnsupportedLocale(
      "L.delegate failed to load unsupported locale \"" + locale.toTag('_') +
      "\". This points to a fault in the catalog generator; please report it with a sample "
      "application and the generator configuration that was used.");
}

bool LDelegate::isSupported(const intl::Locale& locale) const {
  return find(intl::canonicalLanguage(locale.language)) != nullptr;
}

}  // namespace l10n
