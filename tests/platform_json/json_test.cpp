/*
 * Checks JSON reading from text to typed fields. Text becomes either a value tree, through
 * json::parse, or a Document whose Node values are read in place, and the same field readers work
 * on both. The tree's results are pinned to fixed values, and the Node is then compared with the
 * tree, so a wrong expectation for the tree would carry over to the Node tests. The remaining
 * tests cover malformed text, the depth cap and partial parses that build just the part a Keep
 * asks for.
 */
#include "platform/json/json.h"
#include "platform/json/keep.h"
#include "platform/json/node_tree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDebug>
#include <array>
#include <functional>

namespace {

using json::Json;

// This row is shared by the reader tests, so changing a field affects several of them. It holds
// near misses on purpose: ratio is 3.0 and not 3, mixed and bad_entries each have one item of the
// wrong kind, and nothing is present but null. It is built with Json::parse, so the reader tests
// that use it directly do not depend on json::parse.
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
  // The whole readers accept a fraction and cut it toward zero: 3.7 gives 3 and -2.5 gives -2,
  // where flooring would give -3. The int readers refuse such values.
  EXPECT_EQ(json::requiredWhole(kRow, "rank"), 3);
  EXPECT_EQ(json::requiredWhole(kRow, "neg"), -2);
  EXPECT_EQ(json::requiredWhole(kRow, "big"), 100);
  EXPECT_TRUE(json::requiredBool(kRow, "flag"));
  EXPECT_EQ(json::textList(kRow, "tags"), (QStringList{"a", "b", "a"}));
  EXPECT_EQ(json::textValue(kRow["tags"][1], "tag"), "b");
  ASSERT_NE(json::optionalList(kRow, "mixed"), nullptr);
  EXPECT_EQ(json::optionalList(kRow, "mixed"), &kRow["mixed"]);  // in place, unchecked
  // Fatal, so that the index 1 below cannot run past a shorter list.
  ASSERT_EQ(json::objectList(kRow, "entries").size(), 2u);
  EXPECT_EQ(json::objectList(kRow, "entries")[1]["id"], "y");
}

// Two ways of having no value are mixed here: nothing is a key holding null, absent is no key at
// all. The readers treat both alike. Without a default, optional readers give an empty optional or
// a null pointer, and list readers an empty list.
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
  // A default stands in for a missing value, not for a wrong one: integer() on ratio throws
  // although 0 was offered. Lists are checked item by item, so a single number in mixed fails the
  // whole textList.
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
    // A try block is used instead of EXPECT_THROW because the caught error is examined: both
    // field() and the message must name the field.
    try {
      c.read();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const json::TypeError& e) {
      EXPECT_EQ(e.field(), c.field) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << c.name;
    }
  }
  // Looking up a field in something that is no object is an error, not a missing field that would
  // take a default.
  EXPECT_THROW(json::field(Json::array(), "x"), json::TypeError);
}

TEST(JsonReaders, ParseKeepsKeyOrderAndNumberKinds) {
  const Json value = json::parse(QByteArray(R"({"z": 1, "a": 2.0, "m": "x"})"));
  std::vector<std::string> keys;
  // Iteration must follow the order of the text, z, a, m; a sorting map would give a, m, z.
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_TRUE(value["z"].is_number_integer());
  EXPECT_TRUE(value["a"].is_number_float());
  // The 2.0 keeps its fraction when written, since it was stored as a float and not folded into
  // the integer 2.
  EXPECT_EQ(value.dump(), R"({"z":1,"a":2.0,"m":"x"})");
  EXPECT_THROW(json::parse(std::string_view("{bad")), json::ParseError);
}

