// Timeline rows, link groups and the panels built from them.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/features/event/entry_row.h"
#include "app/features/event/event_sections.h"
#include "app/features/event/link_group.h"
#include "app/l10n/lookup.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "app_harness.h"
#include "event_data.h"
#include "event_fixture.h"
#include "platform/intl/locale.h"
#include "platform/services/registry.h"

namespace eventtest {
namespace {

using eventpage::EntryRow;

class RowsTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    startHarness();
    pinned.setNowMicros(at("2026-03-04T03:00:00Z").micros());
    ql = core::Ql::build(core::AppTheme::light);
    core::Ql::setCurrent(ql);
    launcher = std::make_shared<FakeLauncher>();
    services.setUrlLauncher(launcher);
  }
  void TearDown() override { stopHarness(); }
  const l10n::L& l() const { return l10n::L::of(); }
  core::Ql ql;
  std::shared_ptr<FakeLauncher> launcher;
};

TEST_F(RowsTest, MetaLineMarksAndHighlight) {
  struct Case {
    const char* name;
    bool fresh, quiet, last;
    QString confidence, precision;
    QString meta;  // expected plain text
    bool highlighted, hairline;
    QString key;
  };
  const QString newMark = l10n::L::of().trackNewMark() + "  ";
  const std::vector<Case> cases{
      {"reported shows the date only", false, false, false, "reported", "day", "Feb 3, 2026", false,
       true, ""},
      {"confirmed", false, false, true, "confirmed", "day",
       "Feb 3, 2026  ·  " + l10n::L::of().conf_confirmed(), false, false, ""},
      {"unverified, month precision", false, false, false, "unverified", "month",
       "Feb 2026  ·  " + l10n::L::of().conf_unverified(), false, true, ""},
      {"year precision, unknown confidence", false, false, false, "likely", "year", "2026", false,
       true, ""},
      {"fresh", true, false, false, "reported", "day", newMark + "Feb 3, 2026", true, false,
       "new-r1"},
      {"fresh in a quiet event", true, true, false, "reported", "day", newMark + "Feb 3, 2026",
       false, true, "new-r1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = record({.id = "r1",
                     .on = QDate(2026, 2, 3),
                     .confidence = c.confidence,
                     .precision = c.precision});
    EntryRow row({.record = r, .locale = "en", .fresh = c.fresh, .quiet = c.quiet, .last = c.last});
    EXPECT_EQ(row.meta()->text(), c.meta);
    EXPECT_EQ(row.highlighted(), c.highlighted);
    EXPECT_EQ(row.hasHairline(), c.hairline);
    EXPECT_EQ(row.objectName(), c.key);
    if (c.fresh) {
      const auto spans = row.meta()->block().spans();
      EXPECT_EQ(spans.first().style.color, c.quiet ? ql.muted : ql.gold);
      EXPECT_EQ(spans.first().style.weight, 800);
    }
  }
}

TEST_F(RowsTest, ArchivedSourceLabelAndTapTarget) {
  auto r =
      record({.id = "r1",
              .on = QDate(2026, 2, 3),
              .sources = {source("https://www.example.org/a", "", "archive",
                                 "https://web.archive.org/web/1/a"),
                          source("https://www.example.org/b", "", "archive"),
                          source("https://example.net/c", "", "news", "javascript:alert(1)")}});
  EntryRow row({.record = r, .locale = "en"}, view());
  const auto links = row.sourceLinks();
  ASSERT_EQ(links.size(), 3);
  EXPECT_EQ(links[0]->text(), "example.org · " + l().archived());
  links[0]->activate();
  links[1]->activate();
  links[2]->activate();  // a script address opens nothing
  ASSERT_EQ(launcher->opened.size(), 2);
  EXPECT_EQ(launcher->opened[0].toString(), "https://web.archive.org/web/1/a");
  EXPECT_EQ(launcher->opened[1].toString(), "https://www.example.org/b");
}

TEST_F(RowsTest, LinkGroupsEncodeOneSegmentAndToggle) {
  int toggled = 0;
  eventpage::LinkGroup plain({"Topics", {{"a/b?c#d%", "/tag/x"}}, std::nullopt, {}}, view());
  EXPECT_EQ(plain.moreLink(), nullptr);
  EXPECT_EQ(plain.links().size(), 1);
  plain.links()[0]->activate();
  EXPECT_EQ(pushed(), QStringList{"/tag/x"});
  eventpage::LinkGroup more({"People", {{"Kim", "/person/Kim"}}, "2 more", [&] { ++toggled; }});
  ASSERT_NE(more.moreLink(), nullptr);
  more.moreLink()->activate();
  EXPECT_EQ(toggled, 1);
  EXPECT_EQ(widgets::personRoute("a/b?c#d%e f"), "/person/a%2Fb%3Fc%23d%25e%20f");
}

TEST_F(RowsTest, TurningPointsShowTheLastThreeOldestFirst) {
  auto e = event(records(6));
  for (int i : {0, 1, 2, 3, 5}) e.timeline_entries[i].kind = "verdict";
  const auto v = eventpage::deriveValues(e, false, std::nullopt, {}, l(), QDate(2026, 3, 4));
  std::unique_ptr<QWidget> panel(eventpage::buildGlancePanel({.event = e, .values = v, .l = l()}));
  QStringList titles;
  for (QWidget* row : panel->findChildren<QWidget*>("turning-point"))
    titles << static_cast<widgets::StyledText*>(row->findChild<QWidget*>("turning-point-title"))
                  ->text();
  EXPECT_EQ(titles, (QStringList{"Record r2", "Record r3", "Record r5"}));
  e.timeline_entries[1].kind = "development";
  for (int i : {2, 3, 5}) e.timeline_entries[i].kind = "development";
  const auto one = eventpage::deriveValues(e, false, std::nullopt, {}, l(), QDate(2026, 3, 4));
  std::unique_ptr<QWidget> single(
      eventpage::buildGlancePanel({.event = e, .values = one, .l = l()}));
  EXPECT_EQ(single->findChild<QWidget*>("turning-points"), nullptr);
}

}  // namespace
}  // namespace eventtest
