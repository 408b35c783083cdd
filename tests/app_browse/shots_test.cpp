// Every browsing screen, narrow and wide, light and dark, in Korean, English and Arabic,
// finishes loading and paints something; with QUILLET_SHOT_DIR set the grabs are kept for a
// look by eye (not compared).
#include <QDir>

#include "app/features/feed/feed_screen.h"
#include "app/features/home/home_screen.h"
#include "app/features/lists/collection_screen.h"
#include "app/features/lists/event_list_screen.h"
#include "app/features/ranking/ranking_screen.h"
#include "browse_fixture.h"
#include "grab.h"

using namespace browsetest;

namespace {

// Fills the fake backend once, then builds five screens for each mix of three languages, two
// themes and two widths, 60 in all. Language, layout direction and theme are global state, so they
// are set before a screen is made. Each screen is shown, waited for until its spinner row is gone,
// grabbed under a name that tells the mix, and destroyed before the next one.
class ShotsTest : public BrowseFixture {};

TEST_F(ShotsTest, Screens) {
  // The remainders spread the variants over the 24 events: the category runs through all five,
  // every fourth event is concluded and every third is from the US. Number 5 alone has the flag
  // before the tags set.
  QList<FakeEvent> events;
  const QStringList cats{"society", "politics", "crime", "stock", "sports"};
  for (int n = 1; n <= 24; ++n)
    events.append({n,
                   cats[n % 5],
                   n % 4 ? QStringLiteral("ongoing") : QStringLiteral("concluded"),
                   QStringLiteral("A summary that is long enough to lead the page today."),
                   {n % 3 ? QStringLiteral("KR") : QStringLiteral("US")},
                   n == 5,
                   {"tag one"}});
  setEvents(events);
  // The rows fill different numbers of fields: the second has no value in its second field, and
  // the last leaves everything after the first at its default.
  setRanking({{1, 3, true}, {2, std::nullopt, true, true}, {3, 2, true}, {4, 4, true}, {5}});
  setConcluded({{4, "crime", "concluded"}, {8, "society", "concluded"}});
  Json days = Json::array();
  // Covers both values of each flag: exact alternates, and only the first row is a memorial. The
  // years run from 3 to 18.
  for (int i = 1; i <= 6; ++i)
    days.push_back({{"event_id", uid(i).toStdString()},
                    {"title", "Something that happened"},
                    {"entry_title", "A record of the day"},
                    {"years_ago", i * 3},
                    {"exact", i % 2 == 0},
                    {"memorial", i == 1}});
  setRpc("on_this_day", days);
  Json tagRows = Json::array();
  for (int n = 1; n <= 6; ++n) tagRows.push_back(eventRow({n}));
  setRpc("events_by_tag", tagRows);

  const struct {
    const char* lang;
    Qt::LayoutDirection dir;
  } langs[] = {{"ko", Qt::LeftToRight}, {"en", Qt::LeftToRight}, {"ar", Qt::RightToLeft}};
  for (const auto& lang : langs) {
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(lang.lang)));
    QApplication::setLayoutDirection(lang.dir);
    for (const core::AppTheme look : {core::AppTheme::light, core::AppTheme::dark}) {
      core::Ql::setCurrent(core::Ql::build(look));
      for (const int width : {420, 1100}) {
        // The list holds functions that make screens, not screens, so each is built under the
        // language and theme set above.
        const QList<std::pair<QString, std::function<QWidget*()>>> screens{
            {"home", [&] { return new home::HomeScreen(nullptr, container.get()); }},
            {"feed", [&] { return new feed::FeedScreen(nullptr, container.get()); }},
            {"ranking", [&] { return new ranking::RankingScreen(nullptr, container.get()); }},
            {"list", [&] { return new lists::EventListScreen("live", nullptr, container.get()); }},
            {"tag", [&] {
               return new lists::CollectionScreen("tag", "tag one", nullptr, container.get());
             }}};
        for (const auto& [name, make] : screens) {
          std::unique_ptr<QWidget> w(make());
          // The direction is set on the screen as well as on the application, before the first
          // show lays it out.
          w->setLayoutDirection(lang.dir);
          w->resize(width, 1400);
          w->show();
          // The three texts go in with one arg call, which leaves %4 for the width:
          // "home-ko-light-420".
          const QString shot = QStringLiteral("%1-%2-%3-%4")
                                   .arg(name, QString::fromLatin1(lang.lang),
                                        look == core::AppTheme::dark ? "dark" : "light")
                                   .arg(width);
          // A spinner that stays fails this mix only; being an EXPECT, it lets the remaining
          // screens run.
          EXPECT_TRUE(spinUntil([&] { return w->findChild<QWidget*>("spinner-row") == nullptr; }))
              << shot.toStdString();
          EXPECT_TRUE(testsupport::grabShowsSomething(w.get(), shot));
        }
      }
    }
  }
  // The direction belongs to the whole application, and the last language leaves it right to left
  // for whatever test runs next.
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
