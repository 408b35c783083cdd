// Saves PNG grabs of the event page: narrow and wide, light and dark, in Korean, English and
// Arabic, and a memorial event. Usage: event-grab OUTDIR
#include <QApplication>
#include <QDir>

#include "../app_bench_main.h"
#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/l10n/lookup.h"
#include "platform/intl/locale.h"
#include "sample_event.h"

// Each table row becomes one PNG. A pass sets the current language, layout direction and theme,
// and only then builds the container and the page, so the page is created under the settings of
// its own shot and not those of the shot before.
int main(int argc, char** argv) {
  // Set before QApplication is constructed, as that is when Qt picks its platform plugin; a value
  // from the caller's environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  const auto world = benchWorld(QDate(2026, 3, 4));
  struct Shot {
    const char* name;
    const char* lang;
    core::AppTheme look;
    QSize size;
    bool memorial;
  };
  const Shot shots[] = {
      {"en-narrow-light", "en", core::AppTheme::light, {720, 2400}, false},
      {"en-wide-light", "en", core::AppTheme::light, {1280, 1800}, false},
      {"en-wide-dark", "en", core::AppTheme::dark, {1280, 1800}, false},
      {"ko-narrow-dark", "ko", core::AppTheme::dark, {720, 2400}, false},
      {"ko-wide-light", "ko", core::AppTheme::light, {1280, 1800}, false},
      {"ar-narrow-light", "ar", core::AppTheme::light, {720, 2400}, false},
      {"ar-wide-dark", "ar", core::AppTheme::dark, {1280, 1800}, false},
      {"en-memorial-narrow", "en", core::AppTheme::light, {720, 2000}, true},
      {"en-memorial-wide-dark", "en", core::AppTheme::dark, {1280, 1600}, true},
  };
  for (const Shot& s : shots) {
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(s.lang)));
    QApplication::setLayoutDirection(QString(s.lang) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    core::Ql::setCurrent(core::Ql::build(s.look));
    auto container =
        sampleevent::containerFor(sampleevent::event(9, s.memorial, QString(s.lang) == "ko"));
    eventpage::EventScreen* page = sampleevent::showPage(*container, s.size);
    page->grab().save(out + "/" + s.name + ".png");
    // The page holds a plain pointer to the container, so it has to go before the container does
    // at the end of the pass.
    delete page;
    // No event loop runs here, so objects left to deleteLater() are flushed by hand while their
    // container still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return 0;
}
