// The map board at its largest view: the full view with hidden nodes of a 30-day graph built
// from a generated answer of 4,000 links, on a board 1,196 wide (a 1280-wide window).
// Figures: card measurement per card (the resize path), and one fade frame (the link layer
// and the cards of a 1,196 x 800 area in the middle, fade 0.5 between two selections) at
// device pixel ratios 1 and 2; also the whole board at ratio 1, the first frame of a fade
// (its bands drawn), a settled frame of the link layer, and the link caches built for a new
// view. Goal (not checked here): a fade frame within 16 ms at both ratios. CPU times count
// every thread (the bands and frames are drawn on the global pool's workers). These boards
// draw their links in place, as a board of at most 300 links and the shared picture do (the
// path these figures have timed from the start); MapAtScale times the background tiles.
// `Baseline` is a fixed piece of raster work that no change to the app touches, timed in the
// same run: on a busy machine the frames' ratios to it compare better than their times.
// Run: build/bin/map_board_bench
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <ctime>
#include <functional>

#include "app/core/theme.h"
#include "app/data/causal_maps.h"
#include "app/data/map_graph.h"
#include "app/data/tracking/track_repo.h"
#include "app/features/causal_map/map_board.h"
#include "app/features/causal_map/map_detail.h"
#include "app/features/map_section/map_section.h"
#include "app_harness.h"
#include "causal_answers.h"
#include "fake_clock.h"
#include "platform/json/json.h"

