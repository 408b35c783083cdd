/*
 * Covers a field hint that rotates through example searches, and the parsing of the answer they
 * come from. A fake procedure returns the fixture's answer and notes the country of each request,
 * so a test sets answer before it builds the hint and can count requests afterwards. Loaded text
 * is awaited by spinning the event loop, while rotation is driven by calling tick() directly.
 */
#include <QApplication>
#include <QLineEdit>

#include "app/data/inputs.h"
#include "app/data/search_examples.h"
#include "app/widgets/rotating_hint.h"
#include "repo_fixture.h"
#include "widget_env.h"

using namespace widgets;
using testdata::Json;

namespace {

TEST(SearchExamples, KeepsOnlyRowsWithTextQAndT) {
  const Json answer = Json::parse(R"([{"q":"a","t":"A"},{"t":"no q"},{"q":"b","t":3},
      "row", {"q":"c","t":"C","x":1}])");
  // The second row lacks q, the third has a number for t and the fourth is no object, so a and c
  // remain, in order; the extra x is ignored. A null answer means no examples, but an object in
  // place of the list throws.
  EXPECT_EQ(data::examplesFromJson(answer), (QList<data::SearchExample>{{"a", "A"}, {"c", "C"}}));
  EXPECT_TRUE(data::examplesFromJson(nullptr).isEmpty());
  EXPECT_THROW(data::examplesFromJson(Json::object()), std::invalid_argument);
}

class RotatingHintTest : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Captures the fixture, so answer is read when the request arrives and not when the handler is
    // registered.
    fake->onRpc("search_examples", [this](const Json& params, const auto&) {
      countries.push_back(QString::fromStdString(params.value("p_country", "")));
      return answer;
    });
  }
  void setLang(const QString& lang, const QString& country = "KR") {
    container->set(data::contentSettingsProvider, data::ContentSettings{lang, country});
  }
  bool settled(RotatingHint& hint) {
    return testdata::spinUntil([&] {
             const auto v = container->read(data::searchExamplesProvider);
             return !v.isLoading();
           }) &&
           testdata::spinUntil([&] { return true; });
  }

  Json answer = Json::array();
  QStringList countries;
};

TEST_F(RotatingHintTest, EnglishShowsTheFixedHintWithoutARequest) {
  setLang("en", "US");
  QLineEdit field;
  RotatingHint hint("Describe it", &field, nullptr, container.get());
  settled(hint);
  // A few more passes give a late request or text change the chance to show before its absence is
  // checked.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(hint.shownText(), "Describe it");
  EXPECT_TRUE(countries.isEmpty());
  EXPECT_EQ(hint.accessibleName(), "Describe it");
}

TEST_F(RotatingHintTest, OneExampleNeverChanges) {
  answer = Json::parse(R"([{"q":"x","t":"the bridge that fell"}])");
  QLineEdit field;
  RotatingHint hint("Describe it", &field, nullptr, container.get());
  ASSERT_TRUE(testdata::spinUntil([&] { return hint.shownText() == "the bridge that fell"; }));
  // With a single example there is nothing to move to, so the position stays 0.
  hint.tick();
  QApplication::processEvents();
  EXPECT_EQ(hint.position(), 0);
  EXPECT_EQ(hint.shownText(), "the bridge that fell");
  // Assistive technology keeps hearing the fixed hint, whichever example is shown.
  EXPECT_EQ(hint.accessibleName(), "Describe it");
}

TEST_F(RotatingHintTest, PausesWhileTypingAndRefetchesOnCountryChange) {
  answer = Json::parse(R"([{"q":"1","t":"one"},{"q":"2","t":"two"},{"q":"3","t":"three"}])");
  QLineEdit field;
  RotatingHint hint("Describe it", &field, nullptr, container.get());
  ASSERT_TRUE(testdata::spinUntil(
      [&] { return hint.shownText() != "Describe it" && !hint.shownText().isEmpty(); }));
  // The first example shown is not assumed; the test needs only that the next one differs.
  const QString first = hint.shownText();
  hint.tick();
  ASSERT_TRUE(testdata::spinUntil([&] { return hint.shownText() != first; }));
  EXPECT_EQ(hint.position(), 1);
  field.setText("typing");
  // Text in the field holds the rotation, so this tick is dropped. After clearing, the next tick
  // goes on from 1 to 2 and does not start over.
  hint.tick();
  EXPECT_EQ(hint.position(), 1);
  field.clear();
  hint.tick();
  EXPECT_EQ(hint.position(), 2);

  setLang("ko", "US");
  ASSERT_TRUE(testdata::spinUntil([&] { return countries.size() == 2; }));
  // One request per country: the ticks in between fetched nothing.
  EXPECT_EQ(countries, (QStringList{"KR", "US"}));
}

}  // namespace