// The readers give the same answers and the same errors on a Node of a parsed document as
// on the value tree: each read runs on both and the outcomes are compared.
TEST(JsonReaders, ReadTheSameFromADocument) {
  // The document is parsed from the dump of the same row, so both sides start from equal data.
  const std::string text = kRow.dump();
  const json::Document document = json::Document::parse(std::string_view(text));
  const json::Node node = document.root();
  using Read = std::function<QString(const json::Node&, const Json&, bool)>;
  // Runs `read` on the tree (false) or the node (true) and writes what came out.
#define BOTH(...)                                                  \
  [](const json::Node& n, const Json& j, bool onNode) -> QString { \
    auto outcome = [](const auto& row) -> QString {                \
      try {                                                        \
        return QDebug::toString(__VA_ARGS__);                      \
      } catch (const json::TypeError& e) {                         \
        return "TypeError " + QString::fromStdString(e.field());   \
      }                                                            \
    };                                                             \
    return onNode ? outcome(n) : outcome(j);                       \
  }
  // Inside BOTH, row is the parameter of a generic lambda, so each expression is compiled once for
  // Node and once for Json. Outcomes are compared as text, and a TypeError becomes text too:
  // requiredInt on ratio must give "TypeError ratio" on both sides. Results whose types may differ
  // between the two, such as lists of objects, are reduced to a size or a bool first.
  const std::pair<const char*, Read> reads[] = {
      {"text", BOTH(json::requiredText(row, "title"))},
      {"int", BOTH(json::requiredInt(row, "count"))},
      {"int of number", BOTH(json::requiredNumber(row, "count"))},
      {"fraction", BOTH(json::requiredNumber(row, "ratio"))},
      {"whole", BOTH(json::requiredWhole(row, "rank"))},
      {"negative whole", BOTH(json::requiredWhole(row, "neg"))},
      {"whole of 1e2", BOTH(json::requiredWhole(row, "big"))},
      {"bool", BOTH(json::requiredBool(row, "flag"))},
      {"text list", BOTH(json::textList(row, "tags"))},
      {"fraction is not an integer", BOTH(json::requiredInt(row, "ratio"))},
      {"1e2 is not an integer", BOTH(json::integer(row, "big", 0))},
      {"number is not text", BOTH(json::text(row, "count"))},
      {"text is not a number", BOTH(json::number(row, "title", 0))},
      {"number is not a boolean", BOTH(json::boolean(row, "count", false))},
      {"mixed list", BOTH(json::textList(row, "mixed"))},
      {"list holds text among objects", BOTH(json::objectList(row, "bad_entries").size())},
      {"objects", BOTH(json::objectList(row, "entries").size())},
      {"list is not an object", BOTH(json::optionalObject(row, "tags").has_value())},
      {"object is not a list", BOTH(bool(json::optionalList(row, "obj")))},
      {"null text", BOTH(json::text(row, "nothing", "etc"))},
      {"missing int", BOTH(json::integer(row, "absent", 24))},
      {"null optional", BOTH(json::optionalText(row, "nothing").has_value())},
      {"null list", BOTH(json::textList(row, "nothing"))},
      {"required null", BOTH(json::requiredText(row, "nothing"))},
      {"required missing", BOTH(json::requiredInt(row, "absent"))},
  };
#undef BOTH
  for (const auto& [name, read] : reads) {
    // This shows agreement only: if both sides were wrong in the same way it would still pass. The
    // tests above pin the actual values for the tree.
    EXPECT_EQ(read(node, kRow, true), read(node, kRow, false)) << name;
  }
  // The first tag is the text "a", so this is the Node form of asking a value that is no object
  // for a field.
  EXPECT_THROW(json::field(node.find("tags")->front(), "x"), json::TypeError);
}

