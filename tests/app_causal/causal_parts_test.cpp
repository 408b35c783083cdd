// The shared causal drawing routines and components.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "app/features/causal_map/cz_indicator_line.h"
#include "app/features/causal_map/cz_tone_box.h"
#include "app/features/map_section/cz_ghost_button.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/cz_link_text.h"
#include "app/widgets/cz_pill_tabs.h"
#include "app/widgets/text_scale.h"
#include "fake_url_launcher.h"
#include "widget_env.h"

using namespace widgettest;

namespace {

using Launcher = testsupport::RecordingLauncher;

// Checks the shared drawing helpers by their geometry and pixels, and the small components by what
// they report, how they answer clicks and keys, and what they tell assistive tools. Dash pieces
// are turned into one string here, each as start point plus length, such as "8,0+1", so a whole
// case is compared at once. The length adds up the segments, so a piece bent round a corner counts
// its full run. Every polygon needs at least one point, since the first is read unchecked.
QString pieces(const QList<QPolygonF>& list) {
  QStringList out;
  for (const QPolygonF& p : list) {
    qreal len = 0;
    for (qsizetype i = 1; i < p.size(); ++i) len += QLineF(p[i - 1], p[i]).length();
    out << QStringLiteral("%1,%2+%3").arg(p.first().x()).arg(p.first().y()).arg(len);
  }
  return out.join(' ');
}

// Swaps in a launcher that records links, so clicks leave an entry in a list instead of opening a
// browser. The fixture keeps its own pointer to it, which lets a test read that list or make the
// launcher fail.
class CausalPartsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    launcher = std::make_shared<Launcher>();
    services.setUrlLauncher(launcher);
  }
  std::shared_ptr<Launcher> launcher;
};

}  // namespace

