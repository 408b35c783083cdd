// Reading the causal data leniently, the Korea-time day helpers and the indicator texts.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <nlohmann/json.hpp>

#include "app/data/causal.h"
#include "app/data/causal_read.h"
#include "app/data/local_time.h"
#include "app_harness.h"
#include "qt_print.h"
#include "repo_fixture.h"

using data::Json;

namespace {

// Checks how the causal analysis is read from JSON of doubtful shape, from single fields up to the
// provider that asks the backend for it. A wrong type costs only the field or list entry it stands
// in, and only an answer that is no object gives nothing at all. The provider is stricter than the
// reader and also turns thin analyses and server errors into no value. Times are compared as
// instants or as Korean calendar days, with the local zone pinned wherever a text without a zone
// could change the result.
data::Instant at(const char* iso) { return *data::Instant::parseIso(std::string_view(iso)); }

// The label is fixed because only the number of causes matters to the provider test.
Json cause(const char* key) { return {{"key", key}, {"label", "l"}}; }

// Pins a zone other than UTC+9, so Korea time never comes from the device's zone.
struct ZonePin {
  // The pinned zone holds for the whole process, so a pin should live as long as the test that
  // needs it.
  explicit ZonePin(const char* zone) { intl::setLocalZone(QTimeZone(zone)); }
  // Runs on every way out, a failed ASSERT included, so the next test does not inherit the zone.
  ~ZonePin() { intl::setLocalZone(std::nullopt); }
};

}  // namespace

TEST(CausalData, ReadsAnalysesLeniently) {
  struct Case {
    const char* name;
    Json answer;
    bool some;
    size_t causes, effects, views;
  };
  // The counts are what is left after bad entries are dropped. In the third case an empty key, a
  // missing key, a text and a bare number go, and only the entry with key 7 stays, hence 1. A list
  // of the wrong type reads as empty and does not spoil the answer.
  const Case cases[] = {
      {"not an object", Json::parse("[1, 2]"), false, 0, 0, 0},
      {"two causes no effects", Json::parse(R"({"causes": [{"key": "a"}, {"key": "b"}]})"), true, 2,
       0, 0},
      {"keys: empty and missing dropped, number kept",
       Json::parse(R"({"causes": [{"key": ""}, {"label": "x"}, {"key": 7}, "text", 3]})"), true, 1,
       0, 0},
      {"lists of the wrong type",
       Json::parse(R"({"causes": "x", "effects": {"a": 1}, "views": 3})"), true, 0, 0, 0},
      {"views need text",
       Json::parse(R"({"views": [{"text": ""}, {"text": "one", "evidence": [{"url": 1}, 2]},
                                 "v"]})"),
       true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const auto got = data::Causal::fromJson(c.answer);
    // An ASSERT, since the lines below look into the value; cases that rightly have none are
    // skipped next.
    ASSERT_EQ(got.has_value(), c.some) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->causes.size(), c.causes) << c.name;
    EXPECT_EQ(got->effects.size(), c.effects) << c.name;
    EXPECT_EQ(got->views.size(), c.views) << c.name;
  }
  const auto keyed = data::Causal::fromJson({{"causes", {{{"key", 7}}, {{"key", 7.5}}}}});
  EXPECT_EQ(keyed->causes[0].key, QString("7"));  // an integer key prints without a fraction
  EXPECT_EQ(keyed->causes[1].key, QString("7.5"));
  // Numbers and booleans in text fields become their JSON spelling instead of being dropped.
  const auto viewed = data::Causal::fromJson(
      {{"views", {{{"text", "one"}, {"evidence", {{{"url", 1}, {"title", true}}}}}}}});
  EXPECT_EQ(viewed->views[0].evidence[0].url, QString("1"));
  EXPECT_EQ(viewed->views[0].evidence[0].title, QString("true"));
}

