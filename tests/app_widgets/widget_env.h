#pragma once
// Shared set-up of the component tests: a catalog language and a look.
#include <gtest/gtest.h>
#include <QWidget>

#include "app/core/theme.h"
#include "app/data/instant.h"
#include "app/l10n/lookup.h"
#include "app/widgets/text_layout.h"
#include "app_harness.h"
#include "find.h"
#include "qt_print.h"

namespace widgettest {

inline void useLanguage(const char* code) {
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(code)));
}

inline core::Ql useLook(core::AppTheme look) {
  const core::Ql ql = core::Ql::build(look);
  core::Ql::setCurrent(ql);
  return ql;
}

class WidgetTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    startHarness();
    ql = useLook(core::AppTheme::light);
  }
  void TearDown() override { stopHarness(); }
  // Pins the app clock's "now" to midnight UTC of `day`.
  void pinToday(QDate day) { pinned.setNowMicros(data::instantOf(day).micros()); }
  core::Ql ql;
};

// The spans' texts joined with "|".
inline QString joined(const QList<widgets::Span>& spans) {
  QStringList out;
  for (const auto& s : spans) out << s.text;
  return out.join(QLatin1Char('|'));
}

template <class W>
W* findOne(QWidget* root, const char* name = nullptr) {
  return testsupport::childOf<W>(root, name ? QString::fromLatin1(name) : QString());
}

}  // namespace widgettest
