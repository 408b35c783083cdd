#pragma once
#include <QString>
#include <QStringView>

#include <span>

namespace core {

struct CountryName {
  const char* code;  // two upper-case letters
  const char* name;  // UTF-8
};

// The country table of the time-zone database (its iso3166.tab), 249 entries in ascending
// order of the names by code point. Also the list the country screen offers.
std::span<const CountryName> countryNamesEn();
// The Korean names of 48 countries, in their own order.
std::span<const CountryName> countryNamesKo();

// The name of a country code in a content language key: the Korean name for "ko" when there
// is one, else the English name, else the code itself. Codes are matched exactly as given.
QString countryName(QStringView code, QStringView languageKey);

}  // namespace core
