// Country check, scope selector and tab sheet.
#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include "app/browse/country_confirm.h"
#include "app/browse/scope_selector.h"
#include "app/browse/tab_settings_sheet.h"
#include "app/core/countries.h"
#include "app/core/locale_settings.h"
#include "app/core/settings.h"
#include "app/core/tab_prefs.h"
#include "app/features/feed/feed_screen.h"
#include "app/features/home/home_screen.h"
#include "app/widgets/button.h"
#include "app/widgets/styled_text.h"
#include "browse_fixture.h"
#include "settle.h"

using testsupport::settled;

using namespace browsetest;

namespace {

// Drives the country question, the scope label and the tab sheet as a reader would, by mouse taps
// on real widgets, and checks what they leave behind. Answers go through the store and the
// settings provider, tab changes through the tab preferences notifier, and screens built on the
// same container follow them. Most of that happens after the tap returns, so the tests poll with
// spinUntil or let things settle before they read. Tests that don't want the question on screen
// store kPrefCountryAt before they build one.
class ControlsTest : public BrowseFixture {
 protected:
  // The key goes after the base set-up and before a screen exists, because a stored kPrefCountryAt
  // alone keeps the question from being scheduled.
  void SetUp() override {
    BrowseFixture::SetUp();
    runTask(store->remove(QString::fromLatin1(core::kPrefCountryAt)));
  }
  // The question opens some time after the screen shows, so this polls. The search starts at the
  // window, since the dialog need not be a child of the screen itself. The assignment in the
  // condition both ends the wait and keeps the pointer that is returned.
  QWidget* dialog(QWidget* root) {
    QWidget* d = nullptr;
    testsupport::waitUntil(
        [&] { return (d = root->window()->findChild<QWidget*>("country-confirm-dialog")); },
        "the country question");
    return d;
  }
  static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

TEST_F(ControlsTest, FreshJapaneseDeviceAsksAndYesStoresJP) {
  // The locale must be in place before the screen is built: the region part of ja-JP is what the
  // question proposes, and the language part names the country.
  intl::setPlatformLocaleOverride(intl::Locale::parse("ja-JP"));
  home::HomeScreen s(nullptr, container.get());
  s.resize(800, 900);
  s.show();
  QWidget* d = dialog(&s);
  ASSERT_NE(d, nullptr);
  const QString name = core::countryName(u"JP", u"ja");
  EXPECT_EQ(first<widgets::StyledText>(d, "country-confirm-title")->text(),
            l10n::L::of().myCountryAsk(name));
  // The mark is stored once the question is on screen, before any answer; a question left open
  // still counts as asked.
  EXPECT_EQ(store->getBool(browse::kPrefCountryAsked), true);
  // The filled answer is the default: a keyboard reader's Enter says yes.
  EXPECT_EQ(d->window()->focusWidget(), d->findChild<QWidget*>("country-confirm-yes"));
  tap(d->findChild<QWidget*>("country-confirm-yes"));
  // The wait is for the time alone, and the country is read straight after it, so the country has
  // to be stored no later than its time.
  ASSERT_TRUE(spinUntil([&] { return store->getString(core::kPrefCountryAt).has_value(); }));
  EXPECT_EQ(store->getString(core::kPrefCountry), "JP");
  ASSERT_TRUE(spinUntil([&] {
    return container->read(core::settingsProvider).countryOverride == QStringLiteral("JP");
  }));
}

TEST_F(ControlsTest, SyncedCountryIsNeverAsked) {
  runTask(store->setString(core::kPrefCountryAt, "2026-01-01T00:00:00.000Z"));
  browse::CountryConfirm c(*container);
  EXPECT_FALSE(c.scheduled());
}

TEST_F(ControlsTest, ChooseAnotherAsksOnlyOnce) {
  {
    // The inner scope destroys the home screen, and the question with it, before the feed below is
    // built.
    home::HomeScreen s(nullptr, container.get());
    s.resize(800, 900);
    s.show();
    QWidget* d = dialog(&s);
    ASSERT_NE(d, nullptr);
    tap(d->findChild<QWidget*>("country-confirm-other"));
    ASSERT_TRUE(spinUntil([&] { return pushed().contains("/settings/country"); }));
    // Choosing another country only leads to the settings page; nothing is stored until the reader
    // picks one there.
    EXPECT_FALSE(store->getString(core::kPrefCountry).has_value());
  }
  feed::FeedScreen f(nullptr, container.get());
  f.show();
  // No country is stored at this point, so a stored answer cannot be what keeps the second screen
  // quiet.
  EXPECT_FALSE(first<browse::CountryConfirm>(&f)->scheduled());
  settled();
  EXPECT_EQ(f.window()->findChild<QWidget*>("country-confirm-dialog"), nullptr);
}

TEST_F(ControlsTest, ScopeLabelFollowsTheCountry) {
  runTask(store->setString(core::kPrefCountryAt, "2026-01-01T00:00:00.000Z"));
  browse::ScopeSelector sel(nullptr, container.get());
  // The country changes after the selector was built, so a label read once in the constructor
  // would fail here.
  runTask(container->notifier(core::settingsProvider).setCountry(QStringLiteral("JP")));
  settled();
  EXPECT_EQ(sel.homeLabel(), l10n::L::of().scopeHome() + " JP");
}

// The second number is a gap counted before the item is taken out, so a move down lands one place
// earlier. For 0 to 3, "a" leaves b, c, d and goes in at 3 - 1 = 2, giving b, c, a, d. A move up
// needs no such step, and 4, the list's length, means the end.
TEST_F(ControlsTest, ReorderConvention) {
  const QStringList abcd{"a", "b", "c", "d"};
  const struct {
    int a, b;
    QStringList out;
  } cases[] = {{0, 3, {"b", "c", "a", "d"}},
               {3, 0, {"d", "a", "b", "c"}},
               {1, 1, {"a", "b", "c", "d"}},
               {1, 4, {"a", "c", "d", "b"}}};
  for (const auto& c : cases) EXPECT_EQ(browse::tabReorder(abcd, c.a, c.b), c.out) << c.a << c.b;
}

TEST_F(ControlsTest, SheetLastVisibleDragAndReset) {
  auto& tabs = container->notifier(core::tabPrefsProvider);
  QStringList hidden = core::categoryKeys();
  hidden.removeAll("society");
  tabs.set(core::categoryKeys(), hidden);
  browse::TabSettingsSheet sheet(nullptr, container.get());
  sheet.resize(480, 900);
  sheet.show();
  settled();
  // The only visible tab cannot be unticked, while a hidden one can still be ticked.
  EXPECT_FALSE(sheet.findChild<QCheckBox*>("tab-check-society")->isEnabled());
  EXPECT_TRUE(sheet.findChild<QCheckBox*>("tab-check-politics")->isEnabled());
  // Calling toggle directly passes by the disabled box, so the rule that one tab stays visible
  // must hold in the sheet itself too.
  sheet.toggle("society");
  EXPECT_EQ(container->read(core::tabPrefsProvider).visible(), QStringList({"society"}));
  EXPECT_TRUE(sheet.resetButton()->isEnabled());

  tabs.reset();
  settled();
  EXPECT_FALSE(sheet.resetButton()->isEnabled());
  // Drag the first row's handle to just below the third row.
  const QStringList before = container->read(core::tabPrefsProvider).order;
  QWidget* handle = sheet.findChild<QWidget*>("tab-handle-" + before[0]);
  QWidget* third = sheet.findChild<QWidget*>("tab-row-" + before[2]);
  QWidget* fourth = sheet.findChild<QWidget*>("tab-row-" + before[3]);
  // The height of a row plus the distance between two row tops, halved, is the middle of the gap
  // below the third row; 2 more pixels put the drop past it. With rows 40 high and 44 apart that
  // is 42 + 2 = 44. The point is then given in the handle's coordinates, because the release is
  // sent to the handle.
  const QPoint drop = handle->mapFromGlobal(
      third->mapToGlobal(QPoint(10, (third->height() + fourth->y() - third->y()) / 2 + 2)));
  QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
  QTest::mouseRelease(handle, Qt::LeftButton, {}, drop);
  settled();
  QStringList expected = before;
  // QList::move takes the final index: the first row ends at 2, between the old third and fourth
  // rows.
  expected.move(0, 2);
  EXPECT_EQ(container->read(core::tabPrefsProvider).order, expected);
  EXPECT_TRUE(sheet.resetButton()->isEnabled());
  // Pressing the label does not move anything.
  QWidget* row = sheet.findChild<QWidget*>("tab-row-" + expected[0]);
  // Only the handle starts a drag. The press lands on the row beside it, and only the order is
  // compared afterwards.
  QTest::mousePress(row, Qt::LeftButton, {}, QPoint(60, 5));
  QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(60, 200));
  settled();
  EXPECT_EQ(container->read(core::tabPrefsProvider).order, expected);
}

}  // namespace

