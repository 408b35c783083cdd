#pragma once
// The 31 interface languages with the name each is written in. Names do not change with
// the interface language; the language and settings screens read them from here.
#include <QString>
#include <span>

namespace onboarding {

struct LanguageName {
  const char* key;   // the stored language key (localeKey)
  const char* name;  // UTF-8, in the language itself
};

// In the order of the application's locales.
std::span<const LanguageName> languageNames();
// The own name of a language key; empty for a key outside the list.
QString languageName(const QString& key);

}  // namespace onboarding
