// Category photos: the table as shipped offers nothing; the rules with keywords filled in.
#include "app/data/photos.h"

#include <gtest/gtest.h>

#include <QFile>

#include "qt_print.h"

// Photos without keywords match no title, so photoCandidates stays empty for each category listed,
// even with no memorial or sensitive flag. An asset path is relative to the source directory.
TEST(PhotosTest, TableAsShipped) {
  EXPECT_EQ(data::photoCount(), 21);
  for (const char* cat : {"politics", "society", "economy", "stock", "finance", "real_estate",
                          "sports", "international", "it_science", "culture"}) {
    for (const auto& p : data::categoryPhotos(cat)) {
      EXPECT_TRUE(QFile::exists(QStringLiteral(QUILLET_SOURCE_DIR "/") + p.asset)) << p.asset;
      EXPECT_TRUE(p.keywords.isEmpty());
    }
    EXPECT_TRUE(data::photoCandidates(cat, {"KR", "US"}, false, false, "아무 제목").isEmpty());
  }
  EXPECT_EQ(data::categoryPhotos("stock").size(), 5);
  EXPECT_EQ(data::categoryPhotos("stock")[0].onlyCountry, QString("KR"));
  EXPECT_FALSE(data::categoryPhotos("economy")[0].onlyCountry);
  EXPECT_TRUE(data::categoryPhotos("entertainment").isEmpty());
}

// The keywords are filled into a copy of the table, so the shared one stays as it is.
TEST(PhotosTest, RulesWithKeywords) {
  QList<data::Photo> table = data::categoryPhotos("stock");
  for (auto& p : table) p.keywords = {"코스피", "주"};
  // Returns how many photos pass, so 5 means the whole stock table and 2 means that three of its
  // photos are bound to KR.
  auto pick = [&](const char* cat, QStringList countries, bool memorial, bool sensitive,
                  const char* title) {
    return data::photoCandidatesIn(table, cat, countries, memorial, sensitive, title).size();
  };
  EXPECT_EQ(pick("stock", {"KR"}, false, false, "코스피 급락"), 5);
  EXPECT_EQ(pick("stock", {"US"}, false, false, "코스피 급락"), 2);  // KR-only photos skipped
  EXPECT_EQ(pick("stock", {"KR"}, true, false, "코스피 급락"), 0);
  EXPECT_EQ(pick("stock", {"KR"}, false, true, "코스피 급락"), 0);
  // The category is checked as well: the stock table is passed in, yet another category gets
  // nothing from it.
  EXPECT_EQ(pick("accident", {"KR"}, false, false, "코스피 급락"), 0);
  // The title contains "주", but a keyword of one character is too short to count as a match.
  EXPECT_EQ(pick("stock", {"KR"}, false, false, "주가"), 0);  // one-character keyword
  // Matching is case-sensitive.
  EXPECT_FALSE(data::photoRelevant("KOSPI", {"kospi"}));
}
