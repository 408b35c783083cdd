/*
 * Keeps a fixed table of language keys and own names; languageNames() gives a view of the whole
 * table and languageName() searches it from the top.
 */
#include "app/features/onboarding/language_names.h"

namespace onboarding {
namespace {

constexpr LanguageName kNames[] = {
    {"ko", "한국어"},         {"en", "English"},          {"ja", "日本語"},
    {"zh", "简体中文"},       {"zh_Hant", "繁體中文"},    {"es", "Español"},
    {"fr", "Français"},       {"de", "Deutsch"},          {"it", "Italiano"},
    {"pt", "Português"},      {"ru", "Русский"},          {"ar", "العربية"},
    {"hi", "हिन्दी"},           {"bn", "বাংলা"},            {"id", "Bahasa Indonesia"},
    {"ms", "Bahasa Melayu"},  {"vi", "Tiếng Việt"},       {"th", "ไทย"},
    {"tr", "Türkçe"},         {"pl", "Polski"},           {"nl", "Nederlands"},
    {"sv", "Svenska"},        {"uk", "Українська"},       {"fa", "فارسی"},
    {"he", "עברית"},          {"fil", "Filipino"},        {"sw", "Kiswahili"},
    {"ro", "Română"},         {"cs", "Čeština"},          {"el", "Ελληνικά"},
    {"hu", "Magyar"},
};

}  // namespace

// The span points into the constant table, which lives as long as the program, so callers may keep
// it.
std::span<const LanguageName> languageNames() { return kNames; }

QString languageName(const QString& key) {
  for (const LanguageName& n : kNames) {
    // The whole key must match, case included: "zh_Hant" finds its own entry, "zh-hant" ends in
    // the empty string.
    if (key == QLatin1String(n.key)) return QString::fromUtf8(n.name);
  }
  return {};
}

}  // namespace onboarding
