// devbackend [--port N] [--data DIR] [--log FILE] [--causal-links N] [--latest-version V]
// [--refresh-delay MS] [--rising-news SECONDS] [--moving-ranking SECONDS] [--long-event N]:
// the sample backend on 127.0.0.1.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "fake_auth.h"
#include "fake_backend.h"
#include "procedures/community_procedures.h"
#include "procedures/refresh_event.h"
#include "procedures/sample_procedures.h"
#include "procedures/tracking_procedures.h"

// The sample cards' pictures are served by the backend itself, so a first run shows them
// without the internet: "{self}" in an image address stands for this server's address.
static void serveImages(fakebackend::FakeBackend& backend, const QString& dataDir) {
  // Has to run after the server listens: with port 0 the real port, and so the address written
  // into the rows, is not known earlier. A file a.png is answered at /images/a.png, and a file
  // that cannot be opened is left out.
  const QDir images(dataDir + "/images");
  for (const QString& name : images.entryList({"*.png"}, QDir::Files)) {
    QFile file(images.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    fakebackend::ScriptedAnswer answer;
    answer.rawBody = file.readAll();
    answer.count = -1;
    backend.script("GET", "/images/" + name, answer);
  }
  for (auto& row : backend.table("whats_new")) {
    // The order of the tests matters: looking up a missing key with [] would add it to the row,
    // and reading a null as a string would throw.
    if (!row.is_object() || !row.contains("image_url") || !row["image_url"].is_string()) continue;
    QString url = QString::fromStdString(row["image_url"].get<std::string>());
    // 6 is the length of "{self}", so "{self}/images/a.png" becomes the server's address followed
    // by "/images/a.png". Other addresses stay as they are.
    if (url.startsWith("{self}")) row["image_url"] = (backend.url() + url.mid(6)).toStdString();
  }
}

// One more event with `records` records, the newest updated a minute ago so it leads the
// lists: a long page to read by hand. Made from its index alone, the same on every run.
static void addLongEvent(fakebackend::FakeBackend& backend, int records) {
  using Json = nlohmann::ordered_json;
  const std::string id = "0a11ce00-0000-4000-8000-000000002000";
  // The entry count must match the number of records added below, and the start six years back
  // matches the span over which they are spread.
  backend.table("events").push_back(
      {{"id", id},
       {"title", "강변 다리 보수 공사 기록"},
       {"summary",
        "시가 강변 다리를 구간별로 보수하면서 남긴 긴 기록. 작업 단계, 통제, "
        "우회로와 주민 설명회가 날마다 이어졌다."},
       {"current_status", "상판 교체가 이어지고 있다."},
       {"category", "society"},
       {"aliases", Json::array({"다리 보수"})},
       {"status", "ongoing"},
       {"started_on", "today-6y"},
       {"last_update_at", "now-1m"},
       {"entry_count", records},
       {"follower_count", 12},
       {"refreshed_at", nullptr},
       {"memorial", false},
       {"sensitive", false},
       {"people", Json::array({"김지은"})},
       {"tags", Json::array({"다리", "공사"})},
       {"countries", Json::array({"KR"})}});
  const char* kinds[] = {"start", "development", "development", "development", "verdict"};
  // Confidence, number of sentences and number of sources all follow the index modulo 3, so they
  // vary together: a confirmed record has one sentence and one source, an unverified one has three
  // of each.
  const char* confidences[] = {"confirmed", "reported", "unverified"};
  const char* sentences[] = {"작업자들이 밤새 상판 한 구간을 걷어 내고 새 판을 얹었다.",
                             "시는 주말 동안 차량 통행을 막고 보행자만 건너게 했다.",
                             "주민 설명회에서 공사 기간과 우회로에 대한 질문이 이어졌다.",
                             "점검반이 교각 아래 균열을 재어 보고 보강 계획을 내놓았다."};
  Json& entries = backend.table("timeline_entries");
  for (int i = 0; i < records; ++i) {
    std::string description;
    // Joins one to three sentences, starting at a different one each time: record 2 takes
    // sentences 2, 3 and 0, with a space before each but the first.
    for (int k = 0; k <= i % 3; ++k)
      description += std::string(k ? " " : "") + sentences[(i + k) % 4];
    Json sources = Json::array();
    // The second source is the one with a publisher and the third is the archive, so a record with
    // three sources covers every combination made here.
    for (int k = 0; k < 1 + i % 3; ++k)
      sources.push_back(
          {{"url", "https://news.example/bridge/" + std::to_string(i) + "/" + std::to_string(k)},
           {"publisher", k % 2 ? "Daily" : ""},
           {"type", k == 2 ? "archive" : "news"}});
    // The id takes 36 characters and the closing zero, which fits in 40.
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "0a11ce00-0000-4000-8000-%012d", i);
    // Spreads the records evenly over 2190 days, six years of 365, oldest first. With 100 records
    // the first is 2190 days old and the last 21. At the 20000 records main allows, the product is
    // about 44 million and still fits an int.
    const int daysAgo = (records - i) * 2190 / std::max(records, 1);
    entries.push_back({{"id", uuid},
                       {"event_id", id},
                       {"occurred_on", "today-" + std::to_string(daysAgo) + "d"},
                       {"date_precision", i % 11 == 10 ? "month" : "day"},
                       {"title", "상판 공사 " + std::to_string(i + 1) + "단계"},
                       {"description", description},
                       {"kind", kinds[i % 5]},
                       {"confidence", confidences[i % 3]},
                       {"sources", sources},
                       {"created_at", "now-" + std::to_string((records - i) * 60) + "m"}});
  }
}

