/*
 * Turns the audience filter and ranking window into their text names and back, and checks the
 * shape of values before they go into backend filters. Both name tables are ordered like the enums
 * in the header, so an enumerator's number serves as the table index in either direction. Unknown
 * names come back as an empty optional.
 */
#include "app/data/scope.h"

#include <array>

namespace data {
namespace {
// Order must match Scope: "home" is found at index 1, which casts to Scope::home.
constexpr std::array<const char*, 3> kScopes = {"all", "home", "world"};
constexpr std::array<const char*, 4> kPeriods = {"live", "week", "month", "year"};
constexpr std::array<const char*, 14> kCategories = {
    "society", "politics",      "economy",    "stock",    "finance", "real_estate", "entertainment",
    "sports",  "international", "it_science", "accident", "crime",   "culture",     "etc"};

// Exact, case-sensitive match; -1 when the name is absent, which callers must test before casting
// to an enum.
template <size_t N>
int indexOf(const std::array<const char*, N>& names, const QString& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == QLatin1String(names[i])) return int(i);
  return -1;
}
}  // namespace

QString scopeName(Scope s) { return QString::fromLatin1(kScopes[size_t(s)]); }
std::optional<Scope> scopeFromName(const QString& name) {
  const int i = indexOf(kScopes, name);
  return i < 0 ? std::nullopt : std::optional<Scope>(Scope(i));
}
QString rankPeriodName(RankPeriod p) { return QString::fromLatin1(kPeriods[size_t(p)]); }
std::optional<RankPeriod> rankPeriodFromName(const QString& name) {
  const int i = indexOf(kPeriods, name);
  return i < 0 ? std::nullopt : std::optional<RankPeriod>(RankPeriod(i));
}

bool isCategoryKey(const QString& key) { return indexOf(kCategories, key) >= 0; }

bool isEventId(const QString& id) {
  // The length check comes first so that the indexing below stays in range.
  if (id.size() != 36) return false;
  for (int i = 0; i < 36; ++i) {
    const QChar c = id[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != QLatin1Char('-')) return false;
    } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                 (c >= u'A' && c <= u'F'))) {
      return false;
    }
  }
  return true;
}

bool isCountryCode(const QString& cc) {
  return cc.size() == 2 && cc[0] >= u'A' && cc[0] <= u'Z' && cc[1] >= u'A' && cc[1] <= u'Z';
}

}  // namespace data
