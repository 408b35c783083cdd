// The event page of 100, 500 and 2,000 records: opening it (build and layout at 1200x900)
// and scrolling it to the end (a screen a frame, the whole viewport painted, with the idle
// turns between frames timed apart; and 120 pixels and a page a frame as the event loop
// makes them; and End pressed at the top, until the last record shows),
// each beside a bare QTextLayout pass over the texts it laid out, in the same run; the heap it
// holds; how scrolling grows with the length. Then the bar chart for a flow of 10,000 daily bins at
// 400 pixels. Figures are printed; no goal is checked here.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "../app_bench_main.h"
#include "../painted_height.h"

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/features/event/bars.h"
#include "app/features/event/entry_row.h"
#include "app/features/event/event_body.h"
#include "app/features/event/record_list.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/paragraph.h"
#include "sample_event.h"

namespace {

double residentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void drain() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// CPU time of this thread: steadier than the wall clock on a shared machine.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct ScreenPass {
  std::vector<double> frames;  // CPU ms of each frame: the scroll, its posted events, the paint
  double between = 0;          // CPU ms of the turns of the event loop between frames
  double maxTurn = 0;          // the longest of those turns
};

// Scrolls a screen at a time to the end until the page stops growing, painting the whole
// viewport each frame. A frame is the scroll, one pass of the events it posted (the check for
// rows the view shows, the paint) and the whole viewport painted again; the next twelve turns
// of the event loop (rows built ahead, the layouts they set going) are timed apart, as the
// idle time between two presses of a key. Not inlined, so a profiler can collect this pass
// alone (valgrind --tool=callgrind --toggle-collect='*scrollToEnd*').
[[gnu::noinline]] ScreenPass scrollToEnd(eventpage::EventScreen* page) {
  QScrollBar* bar = page->scrollArea()->verticalScrollBar();
  QWidget* view = page->scrollArea()->viewport();
  ScreenPass pass;
  for (int stable = 0; stable < 3;) {
    const double start = cpuMs();
    const int before = bar->maximum();
    bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
    QCoreApplication::sendPostedEvents();
    view->repaint();
    pass.frames.push_back(cpuMs() - start);
    for (int i = 0; i < 12; ++i) {
      const double t = cpuMs();
      QCoreApplication::processEvents();
      const double turn = cpuMs() - t;
      pass.between += turn;
      pass.maxTurn = std::max(pass.maxTurn, turn);
    }
    stable = bar->value() == bar->maximum() && bar->maximum() == before ? stable + 1 : 0;
  }
  return pass;
}

struct WheelFigures {
  std::vector<double> frames;  // CPU ms of each frame: the scroll, what it set going, its paint
  double maxTurn = 0;          // the longest other turn of the event loop between frames
  double deepMax = 0;          // the longest frame in the last tenth of the page
  double paintedPx = 0;        // the height painted per frame
};

// Scrolls to the end `step` pixels a frame (120 as a wheel or a touchpad does; 0 for the page
// step, as Page Down does), a frame made as the event loop makes it: the scroll, the events
// it posted (layouts, the window's update, which paints what the scroll exposed). Work left
// for later turns (rows built ahead) is timed apart.
WheelFigures wheelToEnd(eventpage::EventScreen* page, int step = 120) {
  QScrollBar* bar = page->scrollArea()->verticalScrollBar();
  PaintedHeight painted;
  page->body()->installEventFilter(&painted);
  WheelFigures w;
  std::vector<double> depth;
  for (int stable = 0; stable < 3;) {
    const int before = bar->maximum();
    double start = cpuMs();
    bar->setValue(std::min(bar->maximum(), bar->value() + (step > 0 ? step : bar->pageStep())));
    QCoreApplication::sendPostedEvents();
    w.frames.push_back(cpuMs() - start);
    depth.push_back(double(bar->value()) / std::max(1, bar->maximum()));
    start = cpuMs();
    QCoreApplication::processEvents();
    w.maxTurn = std::max(w.maxTurn, cpuMs() - start);
    stable = bar->value() == bar->maximum() && bar->maximum() == before ? stable + 1 : 0;
  }
  for (size_t i = 0; i < w.frames.size(); ++i)
    if (depth[i] >= 0.9) w.deepMax = std::max(w.deepMax, w.frames[i]);
  w.paintedPx = double(painted.rows) / double(w.frames.size());
  page->body()->removeEventFilter(&painted);
  return w;
}

