#pragma once
// Shared set-up of the component tests: a catalog language and a look.
#include <QWidget>
#include <gtest/gtest.h>

#include "app/core/theme.h"
#include "app/l10n/lookup.h"
#include "app/widgets/text_block.h"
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

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useLanguage("en");
    ql = useLook(core::AppTheme::light);
  }
  void TearDown() override { core::Ql::clearCurrent(); }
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
  return root->findChild<W*>(name ? QString::fromLatin1(name) : QString());
}

}  // namespace widgettest