// Tables are loaded first, then changed by the flags, then the procedures are registered, and only
// after that does the server listen. A bad port ends with code 2; a failure to load, to open the
// log or to listen ends with 1.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("devbackend");

  QCommandLineParser parser;
  parser.setApplicationDescription("Local sample backend for Quillet");
  parser.addHelpOption();
  const QCommandLineOption portOption("port", "Port on 127.0.0.1 (0 = any free one).", "N",
                                      "54321");
  const QCommandLineOption dataOption("data", "Folder of <table>.json files.", "DIR",
                                      QUILLET_DEVBACKEND_DATA);
  const QCommandLineOption logOption("log", "Append one JSON line per request to FILE.", "FILE");
  const QCommandLineOption causalOption(
      "causal-links", "Serve generated cause-and-effect maps of about N links.", "N", "0");
  // The sample flags name the running version, so no update dialog shows unless asked.
  const QCommandLineOption latestOption(
      "latest-version", "Announce V as the newest desktop release (shows the update dialog).", "V");
  const QCommandLineOption refreshDelayOption(
      "refresh-delay", "Milliseconds before a requested event refresh lands.", "MS",
      QString::number(devdata::kDefaultRefreshDelayMs));
  parser.addOptions({portOption, dataOption, logOption, causalOption, latestOption});
  parser.addOption(refreshDelayOption);
  const QCommandLineOption closedOption("community-closed",
                                        "Pause posting in the community (submits say \"closed\").");
  parser.addOption(closedOption);
  const QCommandLineOption risingOption(
      "rising-news", "Every S seconds, one more new record on each tracked event (0 = never).", "S",
      "0");
  parser.addOption(risingOption);
  // Off by default, so that end-to-end runs see the fixed sample ranking.
  const QCommandLineOption movingOption(
      "moving-ranking",
      "Every S seconds, the live ranking moves on: places swap, counts grow, and an event from "
      "outside the top 12 enters the top 3 (0 = never).",
      "S", "0");
  parser.addOption(movingOption);
  const QCommandLineOption longOption(
      "long-event", "Add an event of N generated records (the same on every run).", "N", "0");
  parser.addOption(longOption);
  // Ends the process by itself on --help or an unknown option, so the code below sees only options
  // declared above.
  parser.process(app);

  bool portOk = false;
  const uint port = parser.value(portOption).toUInt(&portOk);
  // Text and negative numbers fail to parse, while 70000 parses but is too large. The upper bound
  // is what makes the cast to quint16 at the listen call lossless; 0 passes and asks for any free
  // port.
  if (!portOk || port > 65535) {
    std::fprintf(stderr, "devbackend: bad port %s\n", qPrintable(parser.value(portOption)));
    return 2;
  }
  const QString dataDir = parser.value(dataOption);

  fakebackend::FakeBackend backend;
  if (!backend.loadDataDir(dataDir)) {
    std::fprintf(stderr, "devbackend: could not load all of %s\n", qPrintable(dataDir));
    return 1;
  }
  // Rewrites the flag's row if the loaded data has one and adds it otherwise, so the option works
  // with a data folder that lacks it. This must follow the loading of the tables.
  if (parser.isSet(latestOption)) {
    bool found = false;
    for (auto& row : backend.table("app_flags")) {
      if (row.is_object() && row.value("key", std::string()) == "mac_latest_version") {
        row["value"] = parser.value(latestOption).toStdString();
        found = true;
      }
    }
    if (!found) {
      backend.table("app_flags")
          .push_back(
              {{"key", "mac_latest_version"}, {"value", parser.value(latestOption).toStdString()}});
    }
  }
  // toInt gives 0 for text that is not a number, so a mistyped value leaves the event out instead
  // of stopping the start. Values above the limit are cut: 50000 gives 20000 records.
  if (const int n = std::clamp(parser.value(longOption).toInt(), 0, 20000); n > 0)
    addLongEvent(backend, n);
  // Negative or unreadable numbers become 0, which is also the default of both options. The
  // ranking's interval is held to one day, 86400 seconds.
  registerSampleProcedures(backend, dataDir,
                           std::clamp(parser.value(causalOption).toInt(), 0, 200000),
                           std::clamp(parser.value(movingOption).toInt(), 0, 86400));
  // Sign-in for local runs: two confirmed sample accounts, each with its own tracked events.
  fakebackend::FakeAuth auth(backend);
  auth.addUser(QStringLiteral("demo@example.org"), QStringLiteral("demo-password"));
  auth.addUser(QStringLiteral("demo2@example.org"), QStringLiteral("demo-password"));
  registerTrackingProcedures(backend, auth, dataDir,
                             std::clamp(parser.value(risingOption).toInt(), 0, 86400));
  // At most ten minutes. The default delay applies only when the option is left out: a value that
  // is not a number gives 0 ms.
  devdata::registerRefreshEvent(backend, auth,
                                std::clamp(parser.value(refreshDelayOption).toInt(), 0, 600000));
  // Community standings to try by hand: agreed, not yet agreed, banned until a date, banned
  // for good (the two accounts above have agreed).
  for (const char* email : {"agreed@example.org", "new@example.org", "banned@example.org",
                            "banned-forever@example.org"})
    auth.addUser(QString::fromLatin1(email), QStringLiteral("demo-password"));
  CommunityOptions community;
  community.closed = parser.isSet(closedOption);
  registerCommunityProcedures(backend, auth, community);
  if (parser.isSet(logOption) && !backend.setLogFile(parser.value(logOption))) {
    std::fprintf(stderr, "devbackend: cannot write %s\n", qPrintable(parser.value(logOption)));
    return 1;
  }
  if (!backend.listen(quint16(port))) {
    std::fprintf(stderr, "devbackend: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  // Comes before the line printed below, so whoever waits for that line finds the pictures in
  // place.
  serveImages(backend, dataDir);
  std::printf("listening on %s\n", qPrintable(backend.url()));
  // Output to a pipe or file is buffered, so without the flush a script waiting for the address
  // might not see it while the server runs.
  std::fflush(stdout);
  return app.exec();
}
