// Series replies read into values, and their layout as a one-level tree.
#include "app/data/series.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

#include "qt_print.h"

using data::Json;

namespace {

// extra is merged last, so it can add keys such as branched_on or replace one of the four set
// here.
Json item(const char* id, const char* started, int count, Json extra = Json::object()) {
  Json j{{"id", id}, {"title", id}, {"started_on", started}, {"entry_count", count}};
  j.update(extra);
  return j;
}

// The items as a vector: a braced list of one Json is a list of it to g++ and that value
// itself to clang.
data::EventSeries series(const std::vector<Json>& items,
                         Json root = Json{{"id", "r"}, {"started_on", "2020-01-01"}}) {
  // The result is dereferenced unchecked, so a test must pass a root that can be read. The default
  // root has the id "r"; an item with that id stands for the root itself.
  return *data::EventSeries::fromJson(
      Json{{"id", "s"}, {"name", "이름"}, {"root", root}, {"items", Json(items)}});
}

QStringList keys(const QList<data::SeriesRow>& rows) {
  QStringList out;
  for (const auto& r : rows) out << data::rowKey(r);
  return out;
}

// The reference points into d.rows, so it holds just as long as the diagram does. A missing key
// throws, and so does the key of the stem, which is not a SeriesTwig.
const data::SeriesTwig& twig(const data::SeriesDiagram& d, const QString& key) {
  for (const auto& r : d.rows)
    if (data::rowKey(r) == key) return std::get<data::SeriesTwig>(r);
  throw std::runtime_error("no row");
}

}  // namespace

TEST(SeriesTest, ReadingReplies) {
  // Two kinds of bad reply are told apart: one with nothing to show reads as empty, while a field
  // of the wrong type, such as a text for related or a number for a title, throws.
  EXPECT_FALSE(data::SeriesData::fromJson(Json::array()));
  EXPECT_FALSE(data::SeriesData::fromJson(Json::object()));
  EXPECT_FALSE(data::SeriesData::fromJson(Json::parse(R"({"series":{"id":"s"},"related":[]})")));
  EXPECT_THROW(data::SeriesData::fromJson(Json::parse(R"({"related":"text"})")), json::Error);
  EXPECT_THROW(data::SeriesData::fromJson(Json::parse(
                   R"({"series":{"id":"s","root":{"id":"r"},"items":[{"id":"a","title":5}]}})")),
               json::Error);

  // One reply mixes good and bad parts, and the bad ones are dropped singly. Of the three items
  // just "a" has a text id, and of its five sources just the two with a non-empty url stay.
  const auto d = data::SeriesData::fromJson(Json::parse(R"({
    "series":{"id":"s","root":{"id":"r","started_on":"2020-01-01T09:00:00+09:00"},
              "origin":null,"solemn":"yes",
              "items":[{"id":"a","confidence":0.5,"entry_count":4.9,
                        "src":[{"url":"https://x"},{"url":""},{"publisher":"p"},"s",
                               {"url":"https://y","on":"2021-02-03T00:00:00Z"}]},
                       {"id":7},"x"]},
    "related":[{"id":"b","started_on":"2019"},{"id":1},"x"],
    "background":3})"));
  ASSERT_TRUE(d && d->series);
  EXPECT_EQ(d->series->rootStartedOn, "2020-01-01");
  // An origin of null reads as true, but solemn needs a real boolean, so the text "yes" reads as
  // false.
  EXPECT_TRUE(d->series->origin);
  EXPECT_FALSE(d->series->solemn);
  ASSERT_EQ(d->series->items.size(), 1);
  const auto& a = d->series->items[0];
  EXPECT_EQ(a.status, "ongoing");
  // The count 4.9 is cut to 4, not rounded. A missing status on the line above becomes "ongoing".
  EXPECT_EQ(a.entryCount, 4);
  ASSERT_EQ(a.src.size(), 2);
  EXPECT_EQ(a.src[1].on, "2021-02-03");
  ASSERT_EQ(d->related.size(), 1);
  EXPECT_EQ(d->related[0].startedOn, "2019");
  EXPECT_FALSE(d->background);
}

TEST(SeriesTest, OnlyTheRoot) {
  // The one item has the root's id, so it is merged into the stem and makes no twig of its own.
  const auto d = data::seriesDiagram(series({item("r", "2020-01-01", 3)}), "r");
  EXPECT_EQ(d.rows.size(), 1);
  EXPECT_EQ(d.twigCount, 0);
  EXPECT_EQ(d.foldedCount, 0);
  const auto& stem = std::get<data::SeriesStem>(d.rows[0]);
  EXPECT_TRUE(stem.current);
  EXPECT_FALSE(stem.rootId);
  EXPECT_EQ(stem.label, "이름");
  EXPECT_TRUE(d.ongoing);
}

