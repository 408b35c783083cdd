/*
 * Drives the language picker with simulated clicks and key presses in its two forms: the first-run
 * page, where a choice redraws only the screen until Continue, and the settings page, where a tap
 * is stored at once. The routed tests set the device's locale before they build the router,
 * because the preselected row follows from it. What the screen says is compared with a catalog
 * looked up directly, while the store, the settings provider and the location show what reached
 * the application. The keyboard tests wait for an active window first, since focus counts only
 * there.
 */
#include "app/features/onboarding/language_screen.h"
#include "app/core/locale_settings.h"
#include "app/core/settings.h"

#include <QScrollArea>
#include "app/features/onboarding/language_row.h"
#include "app/l10n/languages.h"
#include "app/widgets/button.h"
#include "app/widgets/styled_text.h"
#include "firstrun_fixture.h"
#include "platform/ui/focus_ring.h"
#include "settle.h"

using testsupport::settled;

namespace firstruntest {
namespace {

using onboarding::LanguageRow;
using onboarding::LanguageScreen;

class LanguageTest : public Firstrun {
 protected:
  // Both routes are registered every time; `inSettings` only picks the one to start on.
  LanguageScreen* open(const char* device, bool inSettings = false) {
    intl::setPlatformLocaleOverride(intl::Locale::parse(device));
    const QString path = inSettings ? "/settings/language" : "/language";
    makeRouter({{.path = "/language", .builder = inWorld(onboarding::buildLanguageScreen)},
                {.path = "/settings/language",
                 .builder = inWorld(onboarding::buildSettingsLanguageScreen)}},
               path);
    return find<LanguageScreen>(window);
  }
  // Joins the keys of all selected rows, so comparing with a single key also proves that no other
  // row is selected: two would read "en,ar", none an empty string.
  QString selectedKey(LanguageScreen* s) {
    QStringList keys;
    for (LanguageRow* r : s->rows())
      if (r->isSelected()) keys << r->key();
    return keys.join(",");
  }
  // A missing title gives a null string, so a comparison with catalog text fails instead of
  // crashing.
  QString title(LanguageScreen* s) {
    auto* t = find<widgets::StyledText>(s, "language-title");
    return t ? t->text() : QString();
  }
  QString button(LanguageScreen* s) {
    auto* b = find<widgets::Button>(s, "language-continue");
    return b ? b->label() : QString();
  }
};

// The cases cover a region that implies a script (zh_TW selects zh_Hant), an unknown language that
// falls back to English, and a plain match (ko_KR selects ko).
TEST_F(LanguageTest, PreselectsTheDeviceLanguageAndSpeaksIt) {
  struct Case {
    const char* device;
    const char* key;
    const char* language;  // the catalog the screen must speak
    const char* script;
  } cases[] = {
      {"zh_TW", "zh_Hant", "zh", "Hant"},
      {"xx_YY", "en", "en", ""},
      {"ko_KR", "ko", "ko", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    LanguageScreen* s = open(c.device);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(selectedKey(s), c.key);
    // The catalog is looked up by language and script apart, not by the row's key, so the expected
    // text doesn't depend on the screen's own choice.
    auto expected = l10n::lookupL(intl::Locale{.language = c.language, .script = c.script});
    EXPECT_EQ(title(s), expected->chooseLanguage());
    EXPECT_EQ(button(s), expected->continueBtn());
    EXPECT_EQ(s->rows().size(), 31);
  }
  EXPECT_STREQ(l10n::languageByKey(u"zh_Hant")->ownName, "繁體中文");
}

TEST_F(LanguageTest, ChoosingArabicRedrawsTheScreenOnlyUntilContinue) {
  LanguageScreen* s = open("en_US");
  click(find<LanguageRow>(s, "language-ar"));
  auto ar = l10n::lookupL(intl::Locale{.language = "ar"});
  EXPECT_EQ(title(s), ar->chooseLanguage());
  EXPECT_EQ(button(s), ar->continueBtn());
  EXPECT_EQ(s->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(selectedKey(s), "ar");
  settled();
  // Nothing stored, the application keeps its language.
  EXPECT_FALSE(store->contains("locale"));
  // Read outside the screen, this is the application's language: still English while the screen
  // itself already speaks Arabic.
  EXPECT_EQ(l10n::L::of().chooseLanguage(), QString("Choose your language"));
  EXPECT_FALSE(container->read(core::settingsProvider).locale.has_value());
  EXPECT_EQ(location(), "/language");
}

TEST_F(LanguageTest, SettingsAppliesATapAtOnceAndHasNoContinue) {
  LanguageScreen* s = open("en_US", true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(find<widgets::Button>(s, "language-continue"), nullptr);
  click(find<LanguageRow>(s, "language-fr"));
  // The locale is optional and may still be unset while waiting, so it is tested before its
  // language is read.
  ASSERT_TRUE(spinUntil([&] {
    const auto locale = container->read(core::settingsProvider).locale;
    return locale && locale->language == "fr";
  }));
  EXPECT_EQ(store->getString("locale"), QString("fr"));
  EXPECT_EQ(location(), "/settings/language");
}

// No row is tapped: the preselection alone must be enough for Continue to store "de".
TEST_F(LanguageTest, ContinueStoresThePreselectedLanguageAndGoesToLogin) {
  LanguageScreen* s = open("de_DE");
  click(find<widgets::Button>(s, "language-continue"));
  ASSERT_TRUE(spinUntil([&] { return location() == "/login"; }));
  EXPECT_EQ(store->getString("locale"), QString("de"));
  EXPECT_NE(find<QWidget>(window, "login-page"), nullptr);
}

TEST_F(LanguageTest, PaintsRightToLeftAndComplexScripts) {
  useAppLook();
  for (const char* key : {"ar", "hi", "zh_Hant"}) {
    intl::setPlatformLocaleOverride(intl::Locale::parse("en_US"));
    // Built without a router, and anew for each key, so every pass starts from the English screen.
    LanguageScreen s(false, nullptr, container.get());
    s.resize(480, 760);
    s.show();
    find<LanguageRow>(&s, QString("language-") + key)->activate();
    expectPaints(&s, QString("language-") + key);
  }
}

}  // namespace
}  // namespace firstruntest

namespace firstruntest {
namespace {

// Tab into the list, Down twice: the focused row wears the focus ring (its edge is drawn in
// ink where an unfocused row has its pale border), and Enter picks that row. The device's
// language, far down the list, was scrolled into view at the start.
TEST_F(LanguageTest, KeyboardWalkShowsTheFocusRingAndEnterPicks) {
  LanguageScreen* s = open("ja_JP");
  ASSERT_NE(s, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* scroll = s->findChild<QScrollArea*>("language-scroll");
  auto* ja = find<LanguageRow>(s, "language-ja");
  ASSERT_TRUE(scroll && ja);
  // True only if the whole row lies inside the viewport; a row cut off at an edge doesn't count.
  auto inView = [&](QWidget* row) {
    const QRect r(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
    return scroll->viewport()->rect().contains(r);
  };
  EXPECT_TRUE(spinUntil([&] { return inView(ja); }));

  auto focusedRow = [&]() -> LanguageRow* {
    for (LanguageRow* r : s->rows())
      if (r->hasFocus()) return r;
    return nullptr;
  };
  // Each Tab goes to whichever widget has focus by then. The limit of 40 ends the walk if no row
  // is ever reached, and the assertion below then fails.
  for (int i = 0; i < 40 && !focusedRow(); ++i) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(to, Qt::Key_Tab);
  }
  LanguageRow* first = focusedRow();
  ASSERT_NE(first, nullptr);
  QTest::keyClick(first, Qt::Key_Down);
  // The first Down has moved the focus, so the second goes to the new focus widget, not to
  // `first`.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  LanguageRow* row = focusedRow();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(s->rows().indexOf(row), s->rows().indexOf(first) + 2);
  // Past the selected row (its border is ink already) to compare like with like.
  auto plainPair = [&] {
    const qsizetype at = s->rows().indexOf(focusedRow());
    return at + 1 < s->rows().size() && !s->rows()[at]->isSelected() &&
           !s->rows()[at + 1]->isSelected();
  };
  // The selected row spoils two positions, itself and the one before it: with row 5 selected,
  // focus on 4 needs two steps to reach 6, whose neighbour 7 is plain too.
  for (int i = 0; i < 3 && !plainPair(); ++i) QTest::keyClick(focusedRow(), Qt::Key_Down);
  ASSERT_TRUE(plainPair());
  row = focusedRow();
  EXPECT_TRUE(inView(row));
  LanguageRow* other = s->rows()[s->rows().indexOf(row) + 1];

  const QImage on = row->grab().toImage();
  const QImage off = other->grab().toImage();
  ASSERT_EQ(on.size(), off.size());
  // The start and end edges, away from the rounded corners.
  int darker = 0, rows = 0;
  for (int y = 16; y < on.height() - 16; ++y) {
    // One pixel in from either side, so the ring must show on both edges.
    for (int x : {1, on.width() - 2}) {
      ++rows;
      // The margin of 60 grey levels keeps small shade differences from counting: against a border
      // of 200, an edge of 130 is darker, one of 150 is not.
      if (qGray(on.pixel(x, y)) + 60 < qGray(off.pixel(x, y))) ++darker;
    }
  }
  EXPECT_EQ(darker, rows) << "no focus ring on the focused row";
  // A row reached with the mouse shows none.
  click(other);
  EXPECT_FALSE(other->hasFocus());

  // The click took the focus reason away from the keyboard, so the row is focused again as if by
  // Tab before Enter is pressed.
  row->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row, Qt::Key_Return);
  EXPECT_EQ(core::localeKey(s->selected()), row->key());
}

// The list is one Tab stop: from a row Tab goes to Continue, Shift+Tab comes back to the
// selected row; Enter on a row switches the screen's language at once, focus kept.
TEST_F(LanguageTest, TabLeavesTheListForContinueAndEnterSwitchesVisibly) {
  LanguageScreen* s = open("en_US");
  ASSERT_NE(s, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  LanguageRow* de = find<LanguageRow>(s, "language-de");
  ASSERT_NE(de, nullptr);
  de->setFocus(Qt::TabFocusReason);
  const QString before = title(s);
  // `de` is used again after the switch, so the rows must outlive the redraw in the new language.
  QTest::keyClick(de, Qt::Key_Return);
  EXPECT_EQ(selectedKey(s), "de");
  EXPECT_NE(title(s), before);
  EXPECT_TRUE(de->hasFocus());
  EXPECT_NE(ui::focusRingOf(de), nullptr);

  QTest::keyClick(de, Qt::Key_Tab);
  auto* next = find<widgets::Button>(s, "language-continue");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_NE(ui::focusRingOf(next), nullptr);
  QTest::keyClick(next, Qt::Key_Backtab);
  EXPECT_TRUE(de->hasFocus());
}

}  // namespace
}  // namespace firstruntest
