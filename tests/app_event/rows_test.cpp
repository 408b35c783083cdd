// Timeline rows, link groups and the panels built from them.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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

// Each test gets a started harness, the light palette as the current one and a launcher whose
// opened addresses it can read back. Colours are compared with ql, so it must be the palette that
// is current when the rows are built.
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
  // The date follows the precision: day, month or year. Confirmed and unverified are spelled out,
  // while "reported" and an unknown value such as "likely" add nothing. The hairline is missing
  // under the last row and under a highlighted one. A quiet event keeps the new mark and the key
  // but gives up the highlight, so its hairline returns.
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
    EXPECT_EQ(row.meta().plainText(), c.meta);
    EXPECT_EQ(row.highlighted(), c.highlighted);
    EXPECT_EQ(row.hasHairline(), c.hairline);
    EXPECT_EQ(row.objectName(), c.key);
    if (c.fresh) {
      const auto spans = row.meta().spans();
      // The mark is the first span: gold normally, muted in a quiet event, and heavy in both.
      EXPECT_EQ(spans.first().style.color, c.quiet ? ql.muted : ql.gold);
      EXPECT_EQ(spans.first().style.weight, 800);
    }
  }
}

TEST_F(RowsTest, ArchivedSourceLabelAndTapTarget) {
  // The three sources differ in what a click opens. The first has an archived copy and opens that;
  // the second is of the archive kind without a copy and opens its own address; the third has a
  // script in place of the copy's address and opens nothing.
  auto r =
      record({.id = "r1",
              .on = QDate(2026, 2, 3),
              .sources = {source("https://www.example.org/a", "", "archive",
                                 "https://web.archive.org/web/1/a"),
                          source("https://www.example.org/b", "", "archive"),
                          source("https://example.net/c", "", "news", "javascript:alert(1)")}});
  auto* row = new EntryRow({.record = r, .locale = "en"}, view());
  row->setGeometry(0, 0, 800, row->heightForWidth(800));
  row->show();
  ASSERT_EQ(row->sourceCount(), 3);
  EXPECT_EQ(row->sourceText(0), "example.org · " + l().archived());
  // A click on a link opens it; a click beside the links opens nothing.
  QTest::mouseClick(row, Qt::LeftButton, {}, row->sourceRect(0).center());
  QTest::mouseClick(row, Qt::LeftButton, {}, row->sourceRect(2).bottomRight() + QPoint(30, 0));
  QTest::mouseClick(row, Qt::LeftButton, {}, row->sourceRect(1).center());
  QTest::mouseClick(row, Qt::LeftButton, {}, row->sourceRect(2).center());  // a script address
  // Of the four clicks two open something. The check stops the test on failure, because the next
  // lines index the list.
  ASSERT_EQ(launcher->opened.size(), 2);
  EXPECT_EQ(launcher->opened[0].toString(), "https://web.archive.org/web/1/a");
  EXPECT_EQ(launcher->opened[1].toString(), "https://www.example.org/b");
  // The links flow after the label in reading order, on one line while they fit.
  EXPECT_EQ(row->sourceRect(0).top(), row->sourceRect(2).top());
  EXPECT_LT(row->sourceRect(0).right(), row->sourceRect(1).left());
  row->setLayoutDirection(Qt::RightToLeft);
  // Mirrored, the first link lies right of the second, so reading still starts with it.
  EXPECT_GT(row->sourceRect(0).left(), row->sourceRect(1).right());
}

// A row far from view lets its texts go and keeps its height; asked for anything again, it
// builds them and places, opens, reads and draws its links as before.
TEST_F(RowsTest, ARowThatLetItsTextsGoComesBackTheSame) {
  auto r = record({.id = "r1",
                   .on = QDate(2026, 2, 3),
                   .sources = {source("https://www.example.org/a", "", "news"),
                               source("https://www.example.org/b", "", "archive")}});
  auto* row = new EntryRow({.record = r, .locale = "en", .fresh = true}, view());
  row->setGeometry(0, 0, 600, row->heightForWidth(600));
  row->show();
  const QImage drawn = row->grab().toImage();
  const QRect link = row->sourceRect(1);
  const QString title = row->title().plainText();
  ASSERT_TRUE(row->holdsText());

  row->releaseText();
  EXPECT_FALSE(row->holdsText());
  EXPECT_EQ(row->heightForWidth(600), row->height());
  EXPECT_FALSE(row->holdsText()) << "the kept height needs no text";
  EXPECT_EQ(row->sourceRect(1), link);
  // sourceRect has just brought the texts back, so they are let go again here and before the later
  // steps. Otherwise a step would run on texts that are still there and prove nothing about
  // building them.
  row->releaseText();
  QTest::mouseClick(row, Qt::LeftButton, {}, link.center());
  ASSERT_EQ(launcher->opened.size(), 1);
  EXPECT_EQ(launcher->opened[0].toString(), "https://www.example.org/b");
  row->releaseText();
  EXPECT_EQ(row->title().plainText(), title);
  row->releaseText();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->childCount(), 6);  // meta, title, description, label and the two links
  EXPECT_EQ(a->child(5)->role(), QAccessible::Link);
  EXPECT_EQ(a->child(5)->text(QAccessible::Name), row->sourceText(1));
  row->releaseText();
  // The pictures are compared pixel by pixel, so the rebuilt row must match in layout, fonts and
  // colours. Painting needs the texts, which is why the row holds them again afterwards.
  EXPECT_EQ(row->grab().toImage(), drawn);
  EXPECT_TRUE(row->holdsText());
}

