#pragma once
// The browsing screens against the in-process fake backend: a provider container, a fresh
// preference store, a pinned clock (2026-03-04 12:00 in Seoul) and time zone, and scripted
// list procedures. Pushed and gone-to locations are recorded.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

#include "app/browse/browse_list.h"
#include "app/core/locale_settings.h"
#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/data/local_time.h"
#include "app/data/providers.h"
#include "app/l10n/lookup.h"
#include "app_harness.h"
#include "fake_backend.h"
#include "find.h"
#include "grab.h"
#include "platform/backend/client.h"
#include "platform/intl/locale.h"
#include "platform/prefs/store.h"
#include "qt_print.h"
#include "settle.h"
#include "spin.h"

using testsupport::settled;

namespace browsetest {

using Json = nlohmann::ordered_json;

inline QString uid(int n) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// 2026-03-04T03:00:00Z, noon in Seoul (a Wednesday).
inline const data::Instant kNow = *data::Instant::parseIso("2026-03-04T03:00:00Z");

using testsupport::spinUntil;

// Runs a task to its end (failures swallowed) and sets *done.
inline QCoro::Task<void> markDone(QCoro::Task<void> task, bool* done) {
  try {
    co_await std::move(task);
  } catch (...) {
  }
  *done = true;
}
inline void runTask(QCoro::Task<void> task) {
  bool done = false;
  markDone(std::move(task), &done);
  testsupport::waitUntil([&] { return done; }, "the task to end");
}

// An event row of the fake backend, by number; the rest as most tests want it.
struct FakeEvent {
  int n;
  QString category = QStringLiteral("society");
  QString status = QStringLiteral("ongoing");
  QString summary = QStringLiteral("short");
  QStringList countries = {QStringLiteral("KR")};
  bool memorial = false;
  QStringList tags = {};
  int entries = -1;  // -1: 8 + n, a classic
};

inline Json eventRow(const FakeEvent& s) {
  Json countries = Json::array();
  for (const QString& c : s.countries) countries.push_back(c.toStdString());
  Json tags = Json::array();
  for (const QString& t : s.tags) tags.push_back(t.toStdString());
  // Later numbers are older, so the newest-first order is by number.
  const QString updated =
      data::Instant::fromMicros(kNow.micros() - qint64(s.n) * 60'000'000).toIsoString();
  return Json{{"id", uid(s.n).toStdString()},
              {"title", QStringLiteral("Event %1").arg(s.n).toStdString()},
              {"summary", s.summary.toStdString()},
              {"current_status", ""},
              {"category", s.category.toStdString()},
              {"status", s.status.toStdString()},
              {"started_on", "2026-01-10"},
              {"last_update_at", updated.toStdString()},
              {"entry_count", s.entries < 0 ? 8 + s.n : s.entries},
              {"follower_count", 100 - s.n},
              {"memorial", s.memorial},
              {"sensitive", false},
              {"people", Json::array()},
              {"tags", tags},
              {"countries", countries}};
}

// A ranking row of the fake backend.
struct FakeRank {
  int n;  // event number
  std::optional<int> prev = std::nullopt;
  bool prevSnapshot = false;
  bool trends = false;
  int minutesAgo = 10;
};

class BrowseFixture : public ::testing::Test, public testsupport::AppHarness {
 protected:
  services::Clock* harnessClock = nullptr;  // set before SetUp; default: the pinned clock
  void SetUp() override {
    startHarness(harnessClock);
    setRanking({});
    setRpc("recently_concluded", Json::array());
    setRpc("on_this_day", Json::array());
    setRpc("site_stats", Json{{"tracking", 12}, {"new_entries_today", 3}});
    // The country question has its own tests; elsewhere it is settled.
    store->setString(QString::fromLatin1(core::kPrefCountryAt), "2026-01-01T00:00:00.000Z");
    pinned.setNowMicros(kNow.micros());
    intl::setLocalZone(QTimeZone("Asia/Seoul"));
  }

  // A page's worth of every kind of list, so each browsing screen has something to show.
  void seedShowcase() {
    QList<FakeEvent> events;
    const QStringList cats{"society", "politics", "crime", "stock", "sports"};
    for (int n = 1; n <= 24; ++n)
      events.append({n,
                     cats[n % 5],
                     n % 4 ? QStringLiteral("ongoing") : QStringLiteral("concluded"),
                     QStringLiteral("A summary that is long enough to lead the page today."),
                     {n % 3 ? QStringLiteral("KR") : QStringLiteral("US")},
                     n == 5,
                     {"tag one"}});
    setEvents(events);
    setRanking({{1, 3, true}, {2, std::nullopt, true, true}, {3, 2, true}, {4, 4, true}, {5}});
    setConcluded({{4, "crime", "concluded"}, {8, "society", "concluded"}});
    Json days = Json::array();
    for (int i = 1; i <= 6; ++i)
      days.push_back({{"event_id", uid(i).toStdString()},
                      {"title", "Something that happened"},
                      {"entry_title", "A record of the day"},
                      {"years_ago", i * 3},
                      {"exact", i % 2 == 0},
                      {"memorial", i == 1}});
    setRpc("on_this_day", days);
    Json tagRows = Json::array();
    for (int n = 1; n <= 6; ++n) tagRows.push_back(eventRow({n}));
    setRpc("events_by_tag", tagRows);
  }

