/*
 * Builds the event page from fixed values in three steps: event() makes the data, containerFor()
 * wraps it in a container that overrides the clock and the event provider, and showPage() opens
 * the page on that container and runs the event loop until the content is up. The container must
 * outlive the page, which gets only its address, and the caller deletes the returned page.
 */
#pragma once
// A made-up event for the benchmark and the grabs, and a page that shows it without a
// backend (the event provider answers from memory).
#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "../app_bench_main.h"
#include "app/data/inputs.h"
#include "app/data/providers.h"
#include "app/features/event/event_screen.h"

namespace sampleevent {

inline data::Source src(const char* url, const char* publisher = "", const char* type = "news") {
  data::Source s;
  s.url = url;
  s.publisher = publisher;
  s.type = type;
  return s;
}

// The result depends on the arguments alone, so runs are comparable. With zero records the
// timeline stays empty.
inline data::EventItem event(int records, bool memorial = false, bool korean = false) {
  data::EventItem e;
  e.id = "00000000-0000-4000-8000-000000000042";
  e.title = korean ? QStringLiteral("강변 다리, 보수 공사로 전면 통제")
                   : QStringLiteral("River bridge closed for repairs");
  e.summary = korean ? QStringLiteral(
                           "시가 강변 다리를 보수 공사를 위해 통제했다. 차량은 "
                           "임시 나룻배와 우회로를 이용하고 있다.")
                     : QStringLiteral(
                           "The city closed the river bridge for repairs. Traffic "
                           "goes round by a temporary ferry and a long detour.");
  e.current_status = korean ? QStringLiteral("보수 공사가 절반쯤 진행됐다.")
                            : QStringLiteral("Half of the deck has been replaced.");
  e.category = "society";
  e.status = memorial ? "concluded" : "ongoing";
  e.memorial = memorial;
  e.started_on = QDate(2025, 11, 2);
  e.tags = {"bridges", "rivers", "public works", "traffic"};
  e.people = {"Jin Kim", "Kim", "김지은", "Ada Byron", "Lee Min", "Park Ho", "Oh Su"};
  e.aliases = {"Bridge works", "Deck repair"};
  const char* confidences[] = {"confirmed", "reported", "unverified"};
  const char* kinds[] = {"start", "development", "development", "verdict"};
  for (int i = 0; i < records; ++i) {
    data::TimelineEntry r;
    r.id = QStringLiteral("r%1").arg(i);
    // Integer division spreads the records over fewer than 120 days from 2 November 2025: nine
    // records fall on days 0, 13, 26 up to 106, while 200 records share days (0, 0, 1, 1, 2). The
    // last possible date is 1 March 2026.
    r.occurred_on = QDate(2025, 11, 2).addDays(i * 120 / std::max(records, 1));
    r.created_at = data::instantOf(r.occurred_on);
    r.title = korean ? QStringLiteral("다리 상판 공사 %1단계").arg(i + 1)
                     : QStringLiteral("Deck works, stage %1").arg(i + 1);
    r.description = korean ? QStringLiteral("작업자들이 밤새 상판을 교체했다.")
                           : QStringLiteral("Crews replaced a section of the deck overnight.");
    // The cycles of three and four drift apart, so a kind meets a different confidence each time
    // round; the pairing repeats after 12 records.
    r.confidence = confidences[i % 3];
    r.kind = kinds[i % 4];
    // Records 6, 13, 20 and so on are dated to the month only.
    r.date_precision = i % 7 == 6 ? "month" : "day";
    r.sources = {src("https://www.example.org/news/1"), src("https://news.example/2", "Daily"),
                 src("https://web.archive.org/web/2025/https://example.org/3", "", "archive")};
    e.timeline_entries << r;
  }
  return e;
}

// A container whose event provider answers `item` for every id; the clock is the running
// benchmark world's.
inline std::unique_ptr<state::Container> containerFor(const data::EventItem& item) {
  // The lambda keeps its own copy of the item, since the argument may be a temporary that is gone
  // before the page asks for it.
  return std::make_unique<state::Container>(std::vector<state::Override>{
      data::clockProvider.overrideWithValue(runningWorld->clock),
      data::eventProvider.overrideWith([item](state::Ref&, const QString&)
                                           -> QCoro::Task<data::EventItem> { co_return item; })});
}

inline eventpage::EventScreen* showPage(state::Container& c, QSize size) {
  auto* page =
      new eventpage::EventScreen("00000000-0000-4000-8000-000000000042", std::nullopt, nullptr, &c);
  page->resize(size);
  page->show();
  QElapsedTimer t;
  t.start();
  // The provider answers through a coroutine, so the page reaches its scroll area only while
  // events are processed. After five seconds the wait ends and the page is returned in whatever
  // state it has.
  while (page->statePage() != reinterpret_cast<QWidget*>(page->scrollArea()) && t.elapsed() < 5000)
    QCoreApplication::processEvents();
  // One more round for events posted by the switch to the content.
  QCoreApplication::processEvents();
  return page;
}

}  // namespace sampleevent