// A Node reads kinds, texts and list items straight from the parser's tape: every value of
// a document with each kind, nested, numbers (two tape words) between items, an empty, a
// non-ASCII, a NUL-holding and a long text, reads as the tree does.
TEST(JsonReaders, NodeWalkAgreesWithTheTree) {
  // The integer 18446744073709551615 is the largest unsigned 64-bit value, which a signed reading
  // would not hold. The text with a NUL inside would come out as just "a" if its length were found
  // by searching for the terminator.
  const std::string text = R"([null, true, false, 0, -1, 18446744073709551615, 1.5, "", "a\u0000b",
      "한글", {"k": [1, {"x": []}, "s", 2.5, [[]], null, {}], "": -3}, [], {}, ")" +
                           std::string(70000, 'z') + R"(", "end"])";
  const json::Document document = json::Document::parse(std::string_view(text));
  // A std::function is needed because the lambda calls itself by name. The last argument is the
  // path so far, so a failure deep inside reports a place such as /10/k/1/x.
  std::function<void(const json::Node&, const Json&, const std::string&)> same =
      [&](const json::Node& n, const Json& j, const std::string& at) {
        EXPECT_EQ(n.is_null(), j.is_null()) << at;
        EXPECT_EQ(n.is_boolean(), j.is_boolean()) << at;
        EXPECT_EQ(n.is_number(), j.is_number()) << at;
        EXPECT_EQ(n.is_number_integer(), j.is_number_integer()) << at;
        EXPECT_EQ(n.is_number_unsigned(), j.is_number_unsigned()) << at;
        EXPECT_EQ(n.is_number_float(), j.is_number_float()) << at;
        EXPECT_EQ(n.is_string(), j.is_string()) << at;
        EXPECT_EQ(n.is_array(), j.is_array()) << at;
        EXPECT_EQ(n.is_object(), j.is_object()) << at;
        // The tree library gives a size of 1 to a number, text or boolean, while a Node gives 0,
        // so the tree's size is used for lists and objects alone.
        EXPECT_EQ(n.size(), j.is_structured() ? j.size() : 0u) << at;
        if (j.is_string()) EXPECT_EQ(n.string(), j.get<std::string>()) << at;
        if (j.is_array()) {
          std::size_t i = 0;
          for (auto it = n.begin(); it != n.end(); ++it, ++i) {
            // Stops this level before j[i] reads past the end, should the Node's iterator yield
            // too many items. The check after the loop catches too few.
            ASSERT_LT(i, j.size()) << at;
            same(*it, j[i], at + "/" + std::to_string(i));
          }
          EXPECT_EQ(i, j.size()) << at;
        }
        if (j.is_object()) {
          // A Node's iterators cover list items; on an object they yield nothing, so members have
          // to be reached through find().
          EXPECT_EQ(n.begin(), n.end()) << at;
          for (const auto& [key, value] : j.items()) {
            // The keys come from the tree, so a member that only the Node had would not be visited
            // here. The size check above is what notices it.
            const auto member = n.find(key);
            ASSERT_TRUE(member) << at << "/" << key;
            same(*member, value, at + "/" + key);
          }
        }
      };
  same(document.root(), json::parse(text), "");
}

// One pass over an object finds what find() finds key by key: the last of a repeated key,
// null values, the empty key, and nothing at all in a value that is not an object. The
// keys share lengths and first letters, so neither alone tells them apart; longer ones
// share all but one byte in the middle or at the end, and one is longer than 31 bytes.
TEST(JsonReaders, FindMembersAgreesWithFind) {
  const char* texts[] = {
      R"({"on": 1, "of": 2, "on": 3, "": 4, "o": null, "onn": 5})",
      R"({"o": {"on": 1}, "of": [2]})",
      R"({})",
      R"(["on", "of"])",
      R"("on")",
      R"({"anchor_on": 1, "anchor_oN": 2, "anchXr_on": 3, "strength": 4, "strengtH": 5,
          "a_key_of_more_than_thirty_one_bytes": 6, "a_key_of_more_than_thirty_one_byteZ": 7,
          "kind": 8, "body": 9, "bodY": 10, "an_id_of_fourteen": 11})",
  };
  // Some keys are near misses that must stay unfound: an_id_of_fourteeN differs from a key in the
  // last text by its final letter alone. For "on" in the first text the answer is 3, the later of
  // its two values.
  const std::vector<std::string_view> shortKeys{
      "on", "of", "", "o", "onn", "absent", "anchor_on", "strength", "body", "an_id_of_fourteeN"};
  std::vector<std::string_view> withLongKey = shortKeys;
  withLongKey.push_back("a_key_of_more_than_thirty_one_bytes");
  // Both sets run over the same texts, so the short keys are looked up once without and once with
  // a key of more than 31 bytes beside them.
  for (const auto& keys : {shortKeys, withLongKey}) {
    for (const char* text : texts) {
      const json::Document document = json::Document::parse(std::string_view(text));
      const json::Node root = document.root();
      // Each place starts out holding the root, so one that findMembers skipped for an absent key
      // would still have a value and fail the comparison below.
      std::vector<std::optional<json::Node>> found(keys.size(), root);
      json::findMembers(root, keys, found);  // every place must be written, found or not
      for (size_t i = 0; i < keys.size(); ++i) {
        // The expected answer for a list or a text is no member at all, so find() is asked only
        // when the root is an object.
        const std::optional<json::Node> one = root.is_object() ? root.find(keys[i]) : std::nullopt;
        ASSERT_EQ(found[i].has_value(), one.has_value()) << text << " " << keys[i];
        if (one) {
          EXPECT_EQ(json::toJson(*found[i]), json::toJson(*one)) << text << " " << keys[i];
        }
      }
    }
  }
}