// The row paints its links itself: Tab still reaches each of them in turn, Enter opens the
// focused one, and accessibility tools read every text and press every link.
TEST_F(RowsTest, SourceLinksTakeTheKeyboardInTurnAndReadAsLinks) {
  // Row id and index go into each address, so an opened address tells which link of which row was
  // pressed: link 1 of r1 ends in r1/1.
  const auto withSources = [&](const char* id, int n) {
    QList<data::Source> sources;
    for (int i = 0; i < n; ++i)
      sources << source(QStringLiteral("https://example.org/%1/%2").arg(id).arg(i), "", "news");
    return record({.id = id, .on = QDate(2026, 2, 3), .sources = sources});
  };
  QWidget* window = view();
  auto* column = new QVBoxLayout(window);
  // Made without a parent, so the focus chain follows the column.
  auto* before = new QPushButton("before");
  auto* first = new EntryRow({.record = withSources("r1", 2), .locale = "en"});
  auto* bare = new EntryRow({.record = withSources("r2", 0), .locale = "en"});
  auto* second = new EntryRow({.record = withSources("r3", 1), .locale = "en"});
  auto* after = new QPushButton("after");
  for (QWidget* w : std::initializer_list<QWidget*>{before, first, bare, second, after})
    column->addWidget(w);
  column->addStretch();
  window->activateWindow();
  // QApplication::focusWidget() is null while no window of the application is active, and the keys
  // below are sent to that widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  before->setFocus(Qt::OtherFocusReason);

  // A stop is the focused widget plus the link inside it, because one row can hold several stops;
  // -1 marks a widget that is not a row.
  const auto at = [] {
    auto* row = dynamic_cast<EntryRow*>(QApplication::focusWidget());
    return std::pair(QApplication::focusWidget(), row ? row->focusedSource() : -1);
  };
  using Stop = std::pair<QWidget*, int>;
  // The first row takes two Tabs before focus moves on, and the row without sources is passed
  // over.
  const std::vector<Stop> forward{{first, 0}, {first, 1}, {second, 0}, {after, -1}};
  for (const Stop& stop : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(at(), stop);
  }
  // Going backwards a row is entered at its last link, so the first row gives 1 and then 0.
  const std::vector<Stop> back{{second, 0}, {first, 1}, {first, 0}, {before, -1}};
  for (const Stop& stop : back) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(at(), stop);
  }
  // The ring goes round the focused link, from the keyboard only.
  const auto ringed = [&](int link) {
    const QRect r = first->sourceRect(link);
    // One pixel decides: the middle of the link's top edge, one row down. The ring is dark on the
    // light theme, so a gray below 100 there means it is drawn.
    const QColor c = first->grab().toImage().pixelColor(r.center().x(), r.top() + 1);
    return qGray(c.rgb()) < 100;
  };
  // The backward walk ended on the first button, so two Tabs reach link 1.
  QTest::keyClick(before, Qt::Key_Tab);
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_TRUE(ringed(1));
  EXPECT_FALSE(ringed(0));
  QTest::keyClick(first, Qt::Key_Return);
  ASSERT_EQ(launcher->opened.size(), 1);
  EXPECT_EQ(launcher->opened[0].toString(), "https://example.org/r1/1");
  // Focus leaves the row and the ring must go with it. This also puts focus back before the row
  // for the Tab further down.
  before->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(ringed(1));

  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(first);
  ASSERT_NE(a, nullptr);
  QStringList read;
  for (int i = 0; i < a->childCount(); ++i)
    read << QStringLiteral("%1 %2")
                .arg(int(a->child(i)->role()))
                .arg(a->child(i)->text(QAccessible::Name));
  const auto part = [](QAccessible::Role role, const QString& text) {
    return QStringLiteral("%1 %2").arg(int(role)).arg(text);
  };
  // Both links read the same, since their name holds the host and not the path; only their
  // position tells them apart.
  EXPECT_EQ(read, (QStringList{part(QAccessible::StaticText, "Feb 3, 2026"),
                               part(QAccessible::StaticText, "Record r1"),
                               part(QAccessible::StaticText, "What happened on 2026-02-03."),
                               part(QAccessible::StaticText, l().sourcesLabel()),
                               part(QAccessible::Link, "example.org"),
                               part(QAccessible::Link, "example.org")}));
  // Three texts and the label come first, so index 4 is the first link. Its index, its parent and
  // the hit test at its centre must all agree on the same object, since accessibility tools move
  // through the tree in each of these ways.
  QAccessibleInterface* link = a->child(4);
  EXPECT_EQ(a->indexOfChild(link), 4);
  EXPECT_EQ(link->parent(), a);
  EXPECT_EQ(a->childAt(link->rect().center().x(), link->rect().center().y()), link);
  EXPECT_TRUE(link->state().focusable);
  EXPECT_TRUE(a->child(1)->actionInterface() == nullptr);
  ASSERT_NE(link->actionInterface(), nullptr);
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(launcher->opened.size(), 2);
  // This is second in the list, after the address that Enter opened. The press reached link 0
  // although focus was on the button.
  EXPECT_EQ(launcher->opened[1].toString(), "https://example.org/r1/0");
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(a->focusChild(), link);
  EXPECT_TRUE(link->state().focused);
  // Without sources the row takes no focus at all, which is why Tab passed over it.
  EXPECT_EQ(bare->focusPolicy(), Qt::NoFocus);
}