struct Text {
  QString text;
  QFont font;
  qreal width;
};

// Every text of the page as shown: its words, its first span's font and its laid-out width.
QList<Text> textsOf(QWidget* page) {
  QList<Text> out;
  // The text classes have no meta object of their own: qobject_cast cannot tell them.
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (auto* row = dynamic_cast<eventpage::EntryRow*>(w); row && row->isVisibleTo(page)) {
      for (const auto& [layout, width] : row->texts())
        if (!layout->spans().isEmpty())
          out.append({layout->plainText(), layout->spans().front().style.font(), width});
      continue;
    }
    auto* t = dynamic_cast<widgets::StyledText*>(w);
    if (!t || !t->isVisibleTo(page) || t->block().spans().isEmpty()) continue;
    const qreal inner = t->width() - t->padding().left() - t->padding().right();
    out.append({t->text(), t->block().spans().front().style.font(), std::max<qreal>(0, inner)});
  }
  return out;
}

double bareLayoutMs(const QList<Text>& texts) {
  const double start = cpuMs();
  qreal sum = 0;
  for (const Text& t : texts) {
    QTextLayout layout(t.text, t.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
      line.setLineWidth(t.width);
    layout.endLayout();
    sum += layout.boundingRect().height();
  }
  benchmark::DoNotOptimize(sum);
  return cpuMs() - start;
}

// Bytes in use on the heap: what the page holds, without the pages the allocator keeps.
double heapMb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The bare pass over `texts`, the median of five after one to warm the caches.
double bareMs(const QList<Text>& texts) {
  bareLayoutMs(texts);
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(bareLayoutMs(texts));
  return medianOf(runs);
}

// One scroll to the end: the CPU ms of all its frames, their count, p95 and longest (and the
// longest in the last tenth), the longest other turn between frames, the height painted a frame.
struct PassFigures {
  double ms = 0, p95 = 0, max = 0, deepMax = 0, turn = 0, px = 0;
  int frames = 0;
};

struct PageFigures {
  int records = 0;
  double openMs = 0, openBareMs = 0;  // the texts on screen once opened
  qsizetype openTexts = 0;
  double scrollMs = 0, scrollWallMs = 0, allBareMs = 0;  // every text of the page
  double framesMs = 0, betweenMs = 0, maxTurn = 0;       // scrollMs: frames and turns between
  qsizetype allTexts = 0, chars = 0;
  int frames = 0;
  double p95 = 0, maxFrame = 0;
  double heapOpenMb = 0, heapEndMb = 0, rssEndMb = 0;
  qint64 openBuilds = 0, allBuilds = 0;
  PassFigures wheel;  // 120 pixels a frame, on a page opened afresh
  PassFigures page;   // a page step a frame, as the event loop makes it
  // End pressed on the page just opened: wall time until the last record is built and the
  // view rests at the page's end, the UI thread's CPU time in it, and its longest turn.
  double endWallMs = 0, endCpuMs = 0, endLongestTurn = 0;
  int endTurns = 0;
  // The first length's scroll to the end, measured just before and just after this one: the
  // base of its ratio, so a load that changes during the run weighs on both alike.
  double besideBaseMs = 0;
};

// Opens the page afresh and presses End (the scroll bar sent to its maximum, as the page's
// keys do), then runs the event loop until every row is built and the view rests at the end.
void endKey(const data::EventItem& item, PageFigures& f) {
  auto container = sampleevent::containerFor(item);
  eventpage::EventScreen* p = sampleevent::showPage(*container, {1200, 900});
  p->body()->layout()->activate();
  p->scrollArea()->viewport()->repaint();
  drain();
  QScrollBar* bar = p->scrollArea()->verticalScrollBar();
  const auto allBuilt = [p] {
    for (QWidget* w :
         p->findChildren<QWidget*>(QString::fromLatin1(eventpage::RecordList::kName))) {
      const auto* list = static_cast<eventpage::RecordList*>(w);
      if (list->builtCount() < list->count()) return false;
    }
    return true;
  };
  QElapsedTimer wall;
  wall.start();
  const double cpuStart = cpuMs();
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  for (int stable = 0; stable < 3 && wall.elapsed() < 120000;) {
    const int before = bar->maximum();
    const double start = cpuMs();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    f.endLongestTurn = std::max(f.endLongestTurn, cpuMs() - start);
    ++f.endTurns;
    const bool rests = allBuilt() && bar->value() == bar->maximum() && bar->maximum() == before;
    stable = rests ? stable + 1 : 0;
    if (!rests) f.endWallMs = double(wall.nsecsElapsed()) / 1e6;
  }
  f.endCpuMs = cpuMs() - cpuStart;
  delete p;
  drain();
}

// Opens the page afresh and scrolls it to its end `step` pixels a frame (see wheelToEnd).
PassFigures scrollPass(const data::EventItem& item, int step) {
  auto container = sampleevent::containerFor(item);
  eventpage::EventScreen* p = sampleevent::showPage(*container, {1200, 900});
  p->body()->layout()->activate();
  p->scrollArea()->viewport()->repaint();
  WheelFigures w = wheelToEnd(p, step);
  PassFigures f;
  for (double t : w.frames) f.ms += t;
  std::sort(w.frames.begin(), w.frames.end());
  f.frames = int(w.frames.size());
  f.p95 = w.frames[size_t(0.95 * double(w.frames.size() - 1))];
  f.max = w.frames.back();
  f.deepMax = w.deepMax;
  f.turn = w.maxTurn;
  f.px = w.paintedPx;
  delete p;
  drain();
  return f;
}

PageFigures measurePage(int records) {
  PageFigures f;
  f.records = records;
  const data::EventItem item = sampleevent::event(records);
  drain();
  const double rssBefore = residentMb();
  const double heapBefore = heapMb();
  auto container = sampleevent::containerFor(item);
  const qint64 buildsBefore = ui::Paragraph::builds();
  double start = cpuMs();
  eventpage::EventScreen* page = sampleevent::showPage(*container, {1200, 900});
  page->body()->layout()->activate();
  page->scrollArea()->viewport()->repaint();
  const double firstOpen = cpuMs() - start;
  f.heapOpenMb = heapMb() - heapBefore;
  f.openBuilds = ui::Paragraph::builds() - buildsBefore;
  const QList<Text> openTexts = textsOf(page);
  f.openTexts = openTexts.size();
  f.openBareMs = bareMs(openTexts);
  QElapsedTimer wall;
  wall.start();
  ScreenPass pass = scrollToEnd(page);
  std::vector<double>& frames = pass.frames;
  f.scrollWallMs = double(wall.nsecsElapsed()) / 1e6;
  for (double t : frames) f.framesMs += t;
  f.betweenMs = pass.between;
  f.maxTurn = pass.maxTurn;
  f.scrollMs = f.framesMs + f.betweenMs;
  std::sort(frames.begin(), frames.end());
  f.frames = int(frames.size());
  f.p95 = frames[size_t(0.95 * double(frames.size() - 1))];
  f.maxFrame = frames.back();
  f.allBuilds = ui::Paragraph::builds() - buildsBefore;
  f.heapEndMb = heapMb() - heapBefore;
  f.rssEndMb = residentMb() - rssBefore;
  const QList<Text> texts = textsOf(page);
  f.allTexts = texts.size();
  for (const Text& t : texts) f.chars += t.text.size();
  f.allBareMs = bareMs(texts);
  delete page;
  drain();
  // EVENT_BENCH_SCREEN_ONLY=1: the screen-a-frame pass alone, for a profiler.
  if (qEnvironmentVariableIntValue("EVENT_BENCH_SCREEN_ONLY")) {
    f.openMs = firstOpen;
    return f;
  }
  // Opened again four times: the median of the five opening times is kept.
  std::vector<double> opens{firstOpen};
  for (int i = 0; i < 4; ++i) {
    auto again = sampleevent::containerFor(item);
    const double t = cpuMs();
    eventpage::EventScreen* p = sampleevent::showPage(*again, {1200, 900});
    p->body()->layout()->activate();
    p->scrollArea()->viewport()->repaint();
    opens.push_back(cpuMs() - t);
    delete p;
    drain();
  }
  f.openMs = medianOf(opens);
  f.wheel = scrollPass(item, 120);
  f.page = scrollPass(item, 0);
  endKey(item, f);
  return f;
}

// Opens the page of each length and scrolls it to its end. Each figure is set beside a bare
// QTextLayout pass over the texts that step actually laid out (opening: the texts on screen;
// to the end: every text of the page), measured in the same run.
void printEventPages(const QList<int>& lengths) {
  {  // Fonts, styles and the catalog load once, outside the figures.
    auto warm = sampleevent::containerFor(sampleevent::event(6));
    delete sampleevent::showPage(*warm, {1200, 900});
    drain();
  }
  std::vector<PageFigures> all;
  for (int n : lengths) {
    PageFigures f;
    if (all.empty()) {
      // The first length is the base of the ratios, and a short page scrolls in few frames,
      // so one slow frame would swing every ratio: it is measured three times and the run
      // with the median scroll kept.
      std::vector<PageFigures> runs{measurePage(n)};
      if (lengths.size() > 1) {
        runs.push_back(measurePage(n));
        runs.push_back(measurePage(n));
        std::sort(runs.begin(), runs.end(), [](const PageFigures& a, const PageFigures& b) {
          return a.scrollMs < b.scrollMs;
        });
      }
      f = runs[runs.size() / 2];
      f.besideBaseMs = f.scrollMs;
    } else {
      // Twice before and twice after; the middle two of the four.
      const int base = all.front().records;
      std::vector<double> beside{measurePage(base).scrollMs, measurePage(base).scrollMs};
      f = measurePage(n);
      beside.push_back(measurePage(base).scrollMs);
      beside.push_back(measurePage(base).scrollMs);
      std::sort(beside.begin(), beside.end());
      f.besideBaseMs = (beside[1] + beside[2]) / 2;
    }
    all.push_back(f);
    std::printf(
        "event page, %d records at 1200x900 (CPU time of the UI thread):\n"
        "  open (build + layout + paint) %8.1f ms (median of 5), %lld texts on screen\n"
        "  bare QTextLayout of those     %8.1f ms     ratio open / bare      %6.2f\n"
        "  scroll to the end             %8.1f ms (wall %.1f) in %d frames, p95 %.1f ms, "
        "max %.1f ms\n"
        "    of which frames %.1f ms, turns between frames %.1f ms (longest %.1f ms)\n"
        "  bare QTextLayout, all %lld texts (%lld characters): %.1f ms\n"
        "  ratio (open + scroll) / bare  %8.2f\n"
        "  heap added: %.1f MB open, %.1f MB at the end (%.1f KiB a record); RSS +%.1f MB\n"
        "  texts shaped into lines: %lld on opening, %lld by the end (%.2f per text)\n"
        "  120 px a frame to the end     %8.1f ms in %d frames: p95 %.1f ms, max %.1f ms "
        "(%.1f ms in the last tenth), longest turn between frames %.1f ms, %.0f px painted a "
        "frame\n"
        "  a page a frame, as the loop makes it: %d frames, p95 %.1f ms, max %.1f ms (%.1f ms in "
        "the last tenth), longest turn between frames %.1f ms, %.0f px painted a frame\n"
        "  End from the top: the last record shown after %.1f ms wall (%.2f times the scroll to "
        "the end), CPU %.1f ms in %d turns, longest turn %.1f ms\n",
        n, f.openMs, (long long)f.openTexts, f.openBareMs, f.openMs / f.openBareMs, f.scrollMs,
        f.scrollWallMs, f.frames, f.p95, f.maxFrame, f.framesMs, f.betweenMs, f.maxTurn,
        (long long)f.allTexts, (long long)f.chars, f.allBareMs,
        (f.openMs + f.scrollMs) / f.allBareMs, f.heapOpenMb, f.heapEndMb, f.heapEndMb * 1024.0 / n,
        f.rssEndMb, (long long)f.openBuilds, (long long)f.allBuilds,
        double(f.allBuilds) / double(std::max<qsizetype>(1, f.allTexts)), f.wheel.ms,
        f.wheel.frames, f.wheel.p95, f.wheel.max, f.wheel.deepMax, f.wheel.turn, f.wheel.px,
        f.page.frames, f.page.p95, f.page.max, f.page.deepMax, f.page.turn, f.page.px, f.endWallMs,
        f.endWallMs / std::max(0.001, f.scrollWallMs), f.endCpuMs, f.endTurns, f.endLongestTurn);
    std::fflush(stdout);
  }
  if (all.size() < 2) return;
  const PageFigures& base = all.front();
  std::printf(
      "\nscaling (against %d records in this run; linear is the ratio of the lengths):\n"
      "  records  length x  open ms  scroll ms  scroll x  ms a screen  max frame ms  "
      "120px p95/max ms  page p95/max ms  heap MB  KiB/record  RSS MB\n"
      "  (scroll x: against the first length's scroll measured just before and after this "
      "length's;\n"
      "   KiB/record: the heap a record adds at the end, beyond the first length's page)\n",
      base.records);
  for (const PageFigures& f : all)
    std::printf(
        "  %7d  %8.1f  %7.1f  %9.1f  %8.1f  %11.1f  %12.1f  %7.1f/%-8.1f  %6.1f/%-8.1f  %7.1f  "
        "%10.1f  %6.1f\n",
        f.records, double(f.records) / base.records, f.openMs, f.scrollMs,
        f.scrollMs / f.besideBaseMs, f.scrollMs / std::max(1, f.frames), f.maxFrame, f.wheel.p95,
        f.wheel.max, f.page.p95, f.page.max, f.heapEndMb,
        f.records == base.records
            ? 0.0
            : (f.heapEndMb - base.heapEndMb) * 1024.0 / (f.records - base.records),
        f.rssEndMb);
  std::fflush(stdout);
}

void BM_Bars10000(benchmark::State& state) {
  data::EventFlow flow;
  flow.firstDay = QDate(1998, 1, 1);
  flow.bins.assign(size_t(state.range(0)), 0);
  for (size_t i = 0; i < flow.bins.size(); ++i) flow.bins[i] = int(i % 7);
  flow.lastIndex = int(flow.bins.size()) - 1;
  flow.lastDay = flow.endDay = flow.firstDay.addDays(flow.lastIndex);
  QImage image(400, 160, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    eventpage::Bars bars(flow);
    bars.resize(400, bars.heightForWidth(400));
    QPainter p(&image);
    bars.render(&p);
    benchmark::DoNotOptimize(bars.currentGeometry());
  }
}
BENCHMARK(BM_Bars10000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto world = benchWorld(QDate(2026, 3, 4));
  // EVENT_BENCH_RECORDS: the lengths, comma-separated.
  QList<int> lengths;
  for (const QString& n :
       qEnvironmentVariable("EVENT_BENCH_RECORDS", QStringLiteral("100,500,2000"))
           .split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (n.toInt() > 0) lengths << n.toInt();
  printEventPages(lengths);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world->stopHarness();
  return 0;
}
