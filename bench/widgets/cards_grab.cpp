// Developer tool: saves grabs of a column of event cards in each look and in Arabic, for a
// look by eye. Usage: widgets-grab [DIR] (default /tmp).
#include <QApplication>
#include <QDir>

#include "../app_bench_main.h"
#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/l10n/lookup.h"
#include "app/widgets/chip_tab.h"
#include "app/widgets/date_line.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/glass_group.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/seg_choice.h"
#include "app/widgets/stat_strip.h"
#include "app/widgets/text_link.h"
#include "sample_cards.h"

// The paper-look widgets stacked, to check them by eye.
static QWidget* paperWidgets() {
  using namespace widgets;
  // The host has no parent, so the caller deletes it; the widgets put into its layout become its
  // children and go with it.
  auto* host = new QWidget;
  auto* c = new QVBoxLayout(host);
  c->addWidget(new SecHead("Latest", QString("12 events"), new TextLink("See all", [] {}), true));
  c->addWidget(new StatStrip({{"Events", "1,204"}, {"Records", "38,120"}, {"Sources", "9,870"}}));
  c->addWidget(new SegChoice<int>({{0, "Live"}, {1, "Week"}, {2, "Month"}}, 1, {}, 36, 13.5));
  c->addWidget(new ChipTab(
      "Browse tags", [] {}, QStringLiteral("#")));
  auto* r1 = new TextLink("Language", [] {});
  auto* r2 = new TextLink("Theme", [] {});
  auto* r3 = new TextLink("Country", [] {});
  c->addWidget(new GlassGroup({r1, r2, r3}));
  // One day is given twice and the last date comes 37 days after it, so the same flow shows both a
  // repeated day and a long gap in the two widgets below.
  const auto flow =
      data::flowOf({QDate(2024, 1, 1), QDate(2024, 1, 3), QDate(2024, 1, 3), QDate(2024, 2, 9)},
                   "ongoing", samplecards::kToday);
  // The day is passed in rather than read from the clock, so the picture does not change with the
  // day it is taken on.
  c->addWidget(new DateLine(
      flow, {.status = "ongoing", .large = true, .showSpan = true, .today = samplecards::kToday}));
  c->addWidget(new FlowGraph(flow, false, 52));
  return host;
}

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform when it is constructed. A platform
  // already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  const auto world = benchWorld(QDate(2025, 1, 3));
  // Each entry gives two pictures, such as cards-gray.png and paper-gray.png. The Arabic one
  // reuses the light look, so it differs from the first only in language and direction.
  const struct {
    const char* name;
    core::AppTheme look;
    const char* lang;
  } shots[] = {{"light", core::AppTheme::light, "en"},
               {"gray", core::AppTheme::gray, "en"},
               {"dark", core::AppTheme::dark, "en"},
               {"arabic", core::AppTheme::light, "ar"}};
  for (const auto& s : shots) {
    // Language and look are made current before the shot's widgets are built, so both columns are
    // constructed under them.
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(s.lang)));
    const core::Ql ql = core::Ql::build(s.look);
    core::Ql::setCurrent(ql);
    QWidget* host = samplecards::column(6);
    // The direction is set by hand on the host, and its children inherit it.
    if (QLatin1String(s.lang) == QLatin1String("ar")) host->setLayoutDirection(Qt::RightToLeft);
    QPalette pal = host->palette();
    // The host is a plain widget that draws nothing itself: the look's background gets into the
    // picture through the palette's Window colour and the automatic fill.
    pal.setColor(QPalette::Window, ql.bg);
    host->setPalette(pal);
    host->setAutoFillBackground(true);
    host->resize(420, host->heightForWidth(420));
    host->show();
    // Lets the pending show and layout events run, so the grab has the settled layout.
    QApplication::processEvents();
    host->grab().save(dir + QStringLiteral("/cards-%1.png").arg(QLatin1String(s.name)));
    delete host;
    QWidget* paper = paperWidgets();
    paper->setPalette(pal);
    paper->setAutoFillBackground(true);
    if (QLatin1String(s.lang) == QLatin1String("ar")) paper->setLayoutDirection(Qt::RightToLeft);
    paper->resize(420, paper->heightForWidth(420) > 0 ? paper->heightForWidth(420) : 600);
    paper->show();
    QApplication::processEvents();
    paper->grab().save(dir + QStringLiteral("/paper-%1.png").arg(QLatin1String(s.name)));
    delete paper;
  }
  return 0;
}
