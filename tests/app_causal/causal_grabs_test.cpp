// The shared causal components on one sheet, in each look and in Arabic (right to left):
// each grab must show something; with QUILLET_SHOT_DIR set they are saved for a look.
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "app/features/causal_map/cz_indicator_line.h"
#include "app/features/causal_map/cz_tone_box.h"
#include "app/features/map_section/cz_ghost_button.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/cz_pill_tabs.h"
#include "app/widgets/styled_text.h"
#include "grab.h"
#include "widget_env.h"

using namespace widgettest;

namespace {

// Builds one page of sample components and grabs it once per case, so that a component that draws
// nothing in some look, or in a right-to-left layout, shows up as a failed grab. The helper fills
// the page from fixed data and callbacks that do nothing, leaving look, language and direction as
// the only differences between cases. The test sets language and look before it asks for a page,
// since the widgets are built under both. The page is returned without a parent, so the caller has
// to delete it.
QWidget* sheet(const core::Ql& ql) {
  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  // palette() gives a copy, so the new Window colour counts only once it is set back on the page.
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, ql.bg);
  page->setPalette(pal);
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(16, 16, 16, 16);
  box->setSpacing(12);
  box->addWidget(new widgets::CzPillTabs<QString>(
      {{"all", "전체"}, {"politics", "정치"}, {"economy", "경제"}, {"society", "사회"}}, "economy",
      [](const QString&) {}, "Field", false,
      [](const QString& v) -> std::optional<QString> {
        // The "all" tab gives no value and so gets no dot; the other tabs hand on their own key.
        if (v == "all") return std::nullopt;
        return v;
      }));
  const auto card = [](const char* text) {
    auto* t = new widgets::StyledText;
    // The builder keeps its own QString, because it may run after card() has returned. It takes
    // the ink from the look it is handed, not from the sheet's ql.
    t->setBuild([text = QString::fromUtf8(text)](const core::Ql& q) {
      ui::TextStyle s;
      s.pixelSize = 14;
      s.weight = 700;
      s.color = q.ink;
      return QList<widgets::Span>{{text, s}};
    });
    return t;
  };
  auto* row = new QHBoxLayout;
  // The three flags are dashed, selected and centre, in that order, so the row shows a plain, a
  // selected, a dashed and a centre box.
  row->addWidget(new causalmap::CzToneBox("politics", false, false, false, {12, 10, 12, 10},
                                          card("하람시장 주민소환 투표 추진")));
  row->addWidget(new causalmap::CzToneBox("economy", false, true, false, {12, 10, 12, 10},
                                          card("하람은행 예금금리 인상")));
  row->addWidget(new causalmap::CzToneBox("economy", true, false, false, {12, 10, 12, 10},
                                          card("국고채 10년물 금리")));
  row->addWidget(new causalmap::CzToneBox("society", false, false, true, {12, 10, 12, 10},
                                          card("하람시 심야버스 노선 개편")));
  box->addLayout(row);
  data::CzIndicator i;
  i.code = "ktb10";
  i.name = QStringLiteral("국고채 10년물 금리");
  i.unit = "%";
  i.fromT = "2024-03-05";
  i.toT = "2024-03-07";
  i.fromV = 3.512;
  i.toV = 3.625;
  // The change is given, not worked out here, and has to agree with the two values: 3.625 - 3.512
  // = 0.113.
  i.diff = 0.113;
  i.source = QStringLiteral("예시 통계 포털");
  i.href = "https://example.org/ktb10";
  box->addWidget(new causalmap::CzIndicatorLine(i));
  box->addWidget(new widgets::CzLinkText(
      "Read the report", [] {}, 13, ql.ink, 600, 1));
  box->addWidget(new mapsection::CzGhostButton(
      "Show all", [] {}, 44, false, "↓"));
  // The stretch takes the spare height, so the components stay together at the top of the
  // 360-pixel page.
  box->addStretch(1);
  page->resize(720, 360);
  return page;
}

}  // namespace

TEST_F(WidgetTest, CausalPartsSheets) {
  struct Case {
    const char* name;
    core::AppTheme look;
    const char* language;
  };
  const Case cases[] = {{"causal-parts-light", core::AppTheme::light, "en"},
                        {"causal-parts-gray", core::AppTheme::gray, "en"},
                        {"causal-parts-dark", core::AppTheme::dark, "en"},
                        {"causal-parts-ar", core::AppTheme::light, "ar"}};
  for (const Case& c : cases) {
    useLanguage(c.language);
    const core::Ql look = useLook(c.look);
    std::unique_ptr<QWidget> page(sheet(look));
    // Child widgets inherit the direction unless they set their own, so one call on the page turns
    // the whole sheet round.
    if (QString(c.language) == "ar") page->setLayoutDirection(Qt::RightToLeft);
    page->show();
    EXPECT_TRUE(testsupport::grabShowsSomething(page.get(), c.name));
  }
  // The language outlives the page, and a failed EXPECT does not leave the loop, so this reset is
  // still reached and later tests start in English.
  useLanguage("en");
}
