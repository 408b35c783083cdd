/*
 * Checks which parts an event card shows for given event data, and how a list of cards takes in
 * flow data that arrives later. The card tests start from event(), change the fields in question
 * and only then build the card, mostly reading its parts through accessors that return null when a
 * part is absent. The list tests fill a fake backend first, build the rows and then turn the event
 * loop until the request or its result can be seen. Text scale and today's date are set before the
 * cards that depend on them are built.
 */
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "app/data/clock.h"
#include "app/data/providers.h"
#include "app/widgets/date_line.h"
#include "app/widgets/event_card.h"
#include "app/widgets/event_rows.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/lead_sentence.h"
#include "app/widgets/routes.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/tagline.h"
#include "app/widgets/text_scale.h"
#include "repo_fixture.h"  // sample rows
#include "widget_env.h"

using namespace widgets;
using testdata::Json;

namespace {

// The same number gives the same id here and in the backend rows, which is how the two are
// matched. Three tags are set so that a test can see the card stop at two.
data::EventItem event(int n) {
  data::EventItem e;
  e.id = testdata::uid(n);
  e.title = QStringLiteral("Event %1").arg(n);
  e.summary = "Summary";
  e.current_status = "Status now";
  e.last_update_at = *data::Instant::parseIso("2025-01-01T00:00:00Z");
  e.countries = {"KR"};
  e.tags = {"one", "two", "three"};
  return e;
}

// Matches the country that event() sets, so an event counts as being at home unless a test adds
// another country.
const ReaderPlace kKorea{"KR", "en"};

class EventCardTest : public widgettest::WidgetTest {};

TEST_F(EventCardTest, LeadLine) {
  const l10n::L& l = l10n::L::of();
  // Each row holds the inputs first and the expected label and sentence last. An empty newest
  // title falls back to the current status, and so does a translated event even with "Vote held"
  // as its newest title. A concluded event, or an ongoing one in an ending list, takes the ending
  // label and its status, or the summary when the status is empty.
  const struct {
    const char* name;
    QString status;
    bool ending;
    std::optional<QString> latest;
    bool translated;
    QString current, summary;
    QString lead, sentence;
  } cases[] = {
      {"ongoing, empty newest", "ongoing", false, "", false, "Now this", "S", l.nowLabel(),
       "Now this"},
      {"ongoing, newest", "ongoing", false, "Vote held", false, "Now this", "S", l.justRecorded(),
       "Vote held"},
      {"concluded, newest", "concluded", false, "Vote held", false, "Done", "S", l.trackEnding(),
       "Done"},
      {"concluded, no status", "concluded", false, std::nullopt, false, "", "Sum", l.trackEnding(),
       "Sum"},
      {"ending list", "ongoing", true, "Vote held", false, "Done", "S", l.trackEnding(), "Done"},
      {"translated", "ongoing", false, "Vote held", true, "Jetzt", "S", l.nowLabel(), "Jetzt"},
  };
  for (const auto& c : cases) {
    data::EventItem e = event(1);
    e.status = c.status;
    e.latest_title = c.latest;
    e.translated = c.translated;
    e.current_status = c.current;
    e.summary = c.summary;
    EXPECT_EQ(leadOf(e, c.ending), std::make_pair(c.lead, c.sentence)) << c.name;
  }
  // With neither status nor summary there is no lead widget at all, rather than an empty one.
  data::EventItem blank = event(2);
  blank.current_status = blank.summary = "";
  EventCard card({.item = blank}, kKorea);
  EXPECT_EQ(card.lead(), nullptr);
}

TEST_F(EventCardTest, TaglineOfAMemorialAtHome) {
  data::EventItem e = event(1);
  e.memorial = true;
  EventCard card({.item = e, .showCategory = true}, kKorea);
  EXPECT_TRUE(card.quiet());
  const QString text = card.tagline()->mainText()->text();
  // The event's only country is the reader's own, so no country is named.
  EXPECT_EQ(text, "Ongoing · " + l10n::L::of().remember());
  ASSERT_NE(card.tagline()->pill(), nullptr);

  e.memorial = false;
  // Of the two countries the reader's own is dropped, which leaves "Ongoing · Japan". This card
  // does not ask for the category and has no pill.
  e.countries = {"KR", "JP"};
  EventCard abroad({.item = e}, kKorea);
  EXPECT_EQ(abroad.tagline()->mainText()->text(), "Ongoing · Japan");
  EXPECT_EQ(abroad.tagline()->pill(), nullptr);
}

TEST_F(EventCardTest, TagsOrNothingBelowTheTitle) {
  EventCard plain({.item = event(1)}, kKorea);
  // Stops the test on a wrong count, because the next line reads index 1.
  ASSERT_EQ(plain.tags().size(), 2);  // the first two only
  EXPECT_EQ(plain.tags()[1]->text(), "two");
  EXPECT_EQ(plain.dateLine(), nullptr);

  data::EventItem translated = event(2);
  // The event still carries three tags, but a translated one shows none of them.
  translated.translated = true;
  EventCard card({.item = translated}, kKorea);
  EXPECT_TRUE(card.tags().isEmpty());
}

TEST_F(EventCardTest, PhotoOnlyUpToTextScaleOnePointFive) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.png");
  // The picture has to exist on disk, since a path without a file gives a card without a photo, as
  // the last check shows.
  QImage(20, 20, QImage::Format_RGB32).save(path);
  const data::Photo photo{path, "c", "https://example.org", "x"};
  const data::Photo missing{dir.filePath("missing.png"), "c", "https://example.org", "x"};
  // The limit is inclusive: 1.5 still shows the photo and 1.6 does not. The factor is set before
  // each card is built.
  for (const auto& [scale, shown] : {std::pair{1.5, true}, std::pair{1.6, false}}) {
    setTextScaleFactor(scale);
    EventCard card({.item = event(1), .photo = photo}, kKorea);
    EXPECT_EQ(card.photo() != nullptr, shown) << scale;
  }
  // Back at 1.0 the scale no longer hides photos, so the null below is due to the missing file.
  setTextScaleFactor(1.0);
  EventCard broken({.item = event(1), .photo = missing}, kKorea);
  EXPECT_EQ(broken.photo(), nullptr);
}