// Three twigs stay open: the current one, even with a count of 0, and the two with the highest
// counts, a with 9 and c with 7. That folds b and e.
TEST(SeriesTest, CurrentAndBiggestAreOpen) {
  const auto d = data::seriesDiagram(
      series({item("a", "2021-01-01", 9), item("b", "2021-02-01", 1), item("c", "2021-03-01", 7),
              item("cur", "2021-04-01", 0), item("e", "2021-05-01", 2)}),
      "cur");
  EXPECT_EQ(d.twigCount, 5);
  EXPECT_EQ(d.foldedCount, 2);
  EXPECT_FALSE(twig(d, "d:cur").folded);
  EXPECT_FALSE(twig(d, "d:a").folded);
  EXPECT_FALSE(twig(d, "d:c").folded);
  EXPECT_TRUE(twig(d, "d:b").folded);
  EXPECT_EQ(keys(d.visible(false, {})), QStringList({"root", "d:a", "d:c", "d:cur"}));
  // A key in the map brings a folded twig back at its place by date, not at the end. Passing true
  // shows all five twigs and the stem, six rows.
  EXPECT_EQ(keys(d.visible(false, {{"d:b", 2}})),
            QStringList({"root", "d:a", "d:b", "d:c", "d:cur"}));
  EXPECT_EQ(d.visible(true, {}).size(), 6);
  EXPECT_EQ(std::get<data::SeriesStem>(d.rows[0]).rootId, QString("r"));
}

// No item is called "x", so no place is kept for a current one. a and b take two of the three open
// places, and c and d compete for the last.
TEST(SeriesTest, TiesForTheLastOpenPlace) {
  // Equal counts: the later date wins; equal dates too: the earlier in the reply.
  auto d = data::seriesDiagram(series({item("a", "2021-01-01", 5), item("b", "2021-01-01", 5),
                                       item("c", "2022-01-01", 2), item("d", "2023-01-01", 2)}),
                               "x");
  EXPECT_TRUE(twig(d, "d:c").folded);
  EXPECT_FALSE(twig(d, "d:d").folded);
  d = data::seriesDiagram(series({item("a", "2021-01-01", 5), item("b", "2021-01-01", 5),
                                  item("c", "2022-01-01", 2), item("d", "2022-01-01", 2)}),
                          "x");
  EXPECT_FALSE(twig(d, "d:c").folded);
  EXPECT_TRUE(twig(d, "d:d").folded);
}

TEST(SeriesTest, RowOrderAndDates) {
  // Rows go by date, with branched_on ahead of started_on: "late" sorts under 2022, not 2018. An
  // item without a date comes first, which is why the stem is row 1 here.
  const auto d =
      data::seriesDiagram(series({item("r", "2019-05-05", 1),
                                  item("late", "2018-01-01", 1, {{"branched_on", "2022-01-01"}}),
                                  item("same", "2020-01-01", 1), item("none", "", 1)},
                                 Json{{"id", "r"}, {"title", "뿌리"}}),
                          "x");
  // Root without started_on: the root item's start date.
  EXPECT_EQ(data::rowDate(d.rows[1]), "2019-05-05");
  EXPECT_EQ(keys(d.rows), QStringList({"d:none", "root", "d:same", "d:late"}));

  // With neither a date on the root nor an item for it, the stem takes its date from the item
  // there is.
  const auto noRootItem =
      data::seriesDiagram(series({item("a", "2018-02-02", 1)}, Json{{"id", "r"}}), "x");
  EXPECT_EQ(data::rowDate(noRootItem.rows[0]), "2018-02-02");
}

TEST(SeriesTest, StemOnTheSameDayComesFirst) {
  const auto d = data::seriesDiagram(series({item("same", "2020-01-01", 1)}), "x");
  EXPECT_EQ(keys(d.rows), QStringList({"root", "d:same"}));
}

TEST(SeriesTest, ConfidenceLevels) {
  // The values sit around the steps: 0.9 still belongs to level 2 and 0.899 drops to 1. A null
  // confidence counts as the highest level, and a whole number is read like a fraction.
  const std::pair<Json, int> cases[] = {{0.95, 3}, {0.9, 2}, {0.899, 1}, {nullptr, 3}, {1, 3}};
  for (const auto& [conf, level] : cases) {
    const auto d =
        data::seriesDiagram(series({item("a", "2021-01-01", 1, {{"confidence", conf}})}), "x");
    EXPECT_EQ(twig(d, "d:a").level, level) << conf;
  }
}
