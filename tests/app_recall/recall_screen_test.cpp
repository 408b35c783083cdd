/*
 * Drives the recall search page against a fake backend and checks both what it shows and which
 * requests it sends. The fixture answers every search with one event and logs each query text in a
 * list, which lets the tests tell a real search from a tag shortcut, a text that is too short or a
 * repeated query. A search starts from the route's query, from a direct call or from Enter in the
 * field. Language, session and table rows have to be in place before the page is opened, since it
 * loads its start blocks from them.
 */
#include "app/features/recall/recall_screen.h"
#include "app/core/settings.h"
#include "app/features/recall/recall_field.h"
#include "app/widgets/event_card.h"
#include "app/widgets/styled_text.h"
#include "firstrun_fixture.h"
#include "settle.h"

using testsupport::settled;

namespace firstruntest {
namespace {

using recall::RecallScreen;

// Pads n with zeros to twelve digits, so event(1) gets an id ending in 000000000001 and keeps the
// UUID form.
Json event(int n, const std::string& title) {
  return {{"id", QString("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar('0')).toStdString()},
          {"title", title},
          {"last_update_at", "2025-01-01T00:00:00Z"},
          {"countries", Json::array({"KR"})}};
}

// Tests may replace a handler or script a failure after SetUp, but must do so before the search
// that should meet it.
class RecallTest : public Firstrun {
 protected:
  void SetUp() override {
    Firstrun::SetUp();
    fake->setRows("events", Json::array());
    fake->setRows("event_redirects", Json::array());
    fake->setRows("recall_queries", Json::array());
    // Logs the text before answering and returns the same event whatever was asked, so the length
    // of the log is the number of searches that reached this handler.
    fake->onRpc("search_events", [this](const Json& params, const fakebackend::Request&) {
      searched << QString::fromStdString(params.value("q", ""));
      return Json::array({event(1, "Ferry disaster")});
    });
    fake->onRpc("popular_tags", [](const Json&, const fakebackend::Request&) {
      return Json::array({{{"tag", "ferry"}}, {{"tag", "election"}}});
    });
    fake->onRpc("popular_people", [](const Json&, const fakebackend::Request&) {
      return Json::array({{{"name", "Someone"}}});
    });
  }
  // Without q the page opens on its start part. The caller owns the page, and as a local variable
  // it is destroyed before the fixture's container that it uses.
  std::unique_ptr<RecallScreen> open(std::optional<QString> q = std::nullopt) {
    auto s = std::make_unique<RecallScreen>(q, nullptr, container.get());
    s->resize(480, 900);
    s->show();
    return s;
  }
  // Writes to the store behind the settings' back, so the provider has to be invalidated to read
  // the new language. Call it before open().
  void useLanguage(const char* key) {
    store->setString("locale", key);
    container->invalidate(core::settingsProvider);
  }
  QStringList searched;
};

TEST_F(RecallTest, RouteQueryIsTrimmedSearchedOnceAndShown) {
  auto s = open(QString("  word "));
  ASSERT_TRUE(spinUntil([&] { return s->results().has_value(); }));
  // Leaves time for an unwanted second search to arrive; without the wait the count below could
  // pass too early.
  settled();
  EXPECT_EQ(searched, QStringList{"word"});
  EXPECT_EQ(s->field()->text(), "word");
  EXPECT_EQ(find<widgets::EventCard>(s.get()) != nullptr, true);
  // The text goes in the body, never in the address.
  const auto calls = fake->requestsTo("/rest/v1/rpc/search_events");
  ASSERT_EQ(calls.size(), 1);
  EXPECT_TRUE(calls[0].rawQuery.isEmpty());
  // The same query again searches nothing; another one does.
  s->setQuery(QString("word "));
  // "word " trims to the query already shown, so nothing may be sent. The wait for exactly two
  // logged searches below would miss its mark if this one had been sent as well.
  settled();
  s->setQuery(QString("other"));
  ASSERT_TRUE(spinUntil([&] { return searched.size() == 2; }));
  EXPECT_EQ(searched.last(), "other");
}

TEST_F(RecallTest, TagShortcutAndShortTexts) {
  // A leading # opens a tag page instead of searching. Whitespace inside the tag is dropped, tabs
  // included, and the rest is percent-encoded as UTF-8, so ä becomes %C3%A4. A bare # and a single
  // letter do nothing.
  struct Case {
    const char* text;
    const char* pushed;  // empty: nothing
  } cases[] = {{"#a b", "/tag/ab"}, {"#", ""}, {"a", ""}, {" # ", ""}, {"#ä\tx", "/tag/%C3%A4x"}};
  auto s = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pushes().clear();
    s->search(QString::fromUtf8(c.text));
    settled();
    EXPECT_EQ(pushes(), c.pushed[0] ? QStringList{c.pushed} : QStringList{});
  }
  // None of the cases may leave a trace on the page: no search, no query, and the start part still
  // showing.
  EXPECT_TRUE(searched.isEmpty());
  EXPECT_TRUE(s->query().isEmpty());
  EXPECT_NE(find<QWidget>(s.get(), "recall-start"), nullptr);
}

TEST_F(RecallTest, FieldTakesThreeHundredCharactersAndNoNewline) {
  auto s = open();
  recall::RecallField* f = s->field();
  f->setFocus();
  // With 299 characters in place the typed b is the 300th and fits, while the c is refused, hence
  // the ending "ab".
  f->insertPlainText(QString(299, 'a'));
  QTest::keyClicks(f, "bc");
  EXPECT_EQ(f->text().size(), 300);
  EXPECT_TRUE(f->text().endsWith("ab"));
  // A newline that arrives with set text becomes a space, so the words on either side stay apart.
  f->setPlainText("x\ny");
  EXPECT_EQ(f->text(), "x y");
  // Enter runs the search instead of breaking the line.
  QTest::keyClick(f, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return searched.size() == 1; }));
  EXPECT_EQ(searched.first(), "x y");
  EXPECT_FALSE(f->text().contains('\n'));
}

TEST_F(RecallTest, BrowseBlocksOnlyInKorean) {
  for (const char* lang : {"en", "ko"}) {
    SCOPED_TRACE(lang);
    useLanguage(lang);
    // The fake is shared by both rounds, so earlier requests are dropped before each page opens.
    fake->clearRequests();
    auto s = open();
    settled();
    const bool ko = QString(lang) == "ko";
    if (ko) {
      // Tags and people load with separate requests; either may come first.
      EXPECT_TRUE(spinUntil([&] { return find<QWidget>(s.get(), "recall-browse-tags"); }));
      EXPECT_TRUE(spinUntil([&] { return find<QWidget>(s.get(), "recall-browse-people"); }));
    } else {
      EXPECT_EQ(find<QWidget>(s.get(), "recall-browse-tags"), nullptr);
      // In English the blocks are not just hidden; their data is not even requested.
      EXPECT_TRUE(fake->requestsTo("/rest/v1/rpc/popular_tags").isEmpty());
    }
  }
}

TEST_F(RecallTest, RecentSearchesNeedAUserAndShowDistinctTexts) {
  {
    // The inner scope destroys the signed-out page before the session is set, so the second page
    // starts with a user.
    auto s = open();
    settled();
    EXPECT_TRUE(fake->requestsTo("/rest/v1/recall_queries").isEmpty());
    EXPECT_EQ(find<QWidget>(s.get(), "recall-recent"), nullptr);
  }
  const QString user = "00000000-0000-4000-8000-000000000777";
  backend::Session session;
  session.accessToken = "token";
  session.expiresAt = 4102444800;
  session.user.id = user;
  client->setSession(session);
  Json rows = Json::array();
  // Counts down from minute 9, giving 00:09, 00:08 and 00:07, so the rows are already newest
  // first. The two A rows differ only in time and must merge into one entry.
  int minute = 0;
  for (const char* text : {"A", "A", "B"}) {
    rows.push_back({{"user_id", user.toStdString()},
                    {"query", text},
                    {"via_admin", false},
                    {"created_at", "2025-01-01T00:0" + std::to_string(9 - minute++) + ":00Z"}});
  }
  fake->setRows("recall_queries", rows);
  auto s = open();
  ASSERT_TRUE(spinUntil([&] { return !s->recent().isEmpty(); }));
  EXPECT_EQ(s->recent(), (QStringList{"A", "B"}));
  settled();
  // Checks the widgets as well as the page's own list, so a merged list that is drawn twice would
  // be noticed.
  QStringList shown;
  for (QWidget* w : s->findChildren<QWidget*>("recall-recent")) shown << w->accessibleName();
  EXPECT_EQ(shown, (QStringList{"A", "B"}));
}

TEST_F(RecallTest, FailedSearchReadsAsNotRecorded) {
  fake->script("POST", "/rest/v1/rpc/search_events", {.status = 500, .body = {{"message", "x"}}});
  auto s = open();
  s->search(QString("lost story"));
  // Loading has to be on as soon as search() returns; otherwise the wait below could end before
  // the search had begun.
  EXPECT_TRUE(s->isLoading());
  ASSERT_TRUE(spinUntil([&] { return !s->isLoading(); }));
  settled();
  auto* none = find<widgets::StyledText>(s.get(), "recall-none");
  ASSERT_NE(none, nullptr);
  // A failed search shows the same sentence as one that finds nothing.
  EXPECT_EQ(none->text(), l10n::L::of().notRecordedYet());
  // The results part stays even when the field is emptied.
  s->field()->clear();
  settled();
  EXPECT_NE(find<QWidget>(s.get(), "recall-results"), nullptr);
  EXPECT_EQ(find<QWidget>(s.get(), "recall-start"), nullptr);
}

TEST_F(RecallTest, PaintsBeforeAndAfterASearch) {
  useAppLook();
  fake->setRows("events", Json::array());
  // Replaces the fixture's handler, so the second picture shows a search without results.
  fake->onRpc("search_events",
              [](const Json&, const fakebackend::Request&) { return Json::array(); });
  RecallScreen s(std::nullopt, nullptr, container.get());
  s.resize(600, 760);
  s.show();
  expectPaints(&s, "recall-before");
  s.search(QString("the ferry that sank"));
  EXPECT_TRUE(spinUntil([&] { return !s.isLoading(); }));
  expectPaints(&s, "recall-after");
}

}  // namespace
}  // namespace firstruntest