TEST_F(RowsTest, LinkGroupsEncodeOneSegmentAndToggle) {
  int toggled = 0;
  eventpage::LinkGroup plain({"Topics", {{"a/b?c#d%", "/tag/x"}}, std::nullopt, {}}, view());
  EXPECT_EQ(plain.moreLink(), nullptr);
  EXPECT_EQ(plain.links().size(), 1);
  plain.links()[0]->activate();
  // The route is pushed as given; the special characters of the name do not enter it.
  EXPECT_EQ(pushed(), QStringList{"/tag/x"});
  eventpage::LinkGroup more({"People", {{"Kim", "/person/Kim"}}, "2 more", [&] { ++toggled; }});
  ASSERT_NE(more.moreLink(), nullptr);
  more.moreLink()->activate();
  EXPECT_EQ(toggled, 1);
  // The name has to stay one path segment. A bare / would split it, ? and # would end the path,
  // and % must be escaped itself, so "d%e f" becomes "d%25e%20f".
  EXPECT_EQ(widgets::personRoute("a/b?c#d%e f"), "/person/a%2Fb%3Fc%23d%25e%20f");
}

TEST_F(RowsTest, TurningPointsShowTheLastThreeOldestFirst) {
  auto e = event(records(6));
  // Five of the six entries become verdicts. The last three of these are 2, 3 and 5; entry 4 is
  // passed over, and 0 and 1 fall off the front.
  for (int i : {0, 1, 2, 3, 5}) e.timeline_entries[i].kind = "verdict";
  const auto v = eventpage::deriveValues(e, false, std::nullopt, {}, l(), QDate(2026, 3, 4));
  std::unique_ptr<QWidget> panel(eventpage::buildGlancePanel({.event = e, .values = v, .l = l()}));
  QStringList titles;
  for (QWidget* row : panel->findChildren<QWidget*>("turning-point"))
    titles << static_cast<widgets::StyledText*>(row->findChild<QWidget*>("turning-point-title"))
                  ->text();
  EXPECT_EQ(titles, (QStringList{"Record r2", "Record r3", "Record r5"}));
  e.timeline_entries[1].kind = "development";
  // With entry 1 changed as well, entry 0 is the only verdict left, and for a single one the block
  // is left out.
  for (int i : {2, 3, 5}) e.timeline_entries[i].kind = "development";
  // The values come from the event, so they are derived again after the kinds change.
  const auto one = eventpage::deriveValues(e, false, std::nullopt, {}, l(), QDate(2026, 3, 4));
  std::unique_ptr<QWidget> single(
      eventpage::buildGlancePanel({.event = e, .values = one, .l = l()}));
  EXPECT_EQ(single->findChild<QWidget*>("turning-points"), nullptr);
}

}  // namespace
}  // namespace eventtest
