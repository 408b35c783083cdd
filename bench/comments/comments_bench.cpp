// The event comments panel with 200 comments: building and laying it out (per row), and the
// time from a like to the repaint, with how many rows that repaint touched (the liked row
// alone is the aim). The comments tab: appending the 10th page (200 cards of 4 comments),
// with how many of the 180 cards already shown were resized, moved or laid out again (none
// is the aim). Figures are printed; no goal is checked here.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>

#include "../app_bench_main.h"

#include "app/data/auth/auth.h"
#include "app/features/comments/comments_screen.h"
#include "app/features/comments/event_comments.h"
#include "fake_auth.h"
#include "repo_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

testsupport::AppHarness* world = nullptr;

Json sampleComments(int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) {
    Json c{{"id", "c" + std::to_string(i)},
           {"body", "그날 뉴스를 보던 기억이 아직도 생생합니다. 기록으로 정리해 주셔서 고맙습니다. #" +
                        std::to_string(i)},
           {"who", "익명" + std::to_string(i % 9 + 1)},
           {"likes", i % 5},
           {"created_at", "2026-03-01T00:00:00Z"}};
    if (i % 4 == 3) c["reply_to"] = "c" + std::to_string(i - 1 - (i - 1) % 4);
    list.push_back(c);
  }
  return {{"count", n}, {"comments", list}};
}

void drain() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<comments::EventCommentsPanel> openPanel() {
  world->container->invalidate(data::eventCommentsProvider("e1"));
  auto panel = std::make_unique<comments::EventCommentsPanel>("e1", std::nullopt);
  panel->resize(720, 900);
  panel->show();
  // The invalidated list loads again: wait for the fresh rows, not the kept ones.
  while (panel->rows().size() < 150 ||
         world->container->read(data::eventCommentsProvider("e1")).isLoading())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  drain();
  return panel;
}

void BM_PanelBuildAndLayout200(benchmark::State& state) {
  // The answer is fetched once outside the timing; each round builds the rows from it.
  auto panel = openPanel();
  int rows = 0;
  for (auto _ : state) {
    panel.reset();
    drain();
    state.PauseTiming();
    auto fresh = std::make_unique<comments::EventCommentsPanel>("e1", std::nullopt);
    state.ResumeTiming();
    fresh->resize(720, 900);
    fresh->show();
    while (fresh->rows().size() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    fresh->layout()->activate();
    benchmark::DoNotOptimize(fresh->sizeHint());
    rows = int(fresh->rows().size());
    panel = std::move(fresh);
  }
  state.counters["rows"] = rows;
  state.counters["per_row_us"] = benchmark::Counter(
      double(state.iterations()) * rows, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Counts paint events of the comment rows.
class PaintCounter : public QObject {
 public:
  int rows = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && dynamic_cast<comments::CommentRow*>(o)) ++rows;
    return false;
  }
};

void BM_LikeToRepaint(benchmark::State& state) {
  auto panel = openPanel();
  drain();
  PaintCounter counter;
  for (comments::CommentRow* r : panel->rows()) r->installEventFilter(&counter);
  comments::CommentRow* row = panel->rows().at(40);
  int painted = 0;
  for (auto _ : state) {
    counter.rows = 0;
    row->likeButton()->activate();  // toggles at once, then waits for the backend
    // The update requests are painted here: only what the like marked dirty.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    painted = counter.rows;
    state.PauseTiming();
    // Let the backend's answer land before the next round.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    state.ResumeTiming();
  }
  state.counters["rows_repainted"] = painted;
}

// Counts what happens again to the cards already shown: resizes, moves, layout requests.
class RelayoutCounter : public QObject {
 public:
  int events = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::Resize || t == QEvent::Move || t == QEvent::LayoutRequest) ++events;
    return false;
  }
};

