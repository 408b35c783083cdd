// The sample data set: every table loads, ids hold together, and the set covers what the
// screens need (all categories, statuses, confidences, date precisions, translations).
#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include "fake_backend.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_procedures.h"
#include "procedures/sample_rows.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kData = QStringLiteral(QUILLET_DEVBACKEND_DATA);

// A file that cannot be opened gives null and malformed text gives a discarded value. Neither is
// an array or an object, so the callers' type checks fail for both without an exception.
Json readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray text = f.readAll();
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

// Repeated values collapse into one, so comparing the result with a full set also shows that no
// unexpected value occurs in any row.
QSet<QString> valuesOf(const Json& rows, const char* key) {
  QSet<QString> out;
  for (const Json& r : rows) out.insert(devdata::str(r, key));
  return out;
}

class SampleData : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so a change to the tables in one test cannot
  // reach the next.
  void SetUp() override {
    ASSERT_TRUE(backend.loadDataDir(kData));
    registerSampleProcedures(backend, kData);
  }
  const Json& events() { return backend.table("events"); }
  const Json& entries() { return backend.table("timeline_entries"); }
  fakebackend::FakeBackend backend;
};

TEST_F(SampleData, EveryFileParsesAndTablesAreRowLists) {
  const QStringList files = QDir(kData).entryList({"*.json"}, QDir::Files);
  for (const char* table : {"events", "timeline_entries", "event_redirects", "whats_new",
                            "app_flags", "user_prefs", "recall_queries", "embeds"}) {
    EXPECT_TRUE(files.contains(QString(table) + ".json")) << table;
  }
  // Goes over every JSON file found in the folder, not just the tables named above, so a newly
  // added file must also be a list of objects.
  for (const QString& f : files) {
    const Json rows = readFile(QDir(kData).filePath(f));
    ASSERT_TRUE(rows.is_array()) << f.toStdString();
    for (const Json& r : rows) EXPECT_TRUE(r.is_object()) << f.toStdString();
  }
  // entryList() does not descend into subfolders, so these files are checked by name. They may be
  // an object or a list, unlike the tables.
  for (const char* side : {"rpc/rankings.json", "rpc/series.json", "rpc/search_examples.json",
                           "translations/en.json"}) {
    const Json v = readFile(QDir(kData).filePath(side));
    EXPECT_TRUE(v.is_object() || v.is_array()) << side;
  }
  // Only the demo account has a row: its popup preferences, so a fresh device takes them.
  const Json& prefs = backend.table("user_prefs");
  ASSERT_EQ(prefs.size(), 1u);
  EXPECT_EQ(prefs[0]["user_id"], "00000000-0000-4000-8000-000000000001");
  EXPECT_EQ(prefs[0]["popup"]["v"], 1);
  EXPECT_EQ(prefs[0]["popup"]["preset"], "active");
  const QString at = devdata::str(prefs[0]["popup"], "at");
  EXPECT_TRUE(at.endsWith('Z') && QDateTime::fromString(at, Qt::ISODateWithMs).isValid());
}

TEST_F(SampleData, IdsAreUniqueAndRecordsPointToEvents) {
  QSet<QString> eventIds;
  // The event ids are gathered first because the records and redirects below are checked against
  // them.
  for (const Json& e : events()) {
    const QString id = devdata::str(e, "id");
    EXPECT_TRUE(devdata::isUuid(id)) << id.toStdString();
    EXPECT_FALSE(eventIds.contains(id)) << "duplicate event " << id.toStdString();
    eventIds.insert(id);
  }
  QSet<QString> entryIds;
  QHash<QString, int> perEvent;
  for (const Json& t : entries()) {
    const QString id = devdata::str(t, "id");
    EXPECT_TRUE(devdata::isUuid(id));
    EXPECT_FALSE(entryIds.contains(id)) << "duplicate record " << id.toStdString();
    entryIds.insert(id);
    EXPECT_TRUE(eventIds.contains(devdata::str(t, "event_id"))) << id.toStdString();
    // operator[] creates a missing counter at 0, so the first record of an event makes it 1.
    perEvent[devdata::str(t, "event_id")] += 1;
  }
  for (const Json& e : events()) {
    // A missing entry_count reads as -1 and can never match. An event without records has no
    // counter, so value() gives 0 and its entry_count must be 0 too.
    EXPECT_EQ(e.value("entry_count", -1), perEvent.value(devdata::str(e, "id")))
        << devdata::str(e, "title").toStdString();
  }
  // Redirects end at an event, through other redirects, or loop on themselves on purpose.
  for (const Json& r : backend.table("event_redirects")) {
    const QString to = devdata::str(r, "new_id");
    EXPECT_TRUE(eventIds.contains(to) ||
                valuesOf(backend.table("event_redirects"), "old_id").contains(to));
  }
}

