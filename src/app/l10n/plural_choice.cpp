#include "app/l10n/plural_choice.h"

#include "platform/intl/plural.h"

namespace l10n {
namespace {

// The rules read remainders as non-negative (-1 ends in 9 and in 99), and a negative count
// never equals a small number. A count with the same remainders modulo 10^12 that is at least
// 10^12 gives exactly that, since no rule looks at a larger modulus.
long long ruleOperand(long long count) {
  if (count >= 0) return count;
  constexpr long long kModulus = 1'000'000'000'000LL;
  return kModulus + ((count % kModulus) + kModulus) % kModulus;
}

intl::PluralCategory categoryOf(QStringView localeName, long long count) {
  char language[16] = {};
  qsizetype size = 0;
  for (; size < localeName.size() && size < 15; ++size)
    language[size] = static_cast<char>(localeName[size].unicode());
  return intl::pluralCategory(std::string_view(language, size), ruleOperand(count));
}

}  // namespace

QStringView chooseForm(const Message& message, QStringView localeName, long long count) {
  const auto& forms = message.forms;
  const auto given = [&](Form form) { return !forms[form].isNull(); };
  if (count == 0 && given(Zero)) return forms[Zero];
  if (count == 1 && given(One)) return forms[One];
  if (count == 2 && given(Two)) return forms[Two];
  switch (categoryOf(localeName, count)) {
    case intl::PluralCategory::Zero:
      return given(Zero) ? forms[Zero] : forms[Other];
    case intl::PluralCategory::One:
      return given(One) && message.oneInsertsCount ? forms[One] : forms[Other];
    case intl::PluralCategory::Two:
      if (given(Two)) return forms[Two];
      return given(Few) ? forms[Few] : forms[Other];
    case intl::PluralCategory::Few:
      return given(Few) ? forms[Few] : forms[Other];
    case intl::PluralCategory::Many:
      return given(Many) ? forms[Many] : forms[Other];
    case intl::PluralCategory::Other:
      break;
  }
  return forms[Other];
}

}  // namespace l10n