TEST(CzStroke, CutsDashPieces) {
  const auto line = [](qreal len) {
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(len, 0);
    return p;
  };
  QPainterPath two = line(5);
  two.moveTo(0, 10);
  two.lineTo(9, 10);
  QPainterPath corner;  // a piece runs round the corner
  corner.moveTo(0, 0);
  corner.lineTo(3, 0);
  corner.lineTo(3, 4);
  struct Case {
    const char* name;
    QPainterPath path;
    std::vector<qreal> pattern;
    const char* want;  // start x,y + length of every piece
  };
  // Lengths alternate between drawn and skipped. With {2, 6} a 9 px line draws 0 to 2, skips to 8
  // and has 1 px left. The corner path is 7 px long: the first dash takes 3 across and 1 down, the
  // gap takes 1, and the last 2 start at 3,2. The odd pattern {1, 2, 3} swaps roles on its second
  // round: draw 1, skip 2, draw 3, skip 1, draw 2, skip 3.
  const Case cases[] = {
      {"5 px", line(5), {2, 6}, "0,0+2"},
      {"9 px: the last piece is cut at the end", line(9), {2, 6}, "0,0+2 8,0+1"},
      {"two contours restart the pattern", two, {2, 6}, "0,0+2 0,10+2 8,10+1"},
      {"around a corner", corner, {4, 1}, "0,0+4 3,2+2"},
      {"an odd pattern alternates", line(10), {1, 2, 3}, "0,0+1 3,0+3 7,0+2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pieces(widgets::czDashPieces(c.path, c.pattern)), c.want) << c.name;
}

TEST(CzHead, Triangle) {
  QImage img(20, 20, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  // The tip is at 15,10 and points right; with length 10 and width 8 the base lies at x = 5, from
  // y = 6 to y = 14. The four pixels checked below lie on both sides of these edges.
  widgets::czHead(p, QPointF(15, 10), QPointF(1, 0), Qt::black, 10, 8);
  p.end();
  EXPECT_EQ(img.pixelColor(13, 10), QColor(Qt::black));  // inside, near the tip
  EXPECT_EQ(img.pixelColor(6, 7), QColor(Qt::black));    // near the base corner
  EXPECT_EQ(img.pixelColor(3, 10), QColor(Qt::white));   // behind the base
  EXPECT_EQ(img.pixelColor(17, 10), QColor(Qt::white));  // past the tip
}

TEST_F(CausalPartsTest, OpensOnlyWebAndMailLinks) {
  struct Case {
    const char* link;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.org/a", true},
      {"HTTP://example.org", true},
      {"mailto:desk@example.org", true},
      {"MailTo:desk@example.org", true},
      {"tel:+821012345678", false},
      {"ftp://example.org/x", false},
      {"example.org/report", false},
      {"", false},
      {"http://", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below belongs to this link alone.
    launcher->opened.clear();
    widgets::czOpen(view(), QString::fromLatin1(c.link));
    EXPECT_EQ(launcher->opened.size(), c.opens ? 1 : 0) << c.link;
  }
  // The modes are not cleared in the loop, so an entry remains although the last cases opened
  // nothing.
  EXPECT_EQ(launcher->modes.last(), services::LaunchMode::ExternalApplication);
  // Neither a launcher that fails nor a missing one may let an exception out of czOpen.
  launcher->fail = true;
  EXPECT_NO_THROW(widgets::czOpen(view(), QStringLiteral("https://example.org/b")));
  services.setUrlLauncher(nullptr);
  EXPECT_NO_THROW(widgets::czOpen(view(), QStringLiteral("https://example.org/c")));
}

TEST_F(CausalPartsTest, MotionScaleAndStrength) {
  // The variable is read on each call, so changing it takes effect at once: 150 ms, then 0.
  qputenv("QUILLET_REDUCED_MOTION", "0");
  EXPECT_EQ(widgets::czMotion().count(), 150);
  qputenv("QUILLET_REDUCED_MOTION", "1");
  EXPECT_EQ(widgets::czMotion().count(), 0);
  widgets::setTextScaleFactor(1.3);
  EXPECT_DOUBLE_EQ(widgets::czScale(), 1.3);
  // The scale is shared by the whole process, so it goes back to 1 before later tests measure
  // text.
  widgets::setTextScaleFactor(1);
  const l10n::L& l = l10n::L::of();
  // Only 3 and 2 have labels of their own; any other number here, even one above the range such as
  // 5, reads as weak.
  const std::pair<int, QString> cases[] = {
      {3, l.czStrong()}, {2, l.czMedium()}, {1, l.czWeak()}, {0, l.czWeak()}, {5, l.czWeak()}};
  for (const auto& [s, want] : cases) EXPECT_EQ(widgets::czStrengthLabel(l, s), want) << s;
  EXPECT_EQ(l.czStrong(), QString("Evidence: strong"));
}

TEST_F(CausalPartsTest, PillTabs) {
  enum class Sort { top, fresh, old };
  QList<Sort> taps;
  widgets::CzPillTabs<Sort> bar(
      {{Sort::top, "Top"}, {Sort::fresh, "New"}, {Sort::old, "Old"}}, Sort::fresh,
      [&](const Sort& s) { taps << s; }, "Sort", false,
      [](const Sort& s) -> std::optional<QString> {
        // No value here means no dot, which the check on pill 2 relies on.
        if (s == Sort::old) return std::nullopt;
        return QStringLiteral("economy");
      });
  bar.show();
  ASSERT_EQ(bar.count(), 3);
  EXPECT_TRUE(bar.pill(0)->hasDot());
  EXPECT_FALSE(bar.pill(2)->hasDot());
  // A tap on the selected pill is reported like any other, so the list ends up with fresh and then
  // old.
  QTest::mouseClick(bar.pill(1), Qt::LeftButton);                    // the selected one, again
  QTest::mouseClick(bar.pill(2), Qt::LeftButton, {}, QPoint(2, 2));  // its inner space
  EXPECT_EQ(taps, (QList<Sort>{Sort::fresh, Sort::old}));
  EXPECT_TRUE(bar.pill(1)->isSelected());  // the caller owns the selection
  bar.setSelected(Sort::old);
  EXPECT_TRUE(bar.pill(2)->isSelected());
  EXPECT_FALSE(bar.pill(1)->isSelected());
  // Read straight after setSelected; a running animation would still be somewhere between 0 and 1.
  EXPECT_EQ(bar.pill(2)->fill(), 1);  // no animation under reduced motion

  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&bar);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  EXPECT_EQ(group->text(QAccessible::Name), QString("Sort"));
  QAccessibleInterface* pill = QAccessible::queryAccessibleInterface(bar.pill(2));
  EXPECT_EQ(pill->role(), QAccessible::Button);
  EXPECT_TRUE(pill->state().selected);
  EXPECT_EQ(pill->text(QAccessible::Name), QString("Old"));
}

TEST_F(CausalPartsTest, ToneBox) {
  struct Case {
    const char* name;
    bool dashed, selected, center;
    QColor border;
    causalmap::CzToneBox::Overlay overlay;
  };
  // The number is read as alpha, red, green, blue, so the leading FF means opaque. The unselected
  // border is expected to be this same gold with alpha 0, not just any transparent colour.
  const QColor gold = QColor::fromRgba(0xFFC9A86A);
  QColor clear = gold;
  clear.setAlpha(0);
  using O = causalmap::CzToneBox::Overlay;
  // Selection wins over the centre role: a selected centre has the gold border, not the ink one.
  // Both centre rows go without an overlay.
  const Case cases[] = {
      {"plain", false, false, false, clear, O::solid},
      {"indicator", true, false, false, clear, O::dashed},
      {"centre", false, false, true, ql.ink, O::none},
      {"selected centre", false, true, true, gold, O::none},
  };
  for (const Case& c : cases) {
    auto* child = new QWidget;
    causalmap::CzToneBox box("economy", c.dashed, c.selected, c.center, QMarginsF(10, 8, 10, 8),
                             child);
    box.resize(200, 80);
    box.show();
    EXPECT_EQ(box.borderColor(), c.border) << c.name;
    EXPECT_EQ(box.overlay(), c.overlay) << c.name;
    // A dashed box lies on the plain surface, and the others take the tint of their field.
    EXPECT_EQ(box.background(), c.dashed ? ql.surface : ql.dom(u"economy").tint) << c.name;
    // The child starts at margin plus border: 10 + 2 = 12 across and 8 + 2 = 10 down. The border
    // takes this room even while it is transparent.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(12, 10)) << c.name;  // 2-px border reserved
  }
  auto* child = new QWidget;
  causalmap::CzToneBox box("politics", false, false, false, QMarginsF(), child);
  box.show();
  // Noted before the selection changes, to show that the border appearing does not move the
  // content.
  const QRect before = child->geometry();
  box.setSelected(true);
  EXPECT_EQ(box.borderColor(), gold);
  EXPECT_EQ(box.overlay(), O::none);
  EXPECT_EQ(child->geometry(), before);
}

TEST_F(CausalPartsTest, LinkTextKeepsAMutedUnderline) {
  int taps = 0;
  widgets::CzLinkText plain(
      "See more", [&] { ++taps; }, 12.5);
  widgets::CzLinkText red(
      "See more", [&] { ++taps; }, 12.5, QColor(Qt::red), 700, 2);
  // The span keeps the muted colour and the underline even in the red link; the link's own colour
  // is reported apart from it, by textColor().
  for (widgets::CzLinkText* t : {&plain, &red}) {
    t->show();
    EXPECT_EQ(t->underlineColor(), ql.muted);
    EXPECT_EQ(t->block().spans()[0].style.color, ql.muted);
    EXPECT_TRUE(t->block().spans()[0].style.underline);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(t);
    EXPECT_EQ(a->role(), QAccessible::Link);
    // Focus policies are sets of bits, so the mask accepts any policy that includes the Tab key.
    EXPECT_EQ(t->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  }
  EXPECT_EQ(plain.textColor(), ql.muted);
  EXPECT_EQ(red.textColor(), QColor(Qt::red));
  // The key press on one link and the click on the other feed the same counter, hence 2.
  red.setFocus();
  QTest::keyClick(&red, Qt::Key_Return);
  QTest::mouseClick(&plain, Qt::LeftButton);
  EXPECT_EQ(taps, 2);
  // textColor() only reports a colour, so this looks for red ink in the drawn link. One pixel with
  // much red and little green is enough; white fails on its green, and the limits leave room for
  // softened glyph edges.
  const QImage shot = red.grab().toImage();
  bool redInk = false;
  for (int y = 0; y < shot.height() && !redInk; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 80) redInk = true;
  EXPECT_TRUE(redInk);
}

TEST_F(CausalPartsTest, IndicatorLine) {
  data::CzIndicator i;
  i.code = "usdkrw";
  i.name = QStringLiteral("원/달러 환율");
  i.unit = QStringLiteral("원");
  i.fromT = "2024-03-05";
  i.toT = "2024-03-07";
  i.fromV = 1372.5;
  i.toV = 1385.2;
  i.diff = 12.7;
  // With neither address nor source set, both parts stay null. The line itself shows dates with
  // dots, thousands with commas and a plus sign on a rise: 1,385.2 - 1,372.5 = 12.7.
  causalmap::CzIndicatorLine bare(i);
  EXPECT_EQ(bare.lineText(), QStringLiteral("원/달러 환율  2024.03.05 1,372.5원 → 2024.03.07 "
                                            "1,385.2원 (+12.7원)"));
  EXPECT_FALSE(bare.trendLink());
  EXPECT_FALSE(bare.source());
  i.href = "https://example.org/usdkrw";
  i.source = QStringLiteral("예시 시세");
  // The new fields reach only this second widget, which also gets the view through which its link
  // opens.
  causalmap::CzIndicatorLine full(i, view());
  full.show();
  ASSERT_TRUE(full.trendLink());
  EXPECT_EQ(full.source()->text(), QStringLiteral("예시 시세 ·"));
  QTest::mouseClick(full.trendLink(), Qt::LeftButton);
  EXPECT_EQ(launcher->opened, QStringList{"https://example.org/usdkrw"});
}

TEST_F(CausalPartsTest, GhostButton) {
  int presses = 0;
  // The false says that the button can expand and is closed now. The "Share" button below leaves
  // it out and so is not expandable at all.
  mapsection::CzGhostButton b(
      "Show all", [&] { ++presses; }, 44, false);
  b.show();
  EXPECT_GE(b.sizeHint().height(), 44);
  QTest::mouseClick(&b, Qt::LeftButton);
  EXPECT_EQ(presses, 1);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
  EXPECT_TRUE(a->state().expandable);
  EXPECT_FALSE(a->state().expanded);
  // The interface fetched earlier is asked again, so it has to report the present state and not
  // the one it was created with.
  b.setExpanded(true);
  EXPECT_TRUE(a->state().expanded);
  mapsection::CzGhostButton plain("Share", [] {});
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(&plain)->state().expandable);
}