// Every failure of the text reader is its own ParseError, never a crash or another exception.
TEST(JsonParse, MalformedTextFailsCleanly) {
  const std::string deep(300, '[');
  struct Case {
    const char* name;
    std::string text;
  };
  // The balanced nesting cases are valid JSON refused for their depth alone. The overflow cases
  // are well formed too, but 1e400 is beyond the range of a double and the long integer beyond 64
  // bits; they must fail rather than turn into infinity or a rounded number.
  const Case cases[] = {
      {"empty", ""},
      {"only spaces", "   "},
      {"truncated object", R"({"id": "a", "title": "b)"},
      {"truncated list", "[1, 2"},
      {"truncated literal", "[tru"},
      {"trailing text", R"({"a": 1} x)"},
      {"two values", "1 2"},
      {"single quotes", "{'a': 1}"},
      {"trailing comma", "[1,]"},
      {"control character in text", "[\"a\tb\"]"},
      {"invalid UTF-8", "[\"\xC3\x28\"]"},
      {"lone continuation byte", "[\"\x80\"]"},
      {"overlong encoding", "[\"\xC0\xAF\"]"},
      {"bad escape", R"(["\q"])"},
      {"nesting 300 deep", deep + std::string(300, ']')},
      {"nesting 60,000 deep", std::string(60000, '[') + std::string(60000, ']')},
      {"unclosed nesting", std::string(200000, '[')},
      {"number overflow", R"({"expires_at": 1e400})"},
      {"negative overflow", "[-1e400]"},
      {"integer beyond 64 bits", "[123456789012345678901234567890]"},
      {"leading zero", "[01]"},
      {"bare minus", "[-]"},
      {"NaN", "[NaN]"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(json::parse(std::string_view(c.text)), json::ParseError) << c.name;
  }
}

TEST(JsonParse, DepthCapAllowsWhatTheBackendSends) {
  // The text is built from the constant, so the test follows a change of the cap: exactly
  // kMaxDepth levels pass and one more fails.
  const std::size_t depth = json::kMaxDepth;
  const std::string text = std::string(depth, '[') + std::string(depth, ']');
  Json value = json::parse(std::string_view(text));
  // Counting starts at 1 for the outermost list and goes down until an empty one. For a depth of
  // 3, [[[]]] takes two steps and gives 3.
  std::size_t levels = 1;
  for (const Json* v = &value; !v->empty(); v = &v->front()) ++levels;
  EXPECT_EQ(levels, depth);
  const std::string deeper = "[" + text + "]";
  EXPECT_THROW(json::parse(std::string_view(deeper)), json::ParseError);
}

TEST(JsonParse, ReadsLikeTheStrictReadersExpect) {
  const Json value = json::parse(std::string_view(
      "\xEF\xBB\xBF{\"n\": 3, \"m\": -3, \"f\": 3.0, \"e\": 1e2, \"big\": 18446744073709551615,"
      " \"t\": \"\\u00e9\\ud83d\\ude00\", \"k\": 1, \"k\": 2, \"z\": null}"));
  std::vector<std::string> keys;
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  // A repeated key keeps its first place and its last value, as before.
  EXPECT_EQ(keys, (std::vector<std::string>{"n", "m", "f", "e", "big", "t", "k", "z"}));
  EXPECT_EQ(json::requiredInt(value, "k"), 2);
  // A non-negative integer is stored with the unsigned kind, yet requiredInt reads it as long as
  // it fits in qint64.
  EXPECT_TRUE(value["n"].is_number_unsigned());
  EXPECT_EQ(json::requiredInt(value, "m"), -3);
  EXPECT_THROW(json::requiredInt(value, "f"), json::TypeError);
  // 1e2 equals 100 but is written as a float, so the int reader refuses it and the whole reader
  // takes it.
  EXPECT_THROW(json::requiredInt(value, "e"), json::TypeError);
  EXPECT_EQ(json::requiredWhole(value, "e"), 100);
  EXPECT_THROW(json::requiredInt(value, "big"), json::TypeError);  // beyond qint64
  EXPECT_EQ(json::requiredText(value, "t"), QString::fromUtf8("é😀"));
  EXPECT_EQ(json::optionalText(value, "z"), std::nullopt);

  // A large object with repeated keys stays in order and linear.
  std::string many = "{";
  // Each of the 20000 keys appears twice: k0 first with 0 and then with 20000, k19999 with 19999
  // and then 39999.
  for (int i = 0; i < 40000; ++i)
    many += "\"k" + std::to_string(i % 20000) + "\":" + std::to_string(i) + ",";
  // Overwrites the comma left after the last pair, which would otherwise make the text invalid.
  many.back() = '}';
  const Json large = json::parse(std::string_view(many));
  ASSERT_EQ(large.size(), 20000u);
  EXPECT_EQ(large.begin().key(), "k0");
  EXPECT_EQ(json::requiredInt(large, "k0"), 20000);
  EXPECT_EQ(json::requiredInt(large, "k19999"), 39999);
}

// A kept parse builds the page a screen shows and nothing past it, yet checks the whole text.
TEST(JsonParse, KeepBuildsOnlyThePage) {
  const std::string feed = R"([
    {"key": 1, "comments": [1, 2, 3, 4, 5], "events": [1, 2, 3], "more": [1, 2, 3]},
    {"key": 2, "comments": [], "events": "none", "inner": {"comments": [1, 2, 3]}},
    {"key": 3, "comments": [1, 2, 3]}
  ])";
  const std::string object = R"({"count": 9, "comments": [1, 2, 3], "other": [1, 2, 3]})";
  // This keeps two items of the outer list and, in the objects among them, at most two comments
  // and no events.
  json::Keep page;
  page.items = 2;
  page.lists = {{"comments", 2}, {"events", 0}};
  json::Keep none;
  none.items = 0;
  // The items limit is left at its default, as the text parsed with it is an object and not a
  // list.
  json::Keep listsOnly;
  listsOnly.lists = {{"comments", 1}};
  // The text and keep members are references. The literals "[1, 2]" and "7" become temporary
  // strings that live as long as the array, because brace initialisation of an aggregate extends
  // them; a constructor taking references would not.
  struct Case {
    const char* name;
    const std::string& text;
    const json::Keep& keep;
    const char* built;
  } cases[] = {
      {"list and its objects' lists", feed, page,
       R"([{"key":1,"comments":[1,2],"events":[],"more":[1,2,3]},)"
       R"({"key":2,"comments":[],"events":"none","inner":{"comments":[1,2,3]}}])"},
      {"nothing of the list", feed, none, "[]"},
      {"an object's lists", object, listsOnly, R"({"count":9,"comments":[1],"other":[1,2,3]})"},
      {"a short list whole", "[1, 2]", page, "[1,2]"},
      {"a scalar as it is", "7", page, "7"},
  };
  // In the first case the third object is gone, and more stays whole because no limit names it.
  // The limits reach direct members only, so the comments inside inner keep all three items, and
  // events holding a text is left alone even with a limit of 0.
  for (const Case& c : cases) {
    EXPECT_EQ(json::parse(std::string_view(c.text), c.keep).dump(), c.built) << c.name;
  }
  // Past the kept part the text must still read: a damaged tail fails the whole answer.
  for (const char* bad : {R"([1, 2, 3, {"a": 1e400}])", R"([1, 2, 3, x])", "[1, 2, 3"}) {
    // With no items kept, nothing of these lists would be built, so the errors come purely from
    // reading on to the end.
    EXPECT_THROW(json::parse(std::string_view(bad), none), json::ParseError) << bad;
  }
}

}  // namespace
