// The head of the map section: the period pills, the basis lines, the help toggle and box.
#include <QImage>
#include <QPainter>

#include "app/features/map_section/map_head.h"
#include "app/widgets/cz_pill_tabs.h"
#include "app/widgets/keep_all.h"
#include "fake_url_launcher.h"
#include "find.h"
#include "section_fixture.h"
#include "settle.h"

using testsupport::settled;

namespace sectiontest {
namespace {

using data::CzPeriod;

// Reads the labels in strip order from the pill tabs called `name` under `root`. A missing strip
// gives an empty list, so a comparison with the expected labels fails instead of crashing.
QStringList pillLabels(QWidget* root, const char* name) {
  QStringList out;
  auto* tabs = testsupport::childOf<widgets::CzPillTabsBase>(root, QString::fromLatin1(name));
  if (!tabs) return out;
  for (int i = 0; i < tabs->count(); ++i) out << tabs->pill(i)->label();
  return out;
}

// The basis paragraph is on screen only while the help box is open, so a test calls toggleHelp()
// first; without it the text is empty and the checks on it fail.
QString basisText(QWidget* root) {
  auto* basis = testsupport::childOf<widgets::SpanParagraph>(root, QStringLiteral("cz-basis"));
  return basis ? basis->text() : QString();
}

class HeadTest : public SectionTest {};

TEST_F(HeadTest, TheTodayPillShowsWhileTodayHasLinksOrIsChosen) {
  // Set before open(), because the section loads its maps as it opens; SetUp() leaves today empty.
  answers[1] = chainAnswer(1, "2024-03-07");
  open();
  const QStringList all{l().econToday(), l().czLast7(), l().czLast30()};
  EXPECT_EQ(pillLabels(section, "cz-periods"), all);
  section->setPeriod(CzPeriod::day);
  settled();
  // A refresh leaves today without links: the chosen pill stays, another period drops it.
  answers[1] = emptyAnswer(1);
  // Changing `answers` alone shows nothing: refreshMaps() drops the loaded maps and waits until
  // the new ones are in.
  refreshMaps();
  EXPECT_EQ(pillLabels(section, "cz-periods"), all);
  section->setPeriod(CzPeriod::week);
  settled();
  EXPECT_EQ(pillLabels(section, "cz-periods"), (QStringList{l().czLast7(), l().czLast30()}));
  // The focus view always offers the three.
  section->enter(id(3));
  settled();
  EXPECT_EQ(pillLabels(section, "cz-periods"), all);
}

TEST_F(HeadTest, TheFullBasisLineCountsLinksAndTellsWhatItLacks) {
  // One hub with 16 leaves makes 17 nodes, enough for the key-events view to hide some: it keeps
  // 14 and hides 3. The week gets the same links, so the cases differ only by period and stored
  // choice.
  answers[30] = hubAnswer(16);
  answers[7] = hubAnswer(16, 7);
  struct Case {
    CzPeriod period;
    bool coreOnly;
    bool main;     // ends its count with the key links
    bool noToday;  // "No links dated today yet"
  };
  // The key-links count follows `coreOnly`, while the remark about today follows the period: today
  // is empty in all four cases, yet only the month is expected to say so.
  const Case cases[] = {
      {CzPeriod::month, true, true, true},
      {CzPeriod::month, false, false, true},
      {CzPeriod::week, true, true, false},
      {CzPeriod::week, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.period) << " core " << c.coreOnly);
    // Stored before the section is built, since a new section starts from the stored choice.
    testdata::run(store->setBool(mapsection::kCoreOnlyKey, c.coreOnly));
    // open() overwrites `window`, so the former one is deleted here; on the first pass it is null,
    // which delete accepts. TearDown() deletes the last.
    delete window;
    open();
    section->setPeriod(c.period);
    section->toggleHelp();
    settled();
    const QString text = basisText(section);
    const auto graph = section->shownView();
    const QString label = mapsection::periodLabel(l(), c.period);
    EXPECT_TRUE(text.startsWith(label + "  ")) << text.toStdString();
    // The first argument is left empty, so just the part before the first space is compared.
    EXPECT_TRUE(text.contains(l().czBasisSince("", 16).split(' ').first())) << text.toStdString();
    // The count in brackets comes from the view on screen, not from the answer's 16 links, so it
    // follows what the key-events choice hides.
    EXPECT_EQ(text.contains(" (" + l().czBasisMain(qint64(graph->edges().size())) + ")"), c.main)
        << text.toStdString();
    EXPECT_EQ(text.contains(l().czBasisNoToday()), c.noToday) << text.toStdString();
  }
  // Today's line counts from yesterday.
  answers[1] = chainAnswer(1, "2024-03-07");
  refreshMaps();
  section->setPeriod(CzPeriod::day);
  settled();
  const auto maps = container->read(data::causalMapsProvider);
  // The expected number is read from the loaded maps, and the check against 5 pins it, so a link
  // lost in loading can't go unnoticed by being missing on both sides.
  const qint64 links = qint64((*maps.valueOrNull())->of(CzPeriod::day)->edges.size());
  EXPECT_EQ(links, 5);  // four between events, one to the indicator
  EXPECT_TRUE(basisText(section).contains(l().czBasisDay(links)))
      << basisText(section).toStdString();
}

TEST_F(HeadTest, TheFocusBasisLineNamesTheCentreAndOpensIt) {
  open();
  section->enter(id(3));
  section->setFocusPeriod(CzPeriod::week);
  section->toggleHelp();
  settled();
  auto* basis = testsupport::childOf<widgets::SpanParagraph>(section, QStringLiteral("cz-basis"));
  ASSERT_NE(basis, nullptr);
  const QString text = basis->text();
  EXPECT_TRUE(text.startsWith(l().czBasis() + "  ")) << text.toStdString();
  EXPECT_TRUE(text.contains(l().czAround7()));
  const auto view = section->shownView();
  // Splits the view's links in two: those near(7) gives for the chosen week, and the rest, so the
  // two numbers in the line add up to all the edges.
  const int inside = int(view->near(7).size());
  EXPECT_TRUE(text.endsWith(l().czBasisNear(inside, int(view->edges().size()) - inside)))
      << text.toStdString();
  // The centre's title is the one link; a click on it opens the centre event.
  ASSERT_EQ(basis->linkCount(), 1);
  int titleSpan = -1;
  for (int i = 0; i < basis->spans().size(); ++i)
    if (basis->spans()[i].onTap) titleSpan = i;
  // The paragraph holds the title as keepAll() returns it, so the expected text goes through the
  // same call.
  EXPECT_EQ(basis->spans()[titleSpan].span.text, widgets::keepAll(view->centerNode()->title));
  const QPointF at = basis->spanCenter(titleSpan);
  EXPECT_EQ(basis->linkAt(at), titleSpan);
  // linkAt() gives the index of the link's span, or -1 over plain text such as the leading label.
  EXPECT_EQ(basis->linkAt(basis->spanCenter(0)), -1);
  QMouseEvent press(QEvent::MouseButtonPress, at, basis->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(basis, &press);
  // In Qt a release event's button state no longer holds the button just let go, hence NoButton
  // here and LeftButton in the press. Both events use the same point, inside the title.
  QMouseEvent release(QEvent::MouseButtonRelease, at, basis->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(basis, &release);
  EXPECT_EQ(pushed(), QStringList{"/event/" + id(3)});
}

TEST_F(HeadTest, TheSwipeHintShowsOnlyOnANarrowFullMap) {
  struct Case {
    int width;
    bool centre;
    bool hint;
  };
  // Both conditions are needed: the second case changes just the width, the third just the centre,
  // and either one removes the hint.
  const Case cases[] = {{600, false, true}, {1100, false, false}, {600, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.centre ? " focus" : ""));
    delete window;
    open(c.width);
    if (c.centre) section->enter(id(3));
    section->toggleHelp();
    settled();
    QWidget* box = named("cz-help-box");
    // Without the box no text would be found, and the two cases that expect no hint would pass for
    // the wrong reason.
    ASSERT_NE(box, nullptr);
    bool found = false;
    for (auto* t : testsupport::childrenOf<widgets::StyledText>(box))
      found = found || t->text().endsWith(l().czMapHint() + " " + l().czSwipeHint());
    EXPECT_EQ(found, c.hint);
  }
}

TEST_F(HeadTest, TheHelpToggleFillsWhileTheBoxAndItsBasisLineShow) {
  open();
  // Looks the toggle up anew at each call, as a tap can rebuild the head and leave an older
  // pointer dangling.
  auto iconOf = [&] {
    QWidget* toggle = named("cz-help");
    QImage image(toggle->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so pixels the toggle doesn't paint stay
    // transparent and an alpha of 0 means not filled.
    toggle->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The centre of the circle lies in the mark's gap: ink only when filled.
    const QPoint inside(toggle->width() / 2 + 3, toggle->height() / 2 + 3);
    return image.pixelColor(inside);
  };
  auto* toggle = named<mapsection::HelpToggle>("cz-help");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isOpen());
  EXPECT_EQ(named("cz-help-box"), nullptr);
  EXPECT_EQ(iconOf().alpha(), 0);
  tap("cz-help");
  toggle = named<mapsection::HelpToggle>("cz-help");
  EXPECT_TRUE(toggle->isOpen());
  EXPECT_TRUE(toggle->isSelected());
  ASSERT_NE(named("cz-help-box"), nullptr);
  EXPECT_NE(named("cz-basis"), nullptr);
  EXPECT_EQ(iconOf().rgb(), core::Ql::of(section).ink.rgb());
  EXPECT_EQ(named<mapsection::HelpToggle>("cz-help")->toolTip(), l().czHelpTitle());
  tap("cz-help");
  EXPECT_EQ(named("cz-help-box"), nullptr);
  EXPECT_EQ(named("cz-basis"), nullptr);
}

TEST_F(HeadTest, InRightToLeftThePillsFollowTheReadingAndTheBoardStaysLeftToRight) {
  struct Case {
    int width;
    const char* scroll;
    Qt::LayoutDirection direction;
  };
  const Case cases[] = {
      {600, "cz-pill-scroll", Qt::RightToLeft},
      {600, "cz-board-scroll", Qt::LeftToRight},
      {1100, "cz-board-scroll", Qt::LeftToRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.scroll);
    delete window;
    open(c.width);
    // Qt passes a window's direction down to the children that haven't set their own. The pills
    // take it over; the board has to hold its own direction against it, at both widths.
    window->setLayoutDirection(Qt::RightToLeft);
    settled();
    auto* scroll = named<QScrollArea>(c.scroll);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget()->layoutDirection(), c.direction);
  }
}

TEST_F(HeadTest, ThePolicyLinkOpensThePolicyPage) {
  auto launcher = std::make_shared<testsupport::RecordingLauncher>();
  // The launcher is in place before the section opens; it records the address, so the test can
  // read it back.
  services.setUrlLauncher(launcher);
  open();
  section->toggleHelp();
  settled();
  auto* foot =
      testsupport::childOf<widgets::SpanParagraph>(section, QStringLiteral("cz-help-foot"));
  ASSERT_NE(foot, nullptr);
  EXPECT_TRUE(foot->text().endsWith(l().czPolicy()));
  // Sent straight to the paragraph, so the test needs neither keyboard focus nor the link's
  // position.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(foot, &enter);
  ASSERT_EQ(launcher->opened.size(), 1);
  EXPECT_EQ(launcher->opened.front(), mapsection::policyUrl());
  // The check above compares policyUrl() with itself and would accept whatever it returns; this
  // one pins how the address ends.
  EXPECT_TRUE(mapsection::policyUrl().endsWith("/policy"));
}

}  // namespace
}  // namespace sectiontest
