// Decoding an event list with timelines, and building a flow from many record days.
// The decode is printed beside QJsonDocument's parse of the same bytes, with the ratio of
// their speeds (above 1: the decode with fromJson is faster than Qt's parse alone).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <cstdio>
#include <map>
#include <string>

#include "app/data/flow.h"
#include "app/data/inputs.h"
#include "app/data/models.h"
#include "platform/services/system_clock.h"
#include "platform/state/container.h"

namespace {

// Every value comes from the row and entry numbers, with nothing random, so each decoder gets the
// same bytes and runs can be compared.
std::string eventListText(int rows, int entriesPerRow) {
  data::Json list = data::Json::array();
  for (int i = 0; i < rows; ++i) {
    data::Json timeline = data::Json::array();
    for (int k = 0; k < entriesPerRow; ++k) {
      // Spreads the days over 700 from 2024-01-01 and wraps round: row 100, entry 4 gives 712 %
      // 700 = 12, so 2024-01-13.
      const QDate day = QDate(2024, 1, 1).addDays((i * 7 + k * 3) % 700);
      timeline.push_back({{"id", "r" + std::to_string(i) + "-" + std::to_string(k)},
                          {"occurred_on", day.toString(Qt::ISODate).toStdString()},
                          {"date_precision", "day"},
                          {"title", "기록 제목 " + std::to_string(k)},
                          {"description", "사건의 경과를 적은 설명 문장입니다."},
                          {"kind", "development"},
                          {"confidence", "confirmed"},
                          {"sources",
                           {{{"url", "https://news.example.org/a/" + std::to_string(k)},
                             {"publisher", "Example News"},
                             {"type", "news"}}}},
                          {"created_at", "2025-01-02T03:04:05.123456+00:00"}});
    }
    // Adding the row number to a twelve-digit base keeps the last group of the id at twelve
    // digits, so ids are equally long in all 1,000 rows.
    list.push_back({{"id", "0b7e5c1a-3f2d-4c6e-9a8b-" + std::to_string(100000000000 + i)},
                    {"title", "사건 제목 " + std::to_string(i)},
                    {"summary", "사건 요약 문장입니다."},
                    {"category", "society"},
                    {"status", "ongoing"},
                    {"started_on", "2024-01-01"},
                    {"last_update_at", "2025-01-02T03:04:05.123456+00:00"},
                    {"entry_count", entriesPerRow},
                    {"people", {"가", "나"}},
                    {"tags", {"태그"}},
                    {"countries", {"KR"}},
                    {"timeline_entries", timeline}});
  }
  return list.dump();
}

// Builds the text for each timeline length once and keeps it for the whole run, since the library
// may call a benchmark function several times while it settles the iteration count. The reference
// stays good when another length is added: a std::map does not move its elements.
const std::string& textOf(int entriesPerRow) {
  static std::map<int, std::string> texts;
  auto it = texts.find(entriesPerRow);
  if (it == texts.end())
    it = texts.emplace(entriesPerRow, eventListText(1000, entriesPerRow)).first;
  return it->second;
}

// Called after the timing loop, when the iteration count is final. The library turns the total
// into bytes per second; text_MB is the size of one text in units of 1,000,000 bytes.
void bytesOf(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["text_MB"] = double(text.size()) / 1e6;
}

// What the event lists of the app do: a parsed document read by fromJson, no tree between.
void BM_DecodeEventList(benchmark::State& state) {
  const std::string& text = textOf(int(state.range(0)));
  for (auto _ : state) {
    // Document and list are made inside the loop, so each iteration also pays for allocating and
    // freeing them. The document is declared before the nodes and stays alive until all rows are
    // read.
    const json::Document document = json::Document::parse(text);
    const json::Node rows = document.root();
    QList<data::EventItem> events;
    events.reserve(qsizetype(rows.size()));
    for (const json::Node& row : rows) events.append(data::EventItem::fromJson(row));
    benchmark::DoNotOptimize(events.data());
  }
  bytesOf(state, text);
}
// The argument is the number of timeline entries per event. It becomes part of the reported name,
// as in "BM_DecodeEventList/5", which main looks up, so a changed name or argument must be changed
// there too.
BENCHMARK(BM_DecodeEventList)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// Every other answer: an ordered_json tree, then fromJson; `parse` makes the tree.
template <data::Json (*parse)(const std::string&)>
void decodeTree(benchmark::State& state) {
  const std::string& text = textOf(int(state.range(0)));
  for (auto _ : state) {
    const data::Json rows = parse(text);
    QList<data::EventItem> events;
    events.reserve(qsizetype(rows.size()));
    for (const data::Json& row : rows) events.append(data::EventItem::fromJson(row));
    benchmark::DoNotOptimize(events.data());
  }
  bytesOf(state, text);
}

// Returns the same tree type as nlohmannTree, so the two tree benchmarks differ in the parser
// alone.
data::Json simdjsonTree(const std::string& text) { return json::parse(text); }
// How it was done before: nlohmann's own parser.
data::Json nlohmannTree(const std::string& text) { return data::Json::parse(text); }

void BM_DecodeEventListTree(benchmark::State& state) { decodeTree<&simdjsonTree>(state); }
BENCHMARK(BM_DecodeEventListTree)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
void BM_DecodeEventListNlohmann(benchmark::State& state) { decodeTree<&nlohmannTree>(state); }
BENCHMARK(BM_DecodeEventListNlohmann)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The baseline: Qt's parse of the same bytes, no values read.
void BM_QJsonDocumentParse(benchmark::State& state) {
  const std::string& text = textOf(int(state.range(0)));
  // Copied once before the loop, so the conversion to a QByteArray does not count against Qt's
  // parse.
  const QByteArray bytes = QByteArray::fromStdString(text);
  for (auto _ : state) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    benchmark::DoNotOptimize(document.isArray());
  }
  bytesOf(state, text);
}
BENCHMARK(BM_QJsonDocumentParse)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_FlowOf(benchmark::State& state) {
  QList<QDate> dates;
  const int n = int(state.range(0));
  // Gives the dates out of order. 7919 shares no factor with 3650, so the first 3,650 dates all
  // differ, and 10,000 of them put two or three on each day: i = 1 gives day 619, i = 2 day 1238.
  // The product is an int and would overflow beyond about 271,000 dates.
  for (int i = 0; i < n; ++i) dates.append(QDate(2015, 1, 1).addDays((i * 7919) % 3650));
  const QDate today = QDate::currentDate();
  for (auto _ : state) benchmark::DoNotOptimize(data::flowOf(dates, "ongoing", today));
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_FlowOf)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps each benchmark's time per iteration.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Leaves out the mean, median and other aggregate rows that repetitions add. With
      // repetitions, each run overwrites the one before, so the last is kept. The time is in the
      // benchmark's own unit, so main can print "ms" only because the benchmarks it compares are
      // all registered in milliseconds.
      if (run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  for (const char* records : {"5", "20"}) {
    const auto qt = recorder.times.find(std::string("BM_QJsonDocumentParse/") + records);
    // A benchmark filter on the command line can leave out the baseline or a decode. A pair is
    // printed only when both ran.
    if (qt == recorder.times.end()) continue;
    for (const char* decode :
         {"BM_DecodeEventList/", "BM_DecodeEventListTree/", "BM_DecodeEventListNlohmann/"}) {
      const auto ours = recorder.times.find(decode + std::string(records));
      if (ours == recorder.times.end()) continue;
      // The ratio is Qt's time over the decode's: 12 ms against 8 ms prints 1.50.
      std::printf(
          "%s records per event: %-28s %8.2f ms, QJsonDocument parse %8.2f ms, ratio %.2f\n",
          records, decode, ours->second, qt->second, qt->second / ours->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