TEST_F(EventCardTest, SparklineNeedsARowOf190) {
  pinToday(QDate(2024, 3, 20));
  const auto flow =
      data::flowOf({QDate(2024, 3, 1), QDate(2024, 3, 5)}, "ongoing", QDate(2024, 3, 20));
  const int chrome = 2 * (12 + 14);  // margins and inner padding
  // Adding the 52 pixels of chrome gives cards 232 and 242 wide, which leaves rows of exactly 180
  // and 190.
  for (const auto& [row, shown] : {std::pair{180, false}, std::pair{190, true}}) {
    EventCard card({.item = event(1), .flow = flow}, kKorea);
    card.resize(row + chrome, 200);
    // A child reports itself visible only once its parents are shown, and the event loop lets the
    // layout settle at the new width.
    card.show();
    QApplication::processEvents();
    // The date line is there at both widths; only the sparkline gives way.
    ASSERT_NE(card.dateLine(), nullptr);
    EXPECT_EQ(card.sparkline()->isVisible(), shown) << row;
  }
}

TEST_F(EventCardTest, TapOpensTheEventPage) {
  auto* card = new EventCard({.item = event(7)}, kKorea, view());
  card->resize(360, 200);
  card->show();
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_EQ(pushed(), QStringList{"/event/" + testdata::uid(7)});
}

class EventRowsTest : public EventCardTest {
 protected:
  void SetUp() override {
    EventCardTest::SetUp();
    Json events = Json::array();
    for (int n : {1, 2}) {
      events.push_back(testdata::eventRow(n));
      // Entry ids 101 and 102 stay apart from event ids 1 and 2, while event_id ties each entry to
      // its event. The date is put together with one digit, so it holds for numbers 1 to 9 only.
      fake->table("timeline_entries")
          .push_back({{"id", testdata::uid(100 + n).toStdString()},
                      {"event_id", testdata::uid(n).toStdString()},
                      {"occurred_on", "2024-03-0" + std::to_string(n)}});
    }
    fake->setRows("events", events);
  }
  // The cards get their content from these items; the backend is needed only for the flows.
  EventRowsArgs args(bool flows) { return {.events = {event(1), event(2)}, .flows = flows}; }
};

TEST_F(EventRowsTest, WithoutFlowsNoRequestAndTags) {
  EventRows rows(args(false), nullptr, container.get());
  // Gives a request the chance to go out before the test claims there was none.
  QApplication::processEvents();
  EXPECT_TRUE(fake->requests().isEmpty());
  ASSERT_EQ(rows.cards().size(), 2);
  for (EventCard* card : rows.cards()) {
    EXPECT_EQ(card->dateLine(), nullptr);
    EXPECT_FALSE(card->tags().isEmpty());
  }
}

TEST_F(EventRowsTest, FlowsArriveInOneRequest) {
  EventRows rows(args(true), nullptr, container.get());
  EXPECT_EQ(rows.cards()[0]->dateLine(), nullptr);  // shown at once, without flows
  ASSERT_TRUE(testdata::spinUntil([&] { return rows.cards()[0]->dateLine() != nullptr; }));
  // No further waiting happens here, so the second card must have been filled together with the
  // first.
  EXPECT_NE(rows.cards()[1]->dateLine(), nullptr);
  EXPECT_EQ(fake->requestsTo("/rest/v1/events").size(), 1);
  EXPECT_EQ(rows.buildCount(), 2);
}

TEST_F(EventRowsTest, FailedFlowRequestKeepsCardsPlain) {
  fake->script("GET", "/rest/v1/events", {.status = 500, .body = {{"message", "boom"}}});
  EventRows rows(args(true), nullptr, container.get());
  ASSERT_TRUE(testdata::spinUntil([&] { return fake->requestsTo("/rest/v1/events").size() == 1; }));
  // The wait above ends when the request is recorded, which does not mean its reply has been
  // handled. These turns let the failure arrive before the cards are checked.
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  ASSERT_EQ(rows.cards().size(), 2);
  EXPECT_EQ(rows.cards()[0]->dateLine(), nullptr);
  EXPECT_FALSE(rows.cards()[0]->tags().isEmpty());
}

}  // namespace
