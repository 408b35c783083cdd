/*
 * Checks the guest tracking record, one JSON text in the preferences, and the series markers kept
 * under their own key. Tests either plant raw text or go through write, then compare what read
 * returns or what was stored. A record of the wrong overall shape reads as empty, while inside a
 * good one each bad entry is dropped alone. Entries keep their insertion order, so the expected
 * ids and texts are ordered too.
 */
#include "tracking_fixture.h"

namespace {

using data::GuestEntry;
using data::TrackLocal;
using tracktest::Json;
using tracktest::run;
using tracktest::uid;

class TrackLocalTest : public tracktest::TrackingTest {};

TEST_F(TrackLocalTest, MalformedRecordsReadAsAnEmptyStore) {
  EXPECT_TRUE(guestStore().read().empty());  // no preference at all
  // The version must be the number 1 and the items an object; a version of "1" as text is refused
  // like a missing one.
  const char* records[] = {
      "null",
      "",
      "not json",
      "[]",
      R"({"v":2,"items":{}})",
      R"({"items":{}})",
      R"({"v":"1","items":{}})",
      R"({"v":1,"items":[]})",
      R"({"v":1})",
  };
  for (const char* text : records) {
    setRecord(QString::fromUtf8(text));
    EXPECT_TRUE(guestStore().read().empty()) << text;
  }
}

TEST_F(TrackLocalTest, ReadKeepsWellFormedEntriesAsWritten) {
  // The replacement puts letters into the id, so that its case matters.
  const QString upper = uid(1).toUpper().replace("0000-4000", "ABCD-4EF0");
  setRecord(QStringLiteral(R"({"v":1.0,"items":{
      "%1":{"seen_at":"2026-01-01T00:00:00.000Z","added_at":"2025-12-01T00:00:00.000Z","x":1},
      "12345":{"seen_at":"2026-01-01T00:00:00.000Z"},
      "%2":{"seen_at":20260101},
      "%3":{"seen_at":"s3","added_at":5,"scope":"event"},
      "%4":{"seen_at":"s4","scope":"SERIES"},
      "%5":{"seen_at":"s5","scope":"series"},
      "%6":"s6"}})")
                .arg(upper, uid(2), uid(3), uid(4), uid(5), uid(6)));
  // Four of the seven entries survive: "12345" is no id, the second has a number as its seen time,
  // and the last is not an object. Version 1.0 counts as 1.
  const data::GuestItems items = guestStore().read();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(guestIds(), (QStringList{upper, uid(3), uid(4), uid(5)}));
  EXPECT_EQ(*items.find(upper),
            (GuestEntry{"2026-01-01T00:00:00.000Z", QString("2025-12-01T00:00:00.000Z"), false}));
  // Any text will do as a seen time. A wrong added time is dropped without losing the entry, and
  // only the exact "series" sets the flag.
  EXPECT_EQ(*items.find(uid(3)), (GuestEntry{"s3", std::nullopt, false}));
  EXPECT_FALSE(items.find(uid(4))->series);
  EXPECT_TRUE(items.find(uid(5))->series);
}

TEST_F(TrackLocalTest, WriteIsCompactWithVFirstAndDropsWhatReadDropped) {
  data::GuestItems items;
  items.put(uid(2), {"b", std::nullopt, true});
  items.put(uid(1), {"a", QString("a0"), false});
  run(guestStore().write(items));
  // The order is that of the puts, not of the ids. A missing added time and the event scope leave
  // no key behind.
  EXPECT_EQ(storedRecord(),
            QStringLiteral(R"({"v":1,"items":{"%1":{"seen_at":"b","scope":"series"},)"
                           R"("%2":{"seen_at":"a","added_at":"a0"}}})")
                .arg(uid(2), uid(1)));
}

TEST_F(TrackLocalTest, WritingTwoHundredAndOneKeepsTheTwoHundredLatestAdded) {
  data::GuestItems items;
  for (int i = 0; i < 201; ++i) {
    // Entry 150 was added first; it has no added time, so its seen time stands in.
    GuestEntry e{QStringLiteral("2026-02-%1").arg(i % 28 + 1, 2, 10, QChar('0')),
                 QStringLiteral("2025-%1").arg(1000 + i), false};
    if (i == 150) e = {"2024-01-01T00:00:00.000Z", std::nullopt, false};
    if (i == 3) e.addedAt = "2025-0999";  // the oldest but one
    items.put(uid(i), e);
  }
  // write trims the map it is given, so the size is checked on items itself. Entry 150 goes
  // because its 2024 time sorts before the "2025-0999" of entry 3, which stays.
  run(guestStore().write(items));
  EXPECT_EQ(items.size(), 200);
  EXPECT_EQ(items.find(uid(150)), nullptr);
  EXPECT_NE(items.find(uid(3)), nullptr);
  const data::GuestItems stored = guestStore().read();
  EXPECT_EQ(stored, items);
}

TEST_F(TrackLocalTest, AsParamSendsTheSeenTimeAsTheMissingAddedTime) {
  data::GuestItems items;
  items.put(uid(1), {"s1", std::nullopt, false});
  items.put(uid(2), {"s2", QString("a2"), true});
  EXPECT_EQ(TrackLocal::asParam(items), Json::parse(QStringLiteral(R"([
      {"event_id":"%1","seen_at":"s1","added_at":"s1"},
      {"event_id":"%2","seen_at":"s2","added_at":"a2","scope":"series"}])")
                                                        .arg(uid(1), uid(2))
                                                        .toStdString()));
}

TEST_F(TrackLocalTest, NowIsTheClockInUtcWithMicrosecondsOnlyWhenThere) {
  pinned.setNowMicros(tracktest::kNow);
  EXPECT_EQ(guestStore().now(), "2026-03-04T03:00:00.000Z");
  // 123456 microseconds need six digits; a whole second is written with three.
  pinned.setNowMicros(tracktest::kNow + 123'456);
  EXPECT_EQ(guestStore().now(), "2026-03-04T03:00:00.123456Z");
}

TEST_F(TrackLocalTest, SeriesMarkers) {
  EXPECT_FALSE(guestStore().seriesSeen("s1"));
  // A record that is a list, not an object, holds no markers, and the next mark replaces it.
  run(store->setString(data::kSeriesSeenKey, R"(["old"])"));
  run(guestStore().markSeriesSeen("s1"));
  EXPECT_EQ(store->getString(data::kSeriesSeenKey),
            QStringLiteral(R"({"s1":"2026-03-04T03:00:00.000Z"})"));
  // The second mark must leave the time of the first alone.
  pinned.setNowMicros(tracktest::kNow + 60'000'000);
  run(guestStore().markSeriesSeen("s2"));
  EXPECT_EQ(guestStore().seriesSeen("s1")->micros(), tracktest::kNow);
  EXPECT_EQ(guestStore().seriesSeen("s2")->micros(), tracktest::kNow + 60'000'000);
  // A marker whose value is not text reads as never seen.
  run(store->setString(data::kSeriesSeenKey, R"({"s1":5})"));
  EXPECT_FALSE(guestStore().seriesSeen("s1"));
}

}  // namespace
