// The new-version check: when it asks, the day marker, the single-flight guard, failures and
// the dialog's download button.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimeZone>
#include <memory>
#include <stdexcept>

#include "app/data/app_update.h"
#include "app/features/settings/app_update_check.h"
#include "app/l10n/l.h"
#include "app/l10n/lookup.h"
#include "app/widgets/styled_text.h"
#include "app_harness.h"
#include "fake_url_launcher.h"
#include "find.h"
#include "platform/intl/local_zone.h"
#include "platform/services/debug_log.h"
#include "platform/services/package_info.h"
#include "platform/ui/modal.h"
#include "settle.h"
#include "spin.h"
#include "task_run.h"

namespace {

using testsupport::runTask;
using testsupport::spinUntil;
using testsupport::startTask;
using Json = nlohmann::ordered_json;
using settings::UpdateCheck;

// 2026-03-06 20:00 UTC: already the 7th in Seoul, where the device is.
constexpr qint64 kNowMicros = 1'772'827'200'000'000;
// The day marker as the check stores it: the device's local date without leading zeros. 20:00 UTC
// plus nine hours is 05:00 on the 7th.
const QString kToday = QStringLiteral("2026-3-7");

// The installed version is 1.0.0, the base for the comparisons in the tests below.
struct Package final : services::PackageInfo {
  QString appName() const override { return "Quillet"; }
  QString version() const override { return "1.0.0"; }
  QString buildNumber() const override { return "1"; }
};

using Launcher = testsupport::RecordingLauncher;

class UpdateCheckTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    startHarness();
    // Pins the clock, and the next line the zone, so the expected day does not depend on the
    // machine running the test.
    pinned.setNowMicros(kNowMicros);
    intl::setLocalZone(QTimeZone("Asia/Seoul"));
    services.setPackageInfo(std::make_shared<Package>());
    launcher = std::make_shared<Launcher>();
    services.setUrlLauncher(launcher);
    // The sink captures this fixture, so the previous one is kept and put back in TearDown before
    // the log list is destroyed.
    previousSink = services::setLogSink([this](const QString& line) { log << line; });
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    window->show();
  }
  void TearDown() override {
    // A check with its dialog open does not end until the dialog does, so dialogs are finished
    // before the wait below.
    for (ui::ModalHost* host : window->findChildren<ui::ModalHost*>()) host->finish({});
    // The running guard is static and outlives the fixture. If it were still set, the next test's
    // check would return at once without asking.
    spinUntil([] { return !UpdateCheck::running(); });
    window.reset();
    stopHarness();
    services::setLogSink(previousSink);
    intl::setLocalZone(std::nullopt);
  }

  // A null string leaves the row out, while an empty one writes a row with an empty value; the
  // tests treat these as separate cases.
  void setFlags(const QString& latest, const QString& url = "https://example.org/get") {
    Json rows = Json::array();
    if (!latest.isNull())
      rows.push_back({{"key", "mac_latest_version"}, {"value", latest.toStdString()}});
    if (!url.isNull()) rows.push_back({{"key", "mac_download_url"}, {"value", url.toStdString()}});
    fake->table("app_flags") = rows;
  }

  std::shared_ptr<testsupport::TaskEnd> check() {
    // Does not wait for the end. The returned TaskEnd lets a test look at a check that is still
    // reading or has its dialog open.
    return startTask(UpdateCheck::check(window.get(), *container));
  }
  QWidget* dialog() const { return window->findChild<QWidget*>("update-dialog"); }
  // Waits until the check either ends or shows its dialog.
  bool settled(const std::shared_ptr<testsupport::TaskEnd>& end) {
    // Either outcome has to stop the wait: a check that asks stays unfinished while its dialog is
    // open, and one that does not ask ends without showing a dialog.
    return spinUntil([&] { return end->done || dialog(); });
  }
  static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  std::shared_ptr<Launcher> launcher;
  std::unique_ptr<QWidget> window;
  QStringList log;
  services::LogSink previousSink;
};

