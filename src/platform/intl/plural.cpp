/*
 * Finds the plural category of a count by asking ICU's rules for the language. Rules objects are
 * kept in a map behind a lock, and a language whose rules could not be built falls back to a plain
 * one/other split.
 */
#include "platform/intl/plural.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace intl {
namespace {

const icu::PluralRules* rulesFor(std::string_view language) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> cache;
  // Covers the lookup and the build. The pointer stays valid after the lock is released, because
  // entries are never erased and a map does not move them.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(language); it != cache.end()) return it->second.get();
  std::string tag(language);
  if (auto pos = tag.find('_'); pos != std::string::npos) tag.resize(pos);  // zh_Hant -> zh
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(icu::Locale(tag.c_str()), status));
  if (U_FAILURE(status)) rules.reset();
  // The key is the full language, so "zh" and "zh_Hant" have separate entries. A failure is stored
  // as null and not retried.
  return cache.emplace(std::string(language), std::move(rules)).first->second.get();
}

}  // namespace

PluralCategory pluralCategory(std::string_view language, long long count) {
  const icu::PluralRules* rules = rulesFor(language);
  if (!rules) return count == 1 ? PluralCategory::One : PluralCategory::Other;
  // Converted before negating, since the smallest long long has no positive counterpart and
  // negating it would overflow.
  const double magnitude = count < 0 ? -static_cast<double>(count) : static_cast<double>(count);
  const icu::UnicodeString keyword = rules->select(magnitude);
  if (keyword == u"zero") return PluralCategory::Zero;
  if (keyword == u"one") return PluralCategory::One;
  if (keyword == u"two") return PluralCategory::Two;
  if (keyword == u"few") return PluralCategory::Few;
  if (keyword == u"many") return PluralCategory::Many;
  return PluralCategory::Other;
}

}  // namespace intl
