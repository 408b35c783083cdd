// The event page of 500 records: opening it (build and layout at 1200x900) and scrolling it
// to the end, beside a bare QTextLayout pass over the same texts, fonts and final widths in
// the same run, and the resident memory opening it adds. Then the bar chart for a flow of
// 10,000 daily bins at 400 pixels. Figures are printed; no goal is checked here.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "../app_bench_main.h"

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/features/event/bars.h"
#include "app/features/event/event_body.h"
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

// Scrolls a screen at a time to the end until the page stops growing, painting each frame;
// returns the frame times (CPU ms).
std::vector<double> scrollToEnd(eventpage::EventScreen* page) {
  QScrollBar* bar = page->scrollArea()->verticalScrollBar();
  QWidget* view = page->scrollArea()->viewport();
  std::vector<double> frames;
  for (int stable = 0; stable < 3;) {
    const double start = cpuMs();
    const int before = bar->maximum();
    bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
    QCoreApplication::processEvents();
    view->repaint();
    frames.push_back(cpuMs() - start);
    stable = bar->value() == bar->maximum() && bar->maximum() == before ? stable + 1 : 0;
  }
  return frames;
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

void printEventPage(int records) {
  const data::EventItem item = sampleevent::event(records);
  {  // Fonts, styles and the catalog load once, outside the figures.
    auto warm = sampleevent::containerFor(sampleevent::event(6));
    delete sampleevent::showPage(*warm, {1200, 900});
    drain();
  }
  auto container = sampleevent::containerFor(item);
  const double rssBefore = residentMb();
  const qint64 buildsBefore = ui::Paragraph::builds();
  QElapsedTimer wall;
  wall.start();
  double start = cpuMs();
  eventpage::EventScreen* page = sampleevent::showPage(*container, {1200, 900});
  page->body()->layout()->activate();
  page->scrollArea()->viewport()->repaint();
  const double openMs = cpuMs() - start;
  const double openWallMs = double(wall.nsecsElapsed()) / 1e6;
  const double rssOpen = residentMb();
  const qint64 openBuilds = ui::Paragraph::builds() - buildsBefore;
  wall.restart();
  std::vector<double> frames = scrollToEnd(page);
  const double scrollWallMs = double(wall.nsecsElapsed()) / 1e6;
  double scrollMs = 0;
  for (double f : frames) scrollMs += f;
  std::sort(frames.begin(), frames.end());
  const double p95 = frames[size_t(0.95 * double(frames.size() - 1))];
  const qint64 allBuilds = ui::Paragraph::builds() - buildsBefore;
  const QList<Text> texts = textsOf(page);
  qsizetype chars = 0;
  for (const Text& t : texts) chars += t.text.size();
  const double cold = bareLayoutMs(texts);
  std::vector<double> warms;
  for (int i = 0; i < 5; ++i) warms.push_back(bareLayoutMs(texts));
  std::sort(warms.begin(), warms.end());
  const double warm = warms[2];  // the median of five
  delete page;
  drain();
  // Opened again four times: the median of the five opening times is printed.
  std::vector<double> opens{openMs};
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
  std::sort(opens.begin(), opens.end());
  const double openMedian = opens[2];
  std::printf(
      "event page, %d records at 1200x900 (CPU time of the UI thread):\n"
      "  open (build + layout + paint) %7.1f ms (median of 5; the first took %.1f wall)\n"
      "  resident memory added by the first %.1f MB\n"
      "  scroll to the end            %8.1f ms (wall %.1f) in %d frames, p95 frame %.1f ms\n"
      "  open + scroll to the end     %8.1f ms\n"
      "  bare QTextLayout, %lld texts (%lld characters): %.1f ms warm, %.1f ms cold\n"
      "  ratio open / bare (warm)     %8.2f\n"
      "  ratio open + scroll / bare   %8.2f\n"
      "  texts shaped into lines: %lld on opening, %lld by the end (%.2f per text)\n",
      records, openMedian, openWallMs, rssOpen - rssBefore, scrollMs, scrollWallMs,
      int(frames.size()), p95, openMedian + scrollMs, (long long)texts.size(), (long long)chars,
      warm, cold, openMedian / warm, (openMedian + scrollMs) / warm, (long long)openBuilds,
      (long long)allBuilds, double(allBuilds) / double(std::max<qsizetype>(1, texts.size())));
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
  const int records = qEnvironmentVariableIntValue("EVENT_BENCH_RECORDS");
  printEventPage(records > 0 ? records : 500);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world->stopHarness();
  return 0;
}