TEST(CausalData, LinkFields) {
  struct Case {
    Json strength;
    int want;
  };
  // Only the exact texts for 3 and 2 count. Everything else falls to 1, even the strongest word
  // with a space before it, a number 3 or null.
  const Case strengths[] = {{"강", 3}, {"중", 2}, {" 강", 1}, {"약", 1}, {3, 1}, {nullptr, 1}};
  for (const Case& c : strengths) {
    const auto l = data::CzLink::fromJson({{"key", "k"}, {"strength", c.strength}});
    EXPECT_EQ(l.strength, c.want) << c.strength;
  }
  // One link with many doubtful fields at once, to show that each is judged on its own: the bad
  // ones don't cost the link its good ones.
  const auto full = data::CzLink::fromJson(Json::parse(R"({
      "key": "k", "on": "2024-03-07T10:00:00Z", "anchor_on": "", "kind": 5,
      "linked": {"id": "e1", "title": null},
      "indicator": {"code": "cpi", "name": "물가", "from": {"t": "2024-01", "v": "3.5"},
                    "to": 4, "diff": "x"},
      "evidence": [{"url": "https://a", "quote": "q", "entry_id": "x"}, 5]})"));
  EXPECT_EQ(full.on, QString("2024-03-07T10:00:00Z"));  // the received text, not cut
  // An empty text counts as no date, not as an empty one.
  EXPECT_FALSE(full.anchorOn);
  EXPECT_EQ(full.kind, QString("5"));
  ASSERT_TRUE(full.linked);
  // A null title reads as empty and the linked event stays, because it is the id that decides; see
  // the two refusals at the end of this test.
  EXPECT_EQ(full.linked->title, QString());
  ASSERT_TRUE(full.indicator);
  EXPECT_EQ(full.indicator->fromV, 3.5);  // a text that parses
  EXPECT_EQ(full.indicator->toV, 0);      // "to" is no object: empty
  EXPECT_EQ(full.indicator->diff, 0);     // a text that is no number
  EXPECT_EQ(full.indicator->fromT, QString("2024-01"));
  // The bare 5 in the list is no object and is dropped.
  EXPECT_EQ(full.evidence.size(), 1u);

  // An indicator needs both a code and a name, in an object: here the name is empty, the object is
  // wrapped in a list, and the code is missing.
  const Json indicators[] = {
      {{"code", "cpi"}, {"name", ""}},
      Json::array({{{"code", "cpi"}, {"name", "n"}}}),
      {{"name", "n"}},
  };
  for (const Json& ind : indicators) {
    EXPECT_FALSE(data::CzLink::fromJson({{"key", "k"}, {"indicator", ind}}).indicator) << ind;
  }
  // An empty id, or a plain text where the object should be, leaves the link without a linked
  // event.
  EXPECT_FALSE(data::CzLink::fromJson({{"key", "k"}, {"linked", {{"id", ""}}}}).linked);
  EXPECT_FALSE(data::CzLink::fromJson({{"key", "k"}, {"linked", "e1"}}).linked);
}

TEST(CausalData, GeneratedAt) {
  // New York is at UTC-5 on the date used, before summer time begins, so a time read as UTC by
  // mistake would be five hours off.
  ZonePin pin("America/New_York");
  struct Case {
    Json value;
    std::optional<const char*> want;
  };
  // An offset in the text is applied: 16:30 at +09:00 is 07:30Z. A text that is no date, a month
  // 13 or a number gives no time.
  const Case cases[] = {
      {"2024-03-06T16:30:00Z", "2024-03-06T16:30:00.000Z"},
      {"2024-03-06T16:30:00+09:00", "2024-03-06T07:30:00.000Z"},
      {"2024-03-06T11:30:00", "2024-03-06T16:30:00.000Z"},  // no zone: local (UTC-5)
      {"yesterday", std::nullopt},
      {"2024-13-45T00:00:00Z", std::nullopt},
      {12345, std::nullopt},
  };
  for (const Case& c : cases) {
    // The object holds nothing but the time, and a bad time still leaves an analysis to look into.
    const auto got = data::Causal::fromJson({{"generated_at", c.value}});
    ASSERT_EQ(got->generatedAt.has_value(), c.want.has_value()) << c.value;
    if (c.want) {
      EXPECT_EQ(got->generatedAt->toIsoString(), QString(*c.want)) << c.value;
    }
  }
}