  void TearDown() override {
    QApplication::closeAllWindows();
    settled();  // coroutines still running finish while their objects live
    stopHarness();
    intl::setLocalZone(std::nullopt);
    intl::setPlatformLocaleOverride(std::nullopt);
  }

  void setEvents(const QList<FakeEvent>& events) {
    Json rows = Json::array();
    for (const FakeEvent& s : events) rows.push_back(eventRow(s));
    fake->setRows("events", rows);
  }
  void setRpc(const QString& name, Json answer) {
    fake->onRpc(name, [answer](const Json&, const fakebackend::Request&) { return answer; });
  }
  void setRanking(const QList<FakeRank>& ranks) {
    const Json rows = rankingRows(ranks);
    setRpc("event_ranking", rows);
    setRpc("event_ranking_period", rows);
  }
  static Json rankingRows(const QList<FakeRank>& ranks) {
    Json rows = Json::array();
    int rank = 1;
    for (const FakeRank& s : ranks) {
      Json r{{"rank", rank++},
             {"prev_rank", s.prev ? Json(*s.prev) : Json(nullptr)},
             {"prev_snapshot", s.prevSnapshot},
             {"event_id", uid(s.n).toStdString()},
             {"title", QStringLiteral("Event %1").arg(s.n).toStdString()},
             {"category", "society"},
             {"status", "ongoing"},
             {"new_entries", 3},
             {"window_hours", 24},
             {"computed_at",
              data::Instant::fromMicros(kNow.micros() - qint64(s.minutesAgo) * 60'000'000)
                  .toIsoString()
                  .toStdString()},
             {"basis", s.trends ? "trends" : "records"}};
      rows.push_back(r);
    }
    return rows;
  }
  // Concluded events by number, newest first (answers up to `lim`).
  void setConcluded(const QList<FakeEvent>& events) {
    Json rows = Json::array();
    for (const FakeEvent& s : events) rows.push_back(eventRow(s));
    fake->onRpc("recently_concluded", [rows](const Json& p, const fakebackend::Request&) {
      Json out = Json::array();
      const int lim = p.value("lim", 1000);
      for (const Json& r : rows)
        if (int(out.size()) < lim) out.push_back(r);
      return out;
    });
  }
  int calls(const QString& path) const { return int(fake->requestsTo(path).size()); }
  int rpcCalls(const char* name) const { return calls(QStringLiteral("/rest/v1/rpc/") + name); }
};

// Descendants of a class without Q_OBJECT: findChild would take any QWidget for it.
template <class W>
QList<W*> all(const QObject* root, const QString& name = {}) {
  QList<W*> out;
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<W*>(w)) out << t;
  return out;
}
template <class W>
W* first(const QObject* root, const QString& name = {}) {
  const QList<W*> found = all<W>(root, name);
  return found.isEmpty() ? nullptr : found.first();
}

template <class W>
QList<W*> visibleChildren(QWidget* root, const QString& name = {}) {
  QList<W*> out;
  for (W* w : testsupport::childrenOf<W>(root, name))
    if (w->isVisibleTo(root)) out << w;
  return out;
}

// The screen `make` builds, narrow and wide, light and dark, in Korean, English and Arabic,
// finishes loading and paints something; with QUILLET_SHOT_DIR set the grabs are kept for a
// look by eye (not compared).
inline void expectPaintsInEveryLook(const QString& name, const std::function<QWidget*()>& make) {
  const struct {
    const char* lang;
    Qt::LayoutDirection dir;
  } langs[] = {{"ko", Qt::LeftToRight}, {"en", Qt::LeftToRight}, {"ar", Qt::RightToLeft}};
  for (const auto& lang : langs) {
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(lang.lang)));
    QApplication::setLayoutDirection(lang.dir);
    for (const core::AppTheme look : {core::AppTheme::light, core::AppTheme::dark}) {
      core::Ql::setCurrent(core::Ql::build(look));
      for (const int width : {420, 1100}) {
        std::unique_ptr<QWidget> w(make());
        w->setLayoutDirection(lang.dir);
        w->resize(width, 1400);
        w->show();
        const QString shot = QStringLiteral("%1-%2-%3-%4")
                                 .arg(name, QString::fromLatin1(lang.lang),
                                      look == core::AppTheme::dark ? "dark" : "light")
                                 .arg(width);
        EXPECT_TRUE(spinUntil([&] { return w->findChild<QWidget*>("spinner-row") == nullptr; }))
            << shot.toStdString();
        EXPECT_TRUE(testsupport::grabShowsSomething(w.get(), shot));
      }
    }
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace browsetest
