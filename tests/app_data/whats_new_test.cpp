// Version order and the language pick of what's-new cards.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/data/app_update.h"
#include "app/data/whats_new_items.h"
#include "qt_print.h"

using data::Json;

TEST(AppUpdateTest, Compare) {
  // The result is the difference of the first part that differs, not just a sign: 3.0.0 against
  // 1.0.0 gives 2. Three parts count, missing ones and "x1" read as 0, and suffixes are ignored.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"1.0.3", "1.0.3+12", 0},  {"2.0.0-beta", "2.0.0", 0}, {"1.2", "1.2.0", 0},
      {"1.2.3.4", "1.2.3.5", 0}, {"1.10.0", "1.9.9", 1},     {"1.0.0", "2.0.0", -1},
      {"3.0.0", "1.0.0", 2},     {"x1.2", "0.2.0", 0},       {"", "0.0.0", 0},
      {"1.4.2", "1.5.0", -1},
  };
  for (const auto& [a, b, want] : cases) EXPECT_EQ(data::AppUpdate::compare(a, b), want) << a;
}

TEST(WhatsNewTest, VersionOnly) {
  // Spaces, the build number and a suffix such as -beta are removed, but a short version is not
  // filled up: 1.5 stays 1.5.
  EXPECT_EQ(data::versionOnly("1.4.2+17"), "1.4.2");
  EXPECT_EQ(data::versionOnly(" 2.0.0-beta+3"), "2.0.0");
  EXPECT_EQ(data::versionOnly("1.5"), "1.5");
}

TEST(WhatsNewTest, PickLangFallbacks) {
  // The exact key is tried first, then the language before the underscore, then other texts. Blank
  // and non-text values count as missing. Taking "ja" before "fr" relies on Json keeping the order
  // of the keys; sorted keys would give "Français".
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {R"({"ko":"한국어"})", "de", "한국어"},
      {R"({"zh":"中文","en":"English"})", "zh_Hant", "中文"},
      {R"({"zh_Hant":"  繁體 ","zh":"中文"})", "zh_Hant", "繁體"},
      {R"({"en":" ","ko":"한국어"})", "fr", "한국어"},
      {R"({"ja":"日本語","fr":"Français"})", "de", "日本語"},  // first text in JSON order
      {R"({"de":5,"fr":"Français"})", "de", "Français"},
      {R"({"de":" ","en":""})", "de", ""},
      {R"("text")", "ko", ""},
  };
  for (const auto& [value, key, want] : cases)
    EXPECT_EQ(data::pickLang(Json::parse(value), key), QString::fromUtf8(want)) << value;
}

TEST(WhatsNewTest, RowsSkippedWithoutTitleOrImage) {
  // Four of the six rows are dropped one by one without failing the rest: a blank title, an empty
  // image address, a number as the address, and a row that is no object.
  const Json rows = Json::parse(R"([
    {"pos":5,"title":{"en":"A"},"body":{"en":"a"},"image_url":"https://x/a.png"},
    {"pos":4,"title":{"en":"  "},"image_url":"https://x/b.png"},
    {"pos":3,"title":{"en":"C"},"image_url":""},
    {"pos":2,"title":{"en":"D"},"image_url":7},
    "not an object",
    {"pos":1,"title":{"ko":"E"},"image_url":"https://x/e.png"}])");
  const auto items = data::whatsNewFromRows(rows, "en");
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].title, "A");
  EXPECT_EQ(items[0].body, "a");
  EXPECT_EQ(items[1].title, "E");
  EXPECT_EQ(items[1].body, "");
}