namespace {

const QDate kToday(2024, 3, 7);
const data::Instant kNow = data::instantOf(kToday) + std::chrono::hours(3);
constexpr double kBoardWidth = 1196;

// The world main() starts: MapAtScale makes the map section in a container over it.
testsupport::AppHarness* gWorld = nullptr;

services::FakeClock& benchClock() {
  static services::FakeClock clock;
  return clock;
}

const data::MapViewPtr& largestView() {
  static const data::MapViewPtr view = [] {
    const auto graph = data::buildGraph(
        fakebackend::generateCausalMap({.links = 4000, .days = 30, .seed = 11, .today = kToday}),
        true, 30, kNow);
    return data::viewOf(*graph, data::CzFilter::all, true);
  }();
  return view;
}

// Two nodes with the most links: the selections the fade runs between.
std::pair<QString, QString> busiest(const data::MapView& v) {
  QHash<QString, int> degree;
  for (const auto& e : v.edges()) {
    ++degree[e.from];
    ++degree[e.to];
  }
  QString a, b;
  for (auto it = degree.cbegin(); it != degree.cend(); ++it) {
    if (a.isEmpty() || it.value() > degree[a]) {
      b = a;
      a = it.key();
    } else if (b.isEmpty() || it.value() > degree[b]) {
      b = it.key();
    }
  }
  return {a, b};
}

// A board of the largest view halfway through the fade between its two busiest selections.
std::unique_ptr<causalmap::CzMapBoard> boardMidFade() {
  const auto& view = largestView();
  const auto [first, second] = busiest(*view);
  causalmap::BoardArgs args{.view = view,
                            .selected = first,
                            .width = kBoardWidth,
                            .linksInBackground = false,
                            .clock = &benchClock()};
  auto board = std::make_unique<causalmap::CzMapBoard>(args);
  benchClock().advance(500);
  args.selected = second;
  board->setArgs(args);
  benchClock().advance(75);
  return board;
}

QRect middleArea(const QWidget& board) {
  return QRect(0, std::max(0, (board.height() - 800) / 2), int(kBoardWidth),
               std::min(800, board.height()));
}

void MeasureCards(benchmark::State& state) {
  const auto& view = largestView();
  // Measured at once, as a board of at most 600 cards and the shared picture are.
  causalmap::BoardArgs args{
      .view = view, .width = kBoardWidth, .linksInBackground = false, .clock = &benchClock()};
  causalmap::CzMapBoard board(args);
  double width = kBoardWidth;
  for (auto _ : state) {
    width = width == kBoardWidth ? kBoardWidth - 1 : kBoardWidth;  // a resize measures again
    args.width = width;
    board.setArgs(args);
  }
  state.counters["cards"] = double(view->nodes().size());
  state.counters["edges"] = double(view->edges().size());
  state.counters["per_card"] = benchmark::Counter(
      double(view->nodes().size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FadeFrame(benchmark::State& state) {
  const double ratio = double(state.range(0));
  const bool whole = state.range(1) != 0;
  const auto& view = largestView();
  const auto owned = boardMidFade();
  causalmap::CzMapBoard& board = *owned;
  const QRect area = whole ? board.rect() : middleArea(board);
  board.ensureCards(area);  // off screen, a board of many cards has made only its top's
  QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // A fade frame follows a settled view, and the fade's first frame: the per-view caches
  // and the fade's bands of still links are built already (FadeStart times those).
  board.painter().plan(board.fade());
  image.fill(Qt::white);
  board.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
  for (auto _ : state) {
    image.fill(Qt::white);
    board.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["fade"] = board.fade();
  state.counters["board_height"] = board.height();
  state.counters["edges"] = double(view->edges().size());
  benchClock().advance(500);
}

// The link layer alone over the same area: how much of a frame the links take.
void LinkLayerFrame(benchmark::State& state) {
  const double ratio = double(state.range(0));
  const auto owned = boardMidFade();
  const causalmap::CzMapBoard& board = *owned;
  const QRect area = middleArea(board);
  QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  board.painter().plan(board.fade());
  const auto frame = [&] {
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(0, -area.top());
    board.painter().paint(p, QRectF(area), board.fade());
  };
  frame();
  for (auto _ : state) frame();
  int labels = 0, moving = 0;
  for (const auto& d : board.painter().plan(board.fade())) {
    labels += d.label ? 1 : 0;
    moving += board.painter().fades(size_t(d.edge)) ? 1 : 0;
  }
  state.counters["labels"] = labels;
  state.counters["moving"] = moving;
  state.counters["bands"] = board.painter().keptBands();
  benchClock().advance(500);
}

// The link layer settled at the second selection, over the same area: every link drawn
// edge by edge (no goal; the last frame of a fade and every scroll pay it).
void SettledLinkFrame(benchmark::State& state) {
  const double ratio = double(state.range(0));
  const auto owned = boardMidFade();
  benchClock().advance(500);
  const causalmap::CzMapBoard& board = *owned;
  const QRect area = middleArea(board);
  QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  board.painter().plan(board.fade());
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(0, -area.top());
    board.painter().paint(p, QRectF(area), board.fade());
  }
  state.counters["fade"] = board.fade();
}

// The first frame of a fade: the bands of still links under the area are drawn, then the
// frame.
void FadeStart(benchmark::State& state) {
  const double ratio = double(state.range(0));
  const auto owned = boardMidFade();
  const causalmap::CzMapBoard& board = *owned;
  const QRect area = middleArea(board);
  QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  board.painter().plan(board.fade());
  for (auto _ : state) {
    causalmap::EdgePainter fresh(board.painter().inputs());
    fresh.plan(board.fade());  // the per-view caches, as a settled view has them
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(0, -area.top());
    const auto start = std::chrono::steady_clock::now();
    fresh.paint(p, QRectF(area), board.fade());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  benchClock().advance(500);
}

// The baseline: 200 translucent antialiased curves, each with a gradient, over an image of
// the frame's size, drawn here (the same kind of raster work as a frame, with none of the
// app's code).
void Baseline(benchmark::State& state) {
  QImage image(QSize(int(kBoardWidth), 800), QImage::Format_ARGB32_Premultiplied);
  std::vector<QPainterPath> curves;
  for (int i = 0; i < 200; ++i) {
    const qreal x0 = (i * 37) % int(kBoardWidth), x1 = (i * 91 + 300) % int(kBoardWidth);
    const qreal y0 = (i * 53) % 800, y1 = (i * 29 + 400) % 800;
    QPainterPath path(QPointF(x0, y0));
    path.cubicTo((x0 + x1) / 2, y0, (x0 + x1) / 2, y1, x1, y1);
    curves.push_back(path);
  }
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QPainterPath& c : curves) {
      QLinearGradient g(c.pointAtPercent(0), c.pointAtPercent(1));
      g.setColorAt(0, QColor(40, 90, 200, 90));
      g.setColorAt(1, QColor(200, 60, 40, 160));
      p.strokePath(c, QPen(QBrush(g), 2.5));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The first frame of a new view: shapes, flattened curves, dashes and label sizes of every
// link, then the frame's plan.
void LinkCacheBuild(benchmark::State& state) {
  const auto owned = boardMidFade();
  const causalmap::CzMapBoard& board = *owned;
  for (auto _ : state) {
    causalmap::EdgePainter fresh(board.painter().inputs());
    benchmark::DoNotOptimize(fresh.plan(board.fade()).size());
  }
  benchClock().advance(500);
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double rssMiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Tells a meter when the UI thread starts on an event of the loop's own: not one sent from
// inside another's handling (making a widget sends several), since a ping waits for the
// handling under way to end. The benchmark's own calls count as one event each (Hold).
class BenchApp : public QApplication {
 public:
  using QApplication::QApplication;
  std::function<void()> onEvent;
  bool notify(QObject* receiver, QEvent* e) override {
    if (depth_ == 0 && onEvent) onEvent();
    ++depth_;
    const bool handled = QApplication::notify(receiver, e);
    --depth_;
    return handled;
  }
  struct Hold {
    Hold() { ++app().depth_; }
    ~Hold() { --app().depth_; }
  };
  static BenchApp& app() { return *static_cast<BenchApp*>(QCoreApplication::instance()); }

 private:
  int depth_ = 0;
};

// The longest time the UI thread goes without starting to handle an event while it has
// work (no wait for events in between): how long a key press or a ping could wait, the
// window's longest freeze. Also the most CPU time the thread spent in one such stretch:
// on a loaded machine the wall time is mostly waiting for a core, the CPU time is this
// code's own. The caller's own work counts from start().
class BusyMeter : public QObject {
 public:
  struct Worst {
    double wall = 0, cpu = 0;
  };
  BusyMeter() {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    connect(d, &QAbstractEventDispatcher::awake, this, [this] {
      if (!busy_) {
        busy_ = true;
        last_ = Clock::now();
        lastCpu_ = threadCpuMs();
      }
    });
    connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { mark(false); });
    // Qt's glib dispatcher says it is about to block at the start of every wait, and says
    // nothing when the wait ends with posted events: an event of the loop's own starts a
    // stretch as well as ending the one before.
    BenchApp::app().onEvent = [this] {
      if (busy_) {
        mark(true);
      } else {
        busy_ = true;
        last_ = Clock::now();
        lastCpu_ = threadCpuMs();
      }
    };
  }
  ~BusyMeter() override { BenchApp::app().onEvent = nullptr; }
  void start() {
    worst_ = {};
    busy_ = true;
    last_ = Clock::now();
    lastCpu_ = threadCpuMs();
  }
  Worst stop() {
    mark(false);
    return worst_;
  }

 private:
  void mark(bool stillBusy) {
    if (!busy_) return;
    const double cpu = threadCpuMs();
    worst_.wall = std::max(worst_.wall, msSince(last_));
    worst_.cpu = std::max(worst_.cpu, cpu - lastCpu_);
    last_ = Clock::now();
    lastCpu_ = cpu;
    busy_ = stillBusy;
  }
  bool busy_ = false;
  Clock::time_point last_;
  double lastCpu_ = 0;
  Worst worst_;
};

// Paints the link layer over `area` as the app does, then lets the links' plan and the
// background tiles arrive until the area is whole. Returns the UI thread's longest stretch
// and the time to whole.
struct Frame {
  double uiMs = 0, uiCpuMs = 0, wholeMs = 0;
};
Frame settleFrame(causalmap::CzMapBoard& board, const QRect& area, QImage& image,
                  BusyMeter& meter) {
  Frame f;
  const auto start = Clock::now();
  meter.start();
  const auto paint = [&] {
    const BenchApp::Hold oneEvent;
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(0, -area.top());
    board.painter().paint(p, QRectF(area), board.fade());
  };
  paint();
  while (!board.painter().planned() || board.painter().pendingTiles() > 0) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    paint();
  }
  const BusyMeter::Worst worst = meter.stop();
  f.uiMs = worst.wall;
  f.uiCpuMs = worst.cpu;
  f.wholeMs = msSince(start);
  return f;
}

// Turns of the event loop until `done` (a timer keeps the loop waking meanwhile).
template <class Done>
void spinUntil(Done done) {
  QTimer wake;
  wake.start(20);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Calls back on every paint of the widgets it filters.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) onPaint_();
    return false;
  }

 private:
  std::function<void()> onPaint_;
};

// A card selected in the map section as the app has it (a 1280 x 900 page over the month's
// map of these answers, its board placed and drawn): from the press, the section's blocks
// made again around the new detail panel, the board's new look, until the panel's first
// paint (`wholeMs`), until its last link card is made (`fillMs`); `uiMs` / `uiCpuMs` the
// longest UI stretch from the press until 600 ms later or the last link card, whichever
// comes later (the panel's scroll into view and the board's new links included).
struct Selection {
  double uiMs = 0, uiCpuMs = 0, wholeMs = 0, fillMs = 0;
  int links = 0;  // the selected card's, one card each in the panel
};
Selection selectInSection(const json::Node& answer, BusyMeter& meter) {
  const data::CausalMapsPtr maps = data::CausalMaps::fromRaw(answer, answer, answer, answer, kNow);
  auto container = gWorld->makeContainer({data::causalMapsProvider.overrideWithValue(maps),
                                          data::trackingProvider.overrideWithValue({})});
  QScrollArea page;
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  auto* section = new mapsection::HomeLeadSlot(nullptr, container.get());
  col->addWidget(section);
  col->addStretch(1);
  page.setWidgetResizable(true);
  page.setWidget(content);
  page.resize(1280, 900);
  page.show();
  const auto drawn = [section] {
    const causalmap::CzMapBoard* b = section->board();
    return b && !b->measuring() && b->laid() && b->painter().planned() &&
           b->painter().pendingTiles() == 0;
  };
  spinUntil(drawn);
  benchClock().advance(1000);
  const QString busy = busiest(*section->shownView()).first;
  Selection out;
  out.links =
      int(section->shownView()->outOf(busy).size() + section->shownView()->into(busy).size());
  // The panel's first paint; the board's links may be out of view by then (the page scrolls
  // to the panel), so they are not waited for.
  bool panelPainted = false;
  PaintSpy spy([&] { panelPainted = true; });
  const auto start = Clock::now();
  meter.start();
  {
    const BenchApp::Hold oneEvent;  // a tap is one event
    section->press(busy);
  }
  spinUntil([&] {
    if (section->detail() && !section->detail()->property("spied").isValid()) {
      section->detail()->setProperty("spied", true);
      section->detail()->installEventFilter(&spy);
    }
    return panelPainted;
  });
  out.wholeMs = msSince(start);
  // A busy card's link cards come over later turns: the meter runs until all are made.
  spinUntil([&] { return section->detail() && section->detail()->complete(); });
  out.fillMs = msSince(start);
  spinUntil([&] { return msSince(start) >= 600; });
  const BusyMeter::Worst worst = meter.stop();
  out.uiMs = worst.wall;
  out.uiCpuMs = worst.cpu;
  page.hide();
  return out;
}

// The map at a size, as the app meets it: from the month's answer (its text) to a settled
// first frame of a 1,196 x 800 viewport at the top (parse, graph build and view, all on a
// worker in the app;
// the board measuring its cards over turns and laying them out on a worker; the first frame
// waiting for its links' plan and tiles), then the first frame of a fade (a selection) and
// a scroll of the settled board by a viewport. The baseline is the graph build alone, timed
// in the same run: "x_build" is how many graph builds the whole wait to a settled frame
// costs, "fade_x_build" and "scroll_x_build" the same for the fade's and the scroll's
// frames. "ui_max" is the longest stretch the UI thread works without starting on an
// event, from the board's creation to the settled scroll (the window's longest freeze);
// "ui_max_cpu" the most CPU time of the UI thread in one such stretch. Then the busiest card
// is selected in the map section over the same answer ("select_*", see selectInSection):
// "select_ui_ms" is the window's longest freeze for a tap, "select_x_build" the wait for the
// selection's frame in graph builds.
// One iteration per size; RSS is the process's after the first frame settled (run one size
// per process for clean figures: --benchmark_filter=MapAtScale/links:40000/).
void MapAtScale(benchmark::State& state) {
  const int links = int(state.range(0));
  const std::string answer =
      fakebackend::generateCausalMap({.links = links, .days = 30, .seed = 11, .today = kToday})
          .dump();
  const double rssBefore = rssMiB();
  BusyMeter meter;
  for (auto _ : state) {
    // From the answer's text, as the app reads it (parsed, then built from the parsed text).
    const auto t0 = Clock::now();
    const json::Document parsed = json::Document::parse(std::string_view(answer));
    const double parseMs = msSince(t0);
    auto t = Clock::now();
    const auto graph = data::buildGraph(parsed.root(), true, 30, kNow);
    const double buildMs = msSince(t);
    t = Clock::now();
    const auto view = data::viewOf(*graph, data::CzFilter::all, true);
    const double viewMs = msSince(t);
    t = Clock::now();
    meter.start();
    causalmap::BoardArgs args{.view = view, .width = kBoardWidth, .clock = &benchClock()};
    auto board = [&] {
      const BenchApp::Hold oneEvent;
      return std::make_unique<causalmap::CzMapBoard>(args);
    }();
    while (board->measuring()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const BusyMeter::Worst boardUi = meter.stop();
    const double boardMs = msSince(t);
    const QRect top(0, 0, int(kBoardWidth), std::min(800, board->height()));
    QImage image(top.size(), QImage::Format_ARGB32_Premultiplied);
    const Frame first = settleFrame(*board, top, image, meter);
    const double toSettled = msSince(t0);
    const double rss = rssMiB();
    // A fade: the busiest card selected.
    const auto [busy, other] = busiest(*view);
    args.selected = busy;
    t = Clock::now();
    meter.start();
    {
      const BenchApp::Hold oneEvent;
      board->setArgs(args);
    }
    const BusyMeter::Worst selectUi = meter.stop();
    benchClock().advance(16);
    Frame fade = settleFrame(*board, top, image, meter);
    fade.uiMs = std::max(fade.uiMs, selectUi.wall);
    fade.uiCpuMs = std::max(fade.uiCpuMs, selectUi.cpu);
    fade.wholeMs = msSince(t);
    benchClock().advance(1000);
    board->setArgs(args);
    // A scroll by a viewport, settled.
    const QRect next = top.translated(0, top.height()) & board->rect();
    const Frame scroll = settleFrame(*board, next.isEmpty() ? top : next, image, meter);
    // A drag of the scroll bar to the middle of the board, where the most long links cross,
    // passing a screen at every tenth of the way there.
    const auto jumpStart = Clock::now();
    const int middle = std::max(0, board->height() / 2 - top.height() / 2);
    for (int step = 1; step < 10; ++step) {
      const QRect passed = top.translated(0, middle * step / 10);
      const BenchApp::Hold oneEvent;
      QPainter p(&image);
      p.translate(0, -passed.top());
      board->painter().paint(p, QRectF(passed), board->fade());
    }
    Frame jump = settleFrame(*board, top.translated(0, middle) & board->rect(), image, meter);
    jump.wholeMs = msSince(jumpStart);
    const int cardWidgets = board->cardWidgets();
    board.reset();
    const Selection select = selectInSection(parsed.root(), meter);
    state.counters["parse_ms"] = parseMs;
    state.counters["build_ms"] = buildMs;
    state.counters["view_ms"] = viewMs;
    state.counters["board_ms"] = boardMs;
    state.counters["first_ui_ms"] = first.uiMs;
    state.counters["to_settled_ms"] = toSettled;
    state.counters["x_build"] = toSettled / std::max(buildMs, 0.001);
    state.counters["fade_first_ui_ms"] = fade.uiMs;
    state.counters["fade_whole_ms"] = fade.wholeMs;
    state.counters["scroll_ui_ms"] = scroll.uiMs;
    state.counters["scroll_whole_ms"] = scroll.wholeMs;
    // Each wait against the same run's graph build.
    state.counters["fade_x_build"] = fade.wholeMs / std::max(buildMs, 0.001);
    state.counters["scroll_x_build"] = scroll.wholeMs / std::max(buildMs, 0.001);
    state.counters["jump_ui_ms"] = jump.uiMs;
    state.counters["jump_whole_ms"] = jump.wholeMs;
    state.counters["jump_x_build"] = jump.wholeMs / std::max(buildMs, 0.001);
    state.counters["select_whole_ms"] = select.wholeMs;
    state.counters["select_fill_ms"] = select.fillMs;
    state.counters["select_ui_ms"] = select.uiMs;
    state.counters["select_ui_cpu_ms"] = select.uiCpuMs;
    state.counters["select_links"] = select.links;
    state.counters["select_x_build"] = select.wholeMs / std::max(buildMs, 0.001);
    state.counters["select_ui_x_build"] = select.uiMs / std::max(buildMs, 0.001);
    state.counters["card_widgets"] = cardWidgets;
    state.counters["ui_max_ms"] =
        std::max({boardUi.wall, first.uiMs, fade.uiMs, scroll.uiMs, jump.uiMs});  // board alone
    state.counters["ui_max_cpu_ms"] =
        std::max({boardUi.cpu, first.uiCpuMs, fade.uiCpuMs, scroll.uiCpuMs, jump.uiCpuMs});
    state.counters["first_ui_cpu_ms"] = first.uiCpuMs;
    state.counters["fade_ui_cpu_ms"] = fade.uiCpuMs;
    state.counters["cards"] = double(view->nodes().size());
    state.counters["edges"] = double(view->edges().size());
    state.counters["rss_mib"] = rss;
    state.counters["rss_added_mib"] = rss - rssBefore;
    state.SetIterationTime(toSettled / 1000);
  }
}

}  // namespace

BENCHMARK(Baseline)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LinkCacheBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(MapAtScale)
    ->ArgName("links")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(40000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LinkLayerFrame)
    ->ArgName("ratio")
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SettledLinkFrame)
    ->ArgName("ratio")
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FadeStart)->ArgName("ratio")->Arg(1)->Arg(2)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(MeasureCards)->Unit(benchmark::kMillisecond);
BENCHMARK(FadeFrame)
    ->ArgNames({"ratio", "whole"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  BenchApp app(argc, argv);
  testsupport::AppHarness world;
  world.startHarness(&benchClock());
  gWorld = &world;
  qputenv("QUILLET_REDUCED_MOTION", "0");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world.stopHarness();
  return 0;
}