TEST_F(UpdateCheckTest, AsksOnlyForANewerVersionNotYetAskedToday) {
  struct Case {
    const char* name;
    QString latest;   // null: no row
    QString lastAsk;  // null: never asked
    bool asks;
  };
  // The marker is compared as text with the device's day: "2026-3-6" and "2026-03-07" both differ
  // from "2026-3-7" and let the check ask. Versions count as newer by their numbers, and the
  // suffix in "1.0.0+7" does not make it newer than 1.0.0.
  const Case cases[] = {
      {"newer patch", "1.0.1", {}, true},
      {"newer minor, asked on another day", "1.1.0", "2026-3-6", true},
      {"asked on the UTC day, a day behind the device's", "1.0.10", "2026-3-6", true},
      {"asked today", "2.0.0", kToday, false},
      {"asked today with leading zeros is another text", "2.0.0", "2026-03-07", true},
      {"same version", "1.0.0", {}, false},
      {"same version with a build suffix", "1.0.0+7", {}, false},
      {"older", "0.9.9", {}, false},
      {"empty", "", {}, false},
      {"no row", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that asks leaves today's marker behind, which would silence the next one.
    runTask(store->remove(data::AppUpdate::kLastAskKey));
    if (!c.lastAsk.isNull()) runTask(store->setString(data::AppUpdate::kLastAskKey, c.lastAsk));
    setFlags(c.latest);
    auto end = check();
    ASSERT_TRUE(settled(end));
    EXPECT_EQ(dialog() != nullptr, c.asks);
    if (c.asks) {
      // The guard covers the time the dialog is open, not just the read.
      EXPECT_TRUE(UpdateCheck::running());
      tap(dialog()->findChild<QWidget*>("update-later"));
      ASSERT_TRUE(spinUntil([&] { return end->done && !dialog(); }));
      // Choosing later still counts as asked, so the marker holds today.
      EXPECT_EQ(store->getString(data::AppUpdate::kLastAskKey), kToday);
    } else {
      // A check that shows nothing must leave the marker as it found it: missing stays missing,
      // and today's stays today's.
      EXPECT_EQ(store->getString(data::AppUpdate::kLastAskKey).value_or(QString()),
                c.lastAsk.isNull() ? QString() : c.lastAsk);
    }
    EXPECT_FALSE(UpdateCheck::running());
    EXPECT_TRUE(log.filter("app update check").isEmpty()) << log.join('\n').toStdString();
  }
}

TEST_F(UpdateCheckTest, DayIsMarkedBeforeTheDialogShowsAndANewDayAsksAgain) {
  setFlags("1.2.0");
  auto end = check();
  ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
  // Read while the dialog is still open, before any answer, so the day counts as asked however the
  // dialog is left.
  EXPECT_EQ(store->getString(data::AppUpdate::kLastAskKey), kToday);
  EXPECT_EQ(testsupport::childOf<widgets::StyledText>(dialog(), "update-title")->text(),
            l10n::L::of().updateTitle());
  // A click outside closes it.
  ui::ModalHost* host = window->findChild<ui::ModalHost*>();
  // The point (2, 2) is in the host's corner, away from the dialog. The click goes to the host
  // because it covers the window around the dialog.
  QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_TRUE(spinUntil([&] { return end->done && !dialog(); }));

  end = check();  // the same day: nothing
  ASSERT_TRUE(settled(end));
  EXPECT_EQ(dialog(), nullptr);

  // Exactly 24 hours later it is 05:00 on the 8th in the device's zone, so the stored marker no
  // longer matches and the check asks again.
  pinned.setNowMicros(kNowMicros + 24LL * 3600 * 1'000'000);
  end = check();
  ASSERT_TRUE(settled(end));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(store->getString(data::AppUpdate::kLastAskKey), "2026-3-8");
}

TEST_F(UpdateCheckTest, OneCheckAtATimeWhileReadingAndWhileTheDialogIsOpen) {
  setFlags("1.2.0");
  // The 200 ms delay keeps the first check in its read while the second one starts.
  fake->script(
      "GET", "/rest/v1/app_flags",
      {.body = Json::array({{{"key", "mac_latest_version"}, {"value", "1.2.0"}}}), .delayMs = 200});
  auto first = check();
  // The guard is already set when check() first gives control back, before the reply arrives;
  // without that the second call would send its own read.
  EXPECT_TRUE(UpdateCheck::running());
  auto second = check();
  EXPECT_TRUE(second->done);  // returned at once
  ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
  auto third = check();  // a resume while the dialog is up
  EXPECT_TRUE(third->done);
  // One request and one host for three calls: the second and third stopped at the guard before
  // reading or showing anything.
  EXPECT_EQ(fake->requestsTo("/rest/v1/app_flags").size(), 1);
  EXPECT_EQ(window->findChildren<ui::ModalHost*>().size(), 1);
  tap(dialog()->findChild<QWidget*>("update-later"));
  ASSERT_TRUE(spinUntil([&] { return first->done; }));
  EXPECT_FALSE(UpdateCheck::running());
}

TEST_F(UpdateCheckTest, FailuresClearTheGuardAndOnlyCheckFailuresAreLogged) {
  // A failed or malformed table read: no dialog, nothing logged.
  const Json badRows[] = {
      Json::array({{{"key", "mac_latest_version"}, {"value", 2}}}),
      Json::array({{{"key", 1}, {"value", "2.0.0"}}}),
  };
  for (const Json& rows : badRows) {
    SCOPED_TRACE(rows.dump());
    // Written straight to the table because setFlags can only produce string values, and these
    // rows hold a number as the value or as the key.
    fake->table("app_flags") = rows;
    auto end = check();
    ASSERT_TRUE(settled(end));
    EXPECT_EQ(dialog(), nullptr);
  }
  fake->script("GET", "/rest/v1/app_flags", {.status = 500, .body = Json{{"message", "down"}}});
  auto end = check();
  ASSERT_TRUE(settled(end));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(UpdateCheck::running());
  // Covers the two malformed reads and the 500 together: none of them may leave a line in the log.
  EXPECT_TRUE(log.filter("app update check").isEmpty());

  // No package information: logged, guard cleared, no request.
  setFlags("9.0.0");
  // The earlier reads went to the same endpoint, so they are cleared before checking that this
  // check sends none.
  fake->clearRequests();
  // The flags now offer 9.0.0, which would be newer, so the missing package information is what
  // stops this check.
  services.setPackageInfo(nullptr);
  end = check();
  ASSERT_TRUE(spinUntil([&] { return end->done; }));
  EXPECT_FALSE(UpdateCheck::running());
  EXPECT_EQ(log.filter("app update check: ").size(), 1) << log.join('\n').toStdString();
  EXPECT_TRUE(log.filter("app update check: ").first().startsWith("app update check: "));
  EXPECT_TRUE(fake->requestsTo("/rest/v1/app_flags").isEmpty());
  // A check that failed must not use up the day; the next one may still ask.
  EXPECT_FALSE(store->contains(data::AppUpdate::kLastAskKey));
}

TEST_F(UpdateCheckTest, AContextGoneDuringTheReadShowsNothing) {
  setFlags("1.2.0");
  fake->script(
      "GET", "/rest/v1/app_flags",
      {.body = Json::array({{{"key", "mac_latest_version"}, {"value", "1.2.0"}}}), .delayMs = 150});
  auto end = check();
  // Destroys the window while the reply is still 150 ms away. The replacement is made at once
  // because dialog() and TearDown dereference the pointer.
  window.reset();
  window = std::make_unique<QWidget>();
  ASSERT_TRUE(spinUntil([&] { return end->done; }));
  EXPECT_FALSE(UpdateCheck::running());
  // No dialog was shown, so the day must not be marked as asked.
  EXPECT_FALSE(store->contains(data::AppUpdate::kLastAskKey));
}

TEST_F(UpdateCheckTest, DownloadOpensOnlyAWebAddressAndStaysOpenWhenTheLaunchFails) {
  // An empty setting gives the built-in address. It is taken from the code itself, so the cases
  // below need no fixed copy of it.
  const QString builtIn = UpdateCheck::downloadUrl({}).toString();
  EXPECT_TRUE(builtIn.startsWith("https://"));
  struct Case {
    QString url;  // null: no row
    QString opened;
  };
  const Case cases[] = {
      {"https://example.org/get/1.2.0", "https://example.org/get/1.2.0"},
      {"http://example.org/get", "http://example.org/get"},
      {"", builtIn},
      {{}, builtIn},
      {"javascript:alert(1)", builtIn},
      {"file:///etc/passwd", builtIn},
      {"https://", builtIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    // Each case needs its own dialog, and the marker from the one before would suppress it.
    runTask(store->remove(data::AppUpdate::kLastAskKey));
    launcher->opened.clear();
    setFlags("1.2.0", c.url);
    auto end = check();
    ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
    tap(dialog()->findChild<QWidget*>("update-download"));
    ASSERT_TRUE(spinUntil([&] { return end->done && !dialog(); }));
    // Comparing the whole list also shows that one tap launches once.
    EXPECT_EQ(launcher->opened, QStringList{c.opened});
    EXPECT_EQ(launcher->modes.last(), services::LaunchMode::ExternalApplication);
  }

  // The failing launcher still records the address it was given, which is how the wait below knows
  // that the launch was tried. The rows from the last case stay in place and still offer 1.2.0.
  launcher->fail = true;
  launcher->opened.clear();
  runTask(store->remove(data::AppUpdate::kLastAskKey));
  auto end = check();
  ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
  tap(dialog()->findChild<QWidget*>("update-download"));
  ASSERT_TRUE(spinUntil([&] { return launcher->opened.size() == 1; }));
  // Gives the dialog time to close by mistake before it is checked to be still there.
  testsupport::settled();
  EXPECT_NE(dialog(), nullptr);
  // The check is still waiting for its dialog; TearDown finishes both.
  EXPECT_FALSE(end->done);
  EXPECT_TRUE(log.filter("app update check").isEmpty());
}

TEST(UpdateHowTo, IsTheCatalogsUpdateText) {
  // Looks the English catalog up directly, so the result does not depend on the current language.
  const auto l = l10n::lookupL(intl::Locale::parse("en"));
  EXPECT_EQ(UpdateCheck::howTo(*l), l->autoUpdateMac());
  // Two empty strings would also be equal, so the text is checked to have content.
  EXPECT_FALSE(UpdateCheck::howTo(*l).isEmpty());
}

}  // namespace
