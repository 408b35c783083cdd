#include "platform/json/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using json::Json;

const Json kRow = Json::parse(R"({
  "title": "제목", "count": 3, "ratio": 3.0, "rank": 3.7, "neg": -2.5, "big": 1e2,
  "flag": true, "nothing": null, "tags": ["a", "b", "a"], "mixed": ["a", 1],
  "entries": [{"id": "x"}, {"id": "y"}], "bad_entries": [{"id": "x"}, "y"],
  "obj": {"z": 1, "a": 2, "m": 3}
})");

TEST(JsonReaders, ReadsEachTypeAndKeepsIntegersApartFromFractions) {
  EXPECT_EQ(json::requiredText(kRow, "title"), QString::fromUtf8("제목"));
  EXPECT_EQ(json::requiredInt(kRow, "count"), 3);
  EXPECT_EQ(json::requiredNumber(kRow, "count"), 3.0);  // an integer is a fine double
  EXPECT_EQ(json::requiredNumber(kRow, "ratio"), 3.0);
  EXPECT_EQ(json::requiredWhole(kRow, "rank"), 3);
  EXPECT_EQ(json::requiredWhole(kRow, "neg"), -2);
  EXPECT_EQ(json::requiredWhole(kRow, "big"), 100);
  EXPECT_TRUE(json::requiredBool(kRow, "flag"));
  EXPECT_EQ(json::textList(kRow, "tags"), (QStringList{"a", "b", "a"}));
  EXPECT_EQ(json::textValue(kRow["tags"][1], "tag"), "b");
  ASSERT_NE(json::optionalList(kRow, "mixed"), nullptr);
  EXPECT_EQ(json::optionalList(kRow, "mixed"), &kRow["mixed"]);  // in place, unchecked
  ASSERT_EQ(json::objectList(kRow, "entries").size(), 2u);
  EXPECT_EQ(json::objectList(kRow, "entries")[1]["id"], "y");
}

TEST(JsonReaders, MissingOrNullTakesTheDefault) {
  EXPECT_EQ(json::text(kRow, "nothing", "etc"), "etc");
  EXPECT_EQ(json::text(kRow, "absent", "etc"), "etc");
  EXPECT_EQ(json::integer(kRow, "nothing", 24), 24);
  EXPECT_EQ(json::whole(kRow, "absent", 24), 24);
  EXPECT_EQ(json::number(kRow, "absent", 1.5), 1.5);
  EXPECT_FALSE(json::boolean(kRow, "nothing", false));
  EXPECT_FALSE(json::optionalText(kRow, "nothing").has_value());
  EXPECT_FALSE(json::optionalInt(kRow, "absent").has_value());
  EXPECT_TRUE(json::textList(kRow, "nothing").isEmpty());
  EXPECT_TRUE(json::objectList(kRow, "absent").empty());
  EXPECT_FALSE(json::optionalObject(kRow, "absent").has_value());
  EXPECT_EQ(json::optionalList(kRow, "nothing"), nullptr);
  EXPECT_EQ(json::optionalList(kRow, "absent"), nullptr);
}

TEST(JsonReaders, WrongTypeOrMissingRequiredThrowsNamingTheField) {
  struct Case {
    const char* name;
    const char* field;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"fraction is not an integer", "ratio", [] { json::requiredInt(kRow, "ratio"); }},
      {"fraction as optional integer", "ratio", [] { json::integer(kRow, "ratio", 0); }},
      {"number is not text", "count", [] { json::text(kRow, "count"); }},
      {"text is not a number", "title", [] { json::number(kRow, "title", 0); }},
      {"text is not made whole", "title", [] { json::whole(kRow, "title", 0); }},
      {"number is not a boolean", "count", [] { json::boolean(kRow, "count", false); }},
      {"text is not a list", "title", [] { json::textList(kRow, "title"); }},
      {"list holds a number", "mixed", [] { json::textList(kRow, "mixed"); }},
      {"list holds text among objects", "bad_entries",
       [] { json::objectList(kRow, "bad_entries"); }},
      {"list is not an object", "tags", [] { json::optionalObject(kRow, "tags"); }},
      {"object is not a list", "obj", [] { json::optionalList(kRow, "obj"); }},
      {"number is no text value", "count", [] { json::textValue(kRow["count"], "count"); }},
      {"required text missing", "absent", [] { json::requiredText(kRow, "absent"); }},
      {"required text null", "nothing", [] { json::requiredText(kRow, "nothing"); }},
      {"required integer missing", "absent", [] { json::requiredInt(kRow, "absent"); }},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const json::TypeError& e) {
      EXPECT_EQ(e.field(), c.field) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << c.name;
    }
  }
  EXPECT_THROW(json::field(Json::array(), "x"), json::TypeError);
}

TEST(JsonReaders, ParseKeepsKeyOrderAndNumberKinds) {
  const Json value = json::parse(QByteArray(R"({"z": 1, "a": 2.0, "m": "x"})"));
  std::vector<std::string> keys;
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_TRUE(value["z"].is_number_integer());
  EXPECT_TRUE(value["a"].is_number_float());
  EXPECT_EQ(value.dump(), R"({"z":1,"a":2.0,"m":"x"})");
  EXPECT_THROW(json::parse(std::string_view("{bad")), json::ParseError);
}

}  // namespace