TEST(CausalData, KoreaDays) {
  // Berlin is at UTC+1 on these dates, so neither the local day nor the UTC day can pass for the
  // Korean one.
  ZonePin pin("Europe/Berlin");
  const data::Instant late = at("2024-03-06T23:30:00Z");  // 08:30 on the 7th in Korea
  EXPECT_EQ(data::kstDaysAgo(0, late), QString("2024-03-07"));
  EXPECT_EQ(data::kstDaysAgo(1, late), QString("2024-03-06"));
  // 03:00Z is noon on 6 March in Korea; the periods below count back from that day.
  const data::Instant noon = at("2024-03-06T03:00:00Z");
  struct Case {
    qint64 days;
    const char* want;
  };
  // A period includes today, so 7 days start 6 days back: 6 March gives 29 February in a leap
  // year, and 30 days give 6 February. Anything under 2, negatives and the smallest number
  // included, counts as 2 and starts on the 5th. The smallest number would overflow if one were
  // subtracted before that limit is applied.
  const Case periods[] = {{0, "2024-03-05"},
                          {1, "2024-03-05"},
                          {2, "2024-03-05"},
                          {7, "2024-02-29"},
                          {30, "2024-02-06"},
                          {-5, "2024-03-05"},
                          {std::numeric_limits<qint64>::min(), "2024-03-05"}};
  for (const Case& c : periods)
    EXPECT_EQ(data::periodFrom(c.days, noon), QString(c.want)) << c.days;
  // No exact day is fixed for so long a period; it only has to give some text instead of
  // overflowing into none.
  EXPECT_FALSE(data::periodFrom(std::numeric_limits<qint64>::max(), noon).isEmpty());

  EXPECT_EQ(data::dotDay(""), QString(""));
  EXPECT_EQ(data::dotDay("2024-03-07"), QString("2024.03.07"));
  // Dashes are swapped for dots without checking that the text is a day.
  EXPECT_EQ(data::dotDay("a-b"), QString("a.b"));

  struct DayCase {
    Json value;
    std::optional<const char*> day, date;
  };
  // The Korean day begins at 15:00Z: 14:59:59Z is still the 6th and 15:00:00z, with a small z,
  // already the 7th. At -05:00, 20:00 is 01:00Z on the 7th, which is 10:00 that day in Korea.
  // Full-width digits are refused although Unicode counts them as digits, and so is a number that
  // looks like a date.
  const DayCase days[] = {
      {"2024-03-06T16:30:00Z", "03.07", "2024-03-07"},
      {"2024-03-06T14:59:59Z", "03.06", "2024-03-06"},
      {"2024-03-06T16:30:00", "03.07", "2024-03-07"},  // local Berlin 16:30 = 15:30Z
      {"2024-03-06T14:30:00", "03.06", "2024-03-06"},  // 13:30Z
      {"2024-03-06T20:00:00+09:00", "03.06", "2024-03-06"},
      {"2024-03-06T20:00:00-05:00", "03.07", "2024-03-07"},
      {"2024-03-06T15:00:00z", "03.07", "2024-03-07"},
      {"2024-03-06", "03.06", "2024-03-06"},  // local midnight = 23:00Z the day before
      {"\uff12\uff10\uff12\uff14-03-06T16:30:00Z", std::nullopt, std::nullopt},
      {20240306, std::nullopt, std::nullopt},
      {"no date", std::nullopt, std::nullopt},
  };
  for (const DayCase& c : days) {
    // The value goes in by address, as it does for czInt below.
    const auto d = data::kstDay(&c.value);
    ASSERT_EQ(d.has_value(), c.day.has_value()) << c.value;
    if (d) {
      EXPECT_EQ(*d, QString(*c.day)) << c.value;
    }
    const auto t = data::kstDateText(&c.value);
    if (t) {
      EXPECT_EQ(*t, QString(*c.date)) << c.value;
    }
  }
}

// The builder's own UTF-8 reader gives what Qt's gives, on the texts it decodes itself and
// on those it hands over.
TEST(CausalData, TextsReadAsQtReadsThem) {
  // The first byte order mark stands in a literal of its own: written together, the "b" of "bom"
  // would be read as one more hex digit of the escape. The list covers a mark at the start and in
  // the middle, surrogates, overlong forms, a cut sequence, lone bytes and a value above the
  // Unicode range.
  const char* texts[] = {"",
                         "plain",
                         "연결 7",
                         "é and ß",
                         "\xEF\xBB\xBF"
                         "bom",
                         "a\xEF\xBB\xBF",
                         "𝄞 four bytes",
                         "\xED\xA0\x80 surrogate",
                         "\xC0\xAF overlong",
                         "\xE0\x80\xAF overlong",
                         "cut \xEC\x97",
                         "\xEF\xB7\x90 nonchar",
                         "\xEF\xBF\xBE",
                         "\xEF\xB7\x8F",
                         "\x80 lone",
                         "\xFF",
                         "\xF4\x90\x80\x80",
                         "\xDF\xBF\xE0\xA0\x80"};
  for (const char* t : texts) {
    const std::string_view bytes(t);
    // Qt's own result is the expected value, so the two must agree on replacement characters and
    // on the byte order mark too, whatever Qt makes of them.
    EXPECT_EQ(data::czread::fromUtf8(bytes),
              QString::fromUtf8(bytes.data(), qsizetype(bytes.size())))
        << t;
  }
}