TEST_F(SampleData, CoversEveryCategoryStatusConfidenceAndPrecision) {
  const QSet<QString> categories = valuesOf(events(), "category");
  for (const char* c :
       {"society", "politics", "economy", "stock", "finance", "real_estate", "entertainment",
        "sports", "international", "it_science", "accident", "crime", "culture", "etc"}) {
    EXPECT_TRUE(categories.contains(c)) << c;
  }
  // Equality is stricter than the category loop above: a status outside these three fails the
  // test, whereas an extra category would pass.
  EXPECT_EQ(valuesOf(events(), "status"), (QSet<QString>{"ongoing", "concluded", "dormant"}));
  EXPECT_EQ(valuesOf(entries(), "confidence"),
            (QSet<QString>{"confirmed", "reported", "unverified"}));
  EXPECT_EQ(valuesOf(entries(), "date_precision"), (QSet<QString>{"day", "month", "year"}));
  int ongoing = 0, memorial = 0, sensitive = 0;
  for (const Json& e : events()) {
    // Each comparison or flag adds 0 or 1, and an event without the flag counts as false.
    ongoing += devdata::str(e, "status") == "ongoing";
    memorial += e.value("memorial", false);
    sensitive += e.value("sensitive", false);
  }
  EXPECT_GT(ongoing, 30);  // more than one page of the live list in Korean
  EXPECT_GT(memorial, 0);
  EXPECT_GT(sensitive, 0);
}

TEST_F(SampleData, RelativeTimesAreResolvedToRealTimestamps) {
  for (const Json& t : entries()) {
    // The fixed pattern rejects a relative token left unresolved, such as "today-1d", as well as a
    // date that does not exist.
    EXPECT_TRUE(QDate::fromString(devdata::str(t, "occurred_on"), "yyyy-MM-dd").isValid())
        << devdata::str(t, "occurred_on").toStdString();
    EXPECT_TRUE(devdata::parseInstant(devdata::str(t, "created_at")).isValid());
  }
  for (const Json& e : events()) {
    EXPECT_TRUE(devdata::parseInstant(devdata::str(e, "last_update_at")).isValid());
    // The default is a null value, so an absent started_on and an explicit null are both skipped.
    if (!e.value("started_on", Json()).is_null()) {  // an event may have no start date
      EXPECT_TRUE(QDate::fromString(devdata::str(e, "started_on"), "yyyy-MM-dd").isValid());
    }
  }
  // A fixed moment keeps the results independent of the day the test runs. 2024 is a leap year, so
  // 90 minutes before 00:30 on 1 March is 23:00 on 29 February, and one day back gives the 29th as
  // well.
  const QDateTime now = QDateTime::fromString("2024-03-01T00:30:00Z", Qt::ISODate);
  EXPECT_EQ(devdata::resolveToken("now-90m", now), "2024-02-29T23:00:00.000000+00:00");
  EXPECT_EQ(devdata::resolveToken("today", now), "2024-03-01");  // 09:30 in UTC+9
  EXPECT_EQ(devdata::resolveToken("today-1d", now), "2024-02-29");
  EXPECT_EQ(devdata::resolveToken("today-1y", now), "2023-03-01");
  // An unknown word gives no value rather than some default date.
  EXPECT_FALSE(devdata::resolveToken("nowhere", now).has_value());
}

TEST_F(SampleData, EnglishTranslationsCoverEveryEventAndRecord) {
  const Json en = readFile(QDir(kData).filePath("translations/en.json"));
  ASSERT_TRUE(en.is_object());
  for (const Json& e : events()) {
    const auto it = en.find(e.value("id", ""));
    // Must stop the test here, because the next lines dereference the iterator.
    ASSERT_NE(it, en.end()) << devdata::str(e, "title").toStdString();
    EXPECT_FALSE(devdata::str(*it, "t").isEmpty());
    EXPECT_FALSE(devdata::str(*it, "s").isEmpty());
  }
  for (const Json& t : entries()) {
    const auto ev = en.find(t.value("event_id", ""));
    ASSERT_NE(ev, en.end());
    // Records are looked up by id under their event's "e" object. If "e" is missing, the empty
    // default makes contains() false, so the failure names the record instead of throwing.
    EXPECT_TRUE(ev->value("e", Json::object()).contains(t.value("id", "")))
        << devdata::str(t, "title").toStdString();
  }
}

}  // namespace