namespace {

// The sheet as the reader opens it: from the feed's chip, a change shows behind it at once,
// and OK closes it with the feed still usable.
TEST_F(ControlsTest, SheetFromTheFeedChip) {
  // Without this the country question could open over the feed and take the taps meant for the
  // sheet.
  runTask(store->setString(core::kPrefCountryAt, "2026-01-01T00:00:00.000Z"));
  feed::FeedScreen f(nullptr, container.get());
  f.resize(900, 900);
  f.show();
  settled();
  tap(first<QWidget>(&f, "chip-edit-tabs"));
  // Closing may delete the sheet; a QPointer then turns null, so the last wait can accept a
  // deleted sheet as well as a hidden one.
  QPointer<QWidget> sheet;
  ASSERT_TRUE(spinUntil([&] { return (sheet = f.findChild<QWidget*>("tab-settings")); }));
  ASSERT_NE(first<QWidget>(&f, "chip-politics"), nullptr);
  tap(sheet->findChild<QWidget*>("tab-row-politics"));
  ASSERT_TRUE(spinUntil([&] { return first<QWidget>(&f, "chip-politics") == nullptr; }));
  tap(sheet->findChild<QWidget*>("tab-ok"));
  ASSERT_TRUE(spinUntil([&] { return !sheet || !sheet->isVisible(); }));
  settled();
  EXPECT_NE(first<QWidget>(&f, "chip-edit-tabs"), nullptr);
}

TEST_F(ControlsTest, ClosingTheScreenWithTheQuestionOpen) {
  {
    // The screen is destroyed while its question is still waiting for an answer.
    home::HomeScreen s(nullptr, container.get());
    s.resize(800, 900);
    s.show();
    ASSERT_NE(dialog(&s), nullptr);
  }
  // Work still queued when the screen went runs here; it must neither touch the dead screen nor
  // store an answer.
  settled();
  // Closed without an answer while the screen went: nothing is stored.
  EXPECT_FALSE(store->getString(core::kPrefCountry).has_value());
}

}  // namespace