TEST(CausalData, FactTexts) {
  struct Case {
    const char* code;
    const char* unit;
    double from, to, diff;
    const char *diffText, *fromText, *toText;
  };
  // Code and unit choose the decimals: two for base, three for ktb10, one for cpi and for won, two
  // for a code like x. A percentage differs by points, hence "%p". A rise gets a plus sign and
  // zero gets none. 0.125 is exact in binary and rounds up to 0.13, and thousands are grouped.
  const Case cases[] = {
      {"base", "%", 3.5, 3.25, -0.25, "-0.25%p", "3.50%", "3.25%"},
      {"usdkrw", "원", 1372.5, 1385.2, 12.34, "+12.3원", "1,372.5원", "1,385.2원"},
      {"ktb10", "%", 3.512, 3.625, 0.113, "+0.113%p", "3.512%", "3.625%"},
      {"cpi", "", 113.2, 113.6, 0, "0.0", "113.2", "113.6"},
      {"x", "pt", 0.125, 1234567.891, 0, "0.00pt", "0.13pt", "1,234,567.89pt"},
      {"ktb10", "원", 1, 2, 1, "+1.0원", "1.0원", "2.0원"},  // "원" wins over the code
  };
  for (const Case& c : cases) {
    data::CzIndicator i;
    i.code = c.code;
    i.unit = QString::fromUtf8(c.unit);
    i.fromV = c.from;
    i.toV = c.to;
    i.diff = c.diff;
    const data::FactTexts f = data::factText(i);
    EXPECT_EQ(f.diffText, QString::fromUtf8(c.diffText)) << c.code;
    EXPECT_EQ(f.fromText, QString::fromUtf8(c.fromText)) << c.code;
    EXPECT_EQ(f.toText, QString::fromUtf8(c.toText)) << c.code;
  }
}

TEST(CausalData, IntegerPartsSaturate) {
  // Fractions are cut towards zero, so -7.9 gives -7. Numbers beyond int stop at its ends, the
  // largest unsigned 64-bit value included, which would become -1 in a plain cast. A text or a
  // boolean is no number and gives 0.
  const Json values[] = {1e300, -1e300, 7.9, -7.9, "5", true, 18446744073709551615u, -3};
  const int want[] = {std::numeric_limits<int>::max(),
                      std::numeric_limits<int>::min(),
                      7,
                      -7,
                      0,
                      0,
                      std::numeric_limits<int>::max(),
                      -3};
  // The two lists are matched by position, so a new value needs its result at the same place.
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(data::czInt(&values[i]), want[i]);
}

namespace {

// Gives each test its own start and stop of the harness, whose fake backend and container the test
// below uses.
class CausalProviderTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override { startHarness(); }
  void TearDown() override { stopHarness(); }
};

}  // namespace

TEST_F(CausalProviderTest, AnalysisOrNone) {
  struct Case {
    const char* name;
    Json reply;
    bool some;
  };
  // One cause is too few even with two effects beside it, although the reader alone accepts such
  // an answer; two causes are enough without effects.
  const Case cases[] = {
      {"two causes", {{"causes", {cause("a"), cause("b")}}}, true},
      {"one cause, effects",
       {{"causes", {cause("a")}}, {"effects", {cause("b"), cause("c")}}},
       false},
      {"no object", Json::array(), false},
      {"null", nullptr, false},
  };
  const QString id = QStringLiteral("7f1c2d3e-0000-4000-8000-000000000001");
  for (const Case& c : cases) {
    // The handler is set anew in each round and keeps its own copy of the reply.
    fake->onRpc("event_causal",
                [reply = c.reply](const Json&, const fakebackend::Request&) { return reply; });
    auto p = data::eventCausalProvider(id);
    // The subscription lives to the end of the round, so the provider has a listener while its
    // future runs.
    auto sub = container->listen(p, [](const auto&) {});
    // Every round uses the same id; without this the answer of the round before could be given
    // again.
    container->invalidate(p);
    EXPECT_EQ(testdata::run(container->future(p)).has_value(), c.some) << c.name;
  }
  // A server error must end as no analysis, not as an exception out of the future.
  fake->script("POST", "/rest/v1/rpc/event_causal", {.status = 500});
  // Another id means another provider, so no earlier answer can stand in for the failed call.
  auto p = data::eventCausalProvider(QStringLiteral("other"));
  auto sub = container->listen(p, [](const auto&) {});
  EXPECT_FALSE(testdata::run(container->future(p)));
  const auto& calls = fake->requests();
  ASSERT_FALSE(calls.empty());
  // The id travels as p_event, and nothing else is in the body.
  EXPECT_EQ(calls.back().json(), Json({{"p_event", "other"}}));
}
