// The event comments panel with 200 comments: building and laying it out (per row), and the
// time from a like to the repaint, with how many rows that repaint touched (the liked row
// alone is the aim). The comments tab: appending the 2nd, 10th and 50th page (20 cards of 4
// comments each), each one's ratio to the 2nd printed at the end (1 is the aim), and how
// many of the cards already shown were resized, moved or laid out again (none is the aim).
// A feed of about 10 MB and an event's 400 comments: the longest UI stall against the usual
// page's. Figures are printed; no goal is checked here.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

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
    Json c{
        {"id", "c" + std::to_string(i)},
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
  auto panel = std::make_unique<comments::EventCommentsPanel>("e1", std::nullopt, nullptr,
                                                              world->container.get());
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
    auto fresh = std::make_unique<comments::EventCommentsPanel>("e1", std::nullopt, nullptr,
                                                                world->container.get());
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
      list.push_back(
          {{"id", key + "-" + std::to_string(i)},
           {"event_id", key},
           {"body",
            "그날 뉴스를 보던 기억이 아직도 생생합니다. 기록으로 정리해 주셔서 고맙습니다."},
           {"who", "익명" + std::to_string(i + 1)},
           {"likes", i},
           {"created_at", "2026-03-01T00:00:00Z"}});
    groups.push_back(
        {{"key", key},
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

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double heapMb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

struct AppendFigures {
  double cpuMs = 0;  // median over the rounds
  double heapPerPageMb = 0;
};
std::map<int, AppendFigures> appended;  // by page number, for the ratios printed at the end

// Appending page N (state.range(0)) of 20 cards of 4 comments to a tab holding N - 1 pages:
// the time runs from the request to the new cards shown and laid out. The first cards are
// watched too: how many of the 180 cards shown before (page 10 and later) were resized,
// moved or laid out again (none is the aim), and the same with no page coming.
void BM_FeedAppendPage(benchmark::State& state) {
  const int pageNo = int(state.range(0));
  const int before = (pageNo - 1) * comments::kFeedPage;
  int relaid = 0, cards = 0, idle = 0;
  bool placed = true;
  std::vector<double> cpu;
  double heapPerPage = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double heapStart = heapMb();
    auto screen = std::make_unique<comments::CommentsScreen>(nullptr, world->container.get());
    screen->resize(720, 900);
    screen->show();
    while (screen->groupCount() < before || screen->loading()) {
      if (!screen->loading()) screen->load(false);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Settled: every card laid out at its final size before counting starts.
    testsupport::settleFor(300);
    drain();
    RelayoutCounter counter;
    const QList<comments::GroupCard*> shown = screen->cards();
    for (qsizetype i = 0; i < std::min<qsizetype>(shown.size(), 180); ++i) {
      shown[i]->installEventFilter(&counter);
      for (QWidget* w : shown[i]->findChildren<QWidget*>()) w->installEventFilter(&counter);
    }
    // What happens anyway over the same steps with no page coming.
    flushPosted();
    testsupport::settleFor(200);
    idle = counter.events;
    counter.events = 0;
    const double start = cpuMs();
    state.ResumeTiming();
    // Timed: the request, building the cards, and showing them laid out.
    screen->load(false);
    while (screen->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    flushPosted();
    state.PauseTiming();
    cpu.push_back(cpuMs() - start);
    // Counted on until everything has settled, not only up to the timed end.
    testsupport::settleFor(200);
    relaid = counter.events;
    cards = screen->groupCount();
    heapPerPage = (heapMb() - heapStart) / pageNo;
    // The new cards are shown, below the old ones, at their own heights.
    const QList<comments::GroupCard*>& all = screen->cards();
    for (int i = 1; i < all.size(); ++i)
      placed = placed && all[i]->isVisible() && all[i]->y() >= all[i - 1]->geometry().bottom() &&
               all[i]->height() == all[i]->heightForWidth(all[i]->width());
    screen.reset();
    drain();
    state.ResumeTiming();
  }
  std::sort(cpu.begin(), cpu.end());
  appended[pageNo] = {cpu[cpu.size() / 2], heapPerPage};
  state.counters["cpu_ms"] = cpu[cpu.size() / 2];
  state.counters["cards"] = cards;
  state.counters["new_cards_placed"] = placed;
  state.counters["heap_mb_per_page"] = heapPerPage;
  state.counters["shown_cards_relaid"] = relaid;
  state.counters["shown_cards_relaid_idle"] = idle;
}

// The longest stretch the UI thread gave the event loop no turn (a zero timer's longest gap)
// from building `open`'s widget until `shown` holds, or -1 when it never did. The in-process
// backend shares the UI thread, so its writing of the answer is inside the figure.
template <class W>
qint64 longestStall(const std::function<std::unique_ptr<W>()>& open,
                    const std::function<bool(W&)>& shown) {
  qint64 longest = 0;
  QElapsedTimer gap, limit;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
  gap.start();
  limit.start();
  tick.start();
  std::unique_ptr<W> w = open();
  while (!shown(*w) && limit.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  const bool ok = shown(*w);
  QImage frame = w->grab().toImage();
  longest = std::max(longest, gap.elapsed());
  tick.stop();
  benchmark::DoNotOptimize(frame.bits());
  w.reset();
  drain();
  return ok ? longest : -1;
}

// A comments feed of about 10 MB (1,000 groups of 30 comments and 100 events, one of 400
// comments) and an event's 400 comments, each against an in-run baseline opened in the same
// round (the usual page of 20 groups of 4; 200 comments): the longest UI stall of each until
// the first page is shown, and their ratio (1 is the aim: a long answer costs what a page
// costs).
void BM_LongAnswerStall(benchmark::State& state) {
  const auto commentList = [](int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
      list.push_back(
          {{"id", "x" + std::to_string(i)},
           {"body",
            "그날 뉴스를 보던 기억이 아직도 생생합니다. 기록으로 정리해 주셔서 고맙습니다. "
            "오래 남을 기록입니다. #" +
                std::to_string(i)},
           {"who", "익명"},
           {"likes", i},
           {"created_at", "2026-03-01T00:00:00Z"}});
    return list;
  };
  Json events = Json::array();
  for (int i = 0; i < 100; ++i)
    events.push_back(
        {{"id", "e" + std::to_string(i)}, {"title", "사건 " + std::to_string(i)}, {"count", 30}});
  Json groups = Json::array();
  for (int g = 0; g < 1000; ++g)
    groups.push_back({{"key", "g" + std::to_string(g)},
                      {"lead_id", "e" + std::to_string(g % 100)},
                      {"lead_title", "사건의 제목은 두 줄까지 보입니다"},
                      {"total", g == 0 ? 400 : 30},
                      {"events", events},
                      {"comments", commentList(g == 0 ? 400 : 30)}});
  fakebackend::ScriptedAnswer longFeed, longEvent;
  longFeed.rawBody = QByteArray::fromStdString(groups.dump());
  longEvent.rawBody =
      QByteArray::fromStdString(Json{{"count", 400}, {"comments", commentList(400)}}.dump());

  const std::function<std::unique_ptr<comments::CommentsScreen>()> openFeed = [] {
    auto screen = std::make_unique<comments::CommentsScreen>(nullptr, world->container.get());
    screen->resize(720, 900);
    screen->show();
    return screen;
  };
  const std::function<bool(comments::CommentsScreen&)> feedShown = [](comments::CommentsScreen& s) {
    return s.groupCount() > 0 && !s.loading();
  };
  const std::function<std::unique_ptr<comments::EventCommentsPanel>()> openPanel = [] {
    world->container->invalidate(data::eventCommentsProvider("e1"));
    auto panel = std::make_unique<comments::EventCommentsPanel>("e1", std::nullopt, nullptr,
                                                                world->container.get());
    panel->resize(720, 900);
    panel->show();
    return panel;
  };
  const std::function<bool(comments::EventCommentsPanel&)> panelShown =
      [](comments::EventCommentsPanel& p) {
        return p.rows().size() >= 150 &&
               !world->container->read(data::eventCommentsProvider("e1")).isLoading();
      };

  std::vector<double> feedStall, feedBase, panelStall, panelBase;
  for (auto _ : state) {
    state.PauseTiming();
    feedBase.push_back(double(longestStall(openFeed, feedShown)));
    panelBase.push_back(double(longestStall(openPanel, panelShown)));
    world->fake->script("POST", "/rest/v1/rpc/comments_feed", longFeed);
    world->fake->script("POST", "/rest/v1/rpc/event_comments_get", longEvent);
    state.ResumeTiming();
    feedStall.push_back(double(longestStall(openFeed, feedShown)));
    panelStall.push_back(double(longestStall(openPanel, panelShown)));
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double fs = median(feedStall), fb = median(feedBase);
  const double ps = median(panelStall), pb = median(panelBase);
  if (fs < 0 || fb < 0 || ps < 0 || pb < 0) state.SkipWithError("a list did not show");
  state.counters["feed_block_ms"] = fs;
  state.counters["feed_block_ratio"] = fb > 0 ? fs / fb : 0;
  state.counters["event_block_ms"] = ps;
  state.counters["event_block_ratio"] = pb > 0 ? ps / pb : 0;
  std::printf(
      "comments feed of %.1f MB: longest UI stall %.0f ms, %.2f x the usual page's %.0f ms\n"
      "event's 400 comments: longest UI stall %.0f ms, %.2f x 200 comments' %.0f ms\n",
      double(longFeed.rawBody.size()) / 1e6, fs, fb > 0 ? fs / fb : 0.0, fb, ps,
      pb > 0 ? ps / pb : 0.0, pb);
}

BENCHMARK(BM_PanelBuildAndLayout200)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LikeToRepaint)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_FeedAppendPage)
    ->Arg(2)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LongAnswerStall)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto harness = benchWorld(QDate(2026, 3, 4));
  world = harness.get();
  fakebackend::FakeAuth auth(*world->fake);
  auth.addUser("bench@example.org", "password-1");
  testdata::run(world->container->notifier(data::authProvider)
                    .signInWithEmail("bench@example.org", "password-1"));
  const Json answer = sampleComments(200);
  world->fake->onRpc("event_comments_get",
                     [answer](const Json&, const fakebackend::Request&) { return answer; });
  world->fake->onRpc("event_comment_like", [](const Json&, const fakebackend::Request&) {
    return Json{{"liked", true}, {"likes", 1}};
  });
  std::vector<Json> feed;
  for (int page = 0; page < 50; ++page) feed.push_back(feedPage(page));
  world->fake->onRpc("comments_feed", [feed](const Json& p, const fakebackend::Request&) {
    const int page = p["p_offset"].get<int>() / comments::kFeedPage;
    return page < int(feed.size()) ? feed[size_t(page)] : Json::array();
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (const auto base = appended.find(2); base != appended.end()) {
    std::printf("\ncomments tab, appending a page (CPU time of the UI thread, against page 2):\n");
    for (const auto& [page, f] : appended)
      std::printf("  page %2d  %7.1f ms  ratio %5.2f  heap %.2f MB a page\n", page, f.cpuMs,
                  f.cpuMs / base->second.cpuMs, f.heapPerPageMb);
  }
  world->stopHarness();
  return 0;
}
