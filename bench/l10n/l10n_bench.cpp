// The catalog is asked for freely in every view build: choosing it and assembling a text
// should each stay well under a microsecond.

#include "app/l10n/lookup.h"

#include <benchmark/benchmark.h>

namespace {

// Times two costs apart: the first two benchmarks choose a catalog on every pass, the other three
// choose it once before the loop and time only the text call. DoNotOptimize keeps the compiler
// from dropping the unused results.
const intl::Locale kTraditional{"zh", "Hant", ""};
// "in" is the withdrawn ISO 639 code for Indonesian, now "id".
const intl::Locale kIndonesian{"in", "", "ID"};

void lookupLTraditionalChinese(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(l10n::lookupL(kTraditional));
}
BENCHMARK(lookupLTraditionalChinese);

void lookupLDeprecatedCode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(l10n::lookupL(kIndonesian));
}
BENCHMARK(lookupLDeprecatedCode);

void plainText(benchmark::State& state) {
  const auto l = l10n::lookupL(intl::Locale{"de", "", ""});
  for (auto _ : state) benchmark::DoNotOptimize(l->miniSettings());
}
BENCHMARK(plainText);

void countedTextArabic(benchmark::State& state) {
  const auto l = l10n::lookupL(intl::Locale{"ar", "", ""});
  long long n = 0;
  // The count grows with each pass, so the calls run through Arabic's different plural categories
  // instead of repeating one.
  for (auto _ : state) benchmark::DoNotOptimize(l->czBasisSince(QStringLiteral("3 Oct"), ++n));
}
BENCHMARK(countedTextArabic);

void textWithTwoArguments(benchmark::State& state) {
  const auto l = l10n::lookupL(intl::Locale{"en", "", ""});
  // Built outside the loop to keep their construction out of the timing.
  const QString date = QStringLiteral("Oct 3, 2026");
  const QString contact = QStringLiteral("support@example.org");
  for (auto _ : state) benchmark::DoNotOptimize(l->czBranchFoot(date, contact));
}
BENCHMARK(textWithTwoArguments);

}  // namespace