Json feedPage(int page) {
  Json groups = Json::array();
  for (int g = 0; g < comments::kFeedPage; ++g) {
    const std::string key = "e" + std::to_string(page * comments::kFeedPage + g);
    Json list = Json::array();
    for (int i = 0; i < 4; ++i)
      list.push_back({{"id", key + "-" + std::to_string(i)},
                      {"event_id", key},
                      {"body", "그날 뉴스를 보던 기억이 아직도 생생합니다. 기록으로 정리해 주셔서 고맙습니다."},
                      {"who", "익명" + std::to_string(i + 1)},
                      {"likes", i},
                      {"created_at", "2026-03-01T00:00:00Z"}});
    groups.push_back({{"key", key},
                      {"lead_id", key},
                      {"lead_title", "사건 " + key + " 의 제목은 두 줄까지 보입니다"},
                      {"total", 9},
                      {"events", Json::array({{{"id", key}, {"title", "사건 " + key}, {"count", 9}}})},
                      {"comments", list}});
  }
  return groups;
}

// Delivers what is posted (the new cards' deferred show, layout requests, and what these
// post in turn) until nothing is left.
void flushPosted() {
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
  }
}

void BM_FeedAppendTenthPage(benchmark::State& state) {
  int relaid = 0, cards = 0, idle = 0;
  bool placed = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = std::make_unique<comments::CommentsScreen>();
    screen->resize(720, 900);
    screen->show();
    while (screen->groupCount() < 9 * comments::kFeedPage || screen->loading()) {
      if (!screen->loading()) screen->load(false);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Settled: every card laid out at its final size before counting starts.
    testsupport::settleFor(300);
    drain();
    RelayoutCounter counter;
    for (comments::GroupCard* card : screen->cards()) {
      card->installEventFilter(&counter);
      for (QWidget* w : card->findChildren<QWidget*>()) w->installEventFilter(&counter);
    }
    // What happens anyway over the same steps with no page coming.
    flushPosted();
    testsupport::settleFor(200);
    idle = counter.events;
    counter.events = 0;
    state.ResumeTiming();
    // Timed: the request, building the cards, and showing them laid out.
    screen->load(false);
    while (screen->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    flushPosted();
    state.PauseTiming();
    // Counted on until everything has settled, not only up to the timed end.
    testsupport::settleFor(200);
    relaid = counter.events;
    cards = screen->groupCount();
    // The new cards are shown, below the old ones, at their own heights.
    const QList<comments::GroupCard*>& all = screen->cards();
    for (int i = 1; i < all.size(); ++i)
      placed = placed && all[i]->isVisible() && all[i]->y() >= all[i - 1]->geometry().bottom() &&
               all[i]->height() == all[i]->heightForWidth(all[i]->width());
    screen.reset();
    drain();
    state.ResumeTiming();
  }
  state.counters["cards"] = cards;
  state.counters["new_cards_placed"] = placed;
  // Resizes, moves and layout requests among the 180 cards shown before (and inside them),
  // while the page appends and settles, and over the same steps with no page coming.
  state.counters["shown_cards_relaid"] = relaid;
  state.counters["shown_cards_relaid_idle"] = idle;
}

BENCHMARK(BM_PanelBuildAndLayout200)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LikeToRepaint)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_FeedAppendTenthPage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto harness = benchWorld(QDate(2026, 3, 4));
  world = harness.get();
  fakebackend::FakeAuth auth(*world->fake);
  auth.addUser("bench@example.org", "password-1");
  testdata::run(world->container->notifier(data::authProvider).signInWithEmail("bench@example.org", "password-1"));
  const Json answer = sampleComments(200);
  world->fake->onRpc("event_comments_get", [answer](const Json&, const fakebackend::Request&) { return answer; });
  world->fake->onRpc("event_comment_like", [](const Json&, const fakebackend::Request&) {
    return Json{{"liked", true}, {"likes", 1}};
  });
  std::vector<Json> feed;
  for (int page = 0; page < 10; ++page) feed.push_back(feedPage(page));
  world->fake->onRpc("comments_feed", [feed](const Json& p, const fakebackend::Request&) {
    const int page = p["p_offset"].get<int>() / comments::kFeedPage;
    return page < int(feed.size()) ? feed[size_t(page)] : Json::array();
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world->stopHarness();
  return 0;
}
