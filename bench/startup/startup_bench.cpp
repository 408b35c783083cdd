// Starts quillet and a minimal custom-painted Qt window (bench_minimal_window) in turn, each
// in a fresh HOME, and prints per run and as medians: the time from spawning the process to
// main(), to the first frame of the window, and the resident memory (VmRSS) once the window
// is up; then the ratio of the two first-frame times, and the medians of the steps quillet
// marks on the way (Qt started, app library loaded, session restored, fonts, shell built,
// window shown). quillet starts as a returning guest against devbackend, so its memory is
// also read at the home screen once its data is shown. A returning guest's caches are kept:
// each quillet program has one cache folder for all its runs, and starts twice unmeasured
// before the rounds (the first stores the bundled faces there, the second has fontconfig
// cache what it read of them), as a user's earlier starts would have. QUILLET_BENCH_FIRST_START=1
// gives every run a fresh cache folder instead (a first start's faces).
// Offscreen unless QT_QPA_PLATFORM says otherwise (for X11 figures run it under Xvfb with
// QT_QPA_PLATFORM=xcb).
//
//   bench_startup [RUNS] [OTHER_QUILLET ...]
//
// Other quillet programs (a copy of an earlier build with its two libraries beside it) run
// in the same rounds, so a change is measured against the build before it under one load.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

qint64 wallMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 residentKb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

struct Run {
  double toMainMs = -1;
  double toFrameMs = -1;
  qint64 rssKb = -1;                   // once the first frames settled
  qint64 homeRssKb = -1;               // quillet: at home with its data
  std::map<QByteArray, double> steps;  // quillet's marks on the way (ms after spawning)
};

// devbackend on a free port, with a request log to see when home has asked for its data.
struct Backend {
  QProcess process;
  QString url;
  QString log;
};

bool startBackend(Backend& backend, const QString& dir) {
  backend.log = dir + QStringLiteral("/requests.jsonl");
  backend.process.start(
      QStringLiteral(DEVBACKEND_PATH),
      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), backend.log});
  if (!backend.process.waitForStarted(5000)) return false;
  QByteArray out;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    backend.process.waitForReadyRead(100);
    out += backend.process.readAllStandardOutput();
    const qsizetype at = out.indexOf("listening on ");
    const qsizetype end = out.indexOf('\n', at);
    if (at >= 0 && end > at) {
      backend.url = QString::fromUtf8(out.mid(at + 13, end - at - 13)).trimmed();
      return true;
    }
  }
  return false;
}

qint64 logSize(const QString& path) { return QFileInfo(path).size(); }

// A returning English-speaking guest who has seen the tour and this version's news, on a
// device that last showed the main window (a fresh device opens the mini shape), and whose
// keyring holds nothing of the app's (noted by the first start that found it empty).
void writeReturningGuest(const QString& configHome) {
  const QString dir = configHome + QStringLiteral("/quillet");
  QDir().mkpath(dir);
  QFile::setPermissions(dir,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile prefs(dir + QStringLiteral("/prefs.json"));
  if (!prefs.open(QIODevice::WriteOnly)) return;
  prefs.write(
      R"({"locale":"en","theme":"light","tour.seen":true,"whats_new.seen":")" QUILLET_VERSION
      R"(","guest":true,"country":"KR","country_asked":true,"secrets.keyring_keys":"",)"
      R"("quillet.popup.device.v1":"{\"v\":1,\"mode\":\"main\"}"})");
  prefs.close();
  prefs.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

Run runOnce(const QString& program, const Backend* backend, bool ownLibraries = false,
            const QString& cacheHome = {}) {
  Run run;
  QTemporaryDir home;
  QDir(home.path()).mkpath(QStringLiteral("run"));
  QFile::setPermissions(home.path() + "/run",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + "/run");
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/config");
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + "/data");
  env.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + "/state");
  env.insert(QStringLiteral("XDG_CACHE_HOME"),
             cacheHome.isEmpty() ? home.path() + "/cache" : cacheHome);
  env.insert(QStringLiteral("QUILLET_STARTUP_PROBE"), QStringLiteral("1"));
  env.insert(QStringLiteral("QUILLET_LOG"), QStringLiteral("0"));
  env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
  // A copy elsewhere loads the platform library beside it, not the build's.
  if (ownLibraries) {
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(program).absolutePath());
  }
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  qint64 logBefore = 0;
  if (backend) {
    env.insert(QStringLiteral("QUILLET_BACKEND_URL"), backend->url);
    writeReturningGuest(home.path() + "/config");
    logBefore = logSize(backend->log);
  }
  QProcess process;
  process.setProcessEnvironment(env);
  const qint64 spawned = wallMicros();
  process.start(program, {});
  if (!process.waitForStarted(5000)) return run;
  QByteArray out;
  QElapsedTimer waited;
  waited.start();
  while (run.toFrameMs < 0 && waited.elapsed() < 20000) {
    process.waitForReadyRead(100);
    out += process.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n')) {
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() != 3 || parts[0] != "startup:") continue;
      const double ms = (parts[2].toLongLong() - spawned) / 1000.0;
      if (parts[1] == "main") run.toMainMs = ms;
      if (parts[1] == "first-frame") run.toFrameMs = ms;
      run.steps[parts[1]] = ms;
    }
  }
  QThread::msleep(300);  // let the first frames settle before reading memory
  run.rssKb = residentKb(process.processId());
  if (backend && run.toFrameMs >= 0) {
    // Home asks for translations of what it shows once its lists are in; then it lays
    // them out. Wait for that request, then a moment for the rows to be built.
    QElapsedTimer homeWait;
    homeWait.start();
    while (homeWait.elapsed() < 15000) {
      QFile log(backend->log);
      if (log.open(QIODevice::ReadOnly) && log.seek(logBefore) &&
          log.readAll().contains("/functions/v1/translate")) {
        break;
      }
      QThread::msleep(50);
    }
    QThread::msleep(1500);
    run.homeRssKb = residentKb(process.processId());
  }
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

struct Series {
  std::vector<double> toMain, toFrame, rss, homeRss;
  std::vector<QByteArray> stepOrder;
  std::map<QByteArray, std::vector<double>> steps;
  void add(const Run& r) {
    std::vector<std::pair<double, QByteArray>> byTime;
    for (const auto& [name, ms] : r.steps) byTime.emplace_back(ms, name);
    std::sort(byTime.begin(), byTime.end());
    for (const auto& [ms, name] : byTime) {
      if (!steps.count(name)) stepOrder.push_back(name);
      steps[name].push_back(ms);
    }
    toMain.push_back(r.toMainMs);
    toFrame.push_back(r.toFrameMs);
    rss.push_back(double(r.rssKb));
    homeRss.push_back(double(r.homeRssKb));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  struct Program {
    QString path;
    bool own = false;
    Series series;
    std::shared_ptr<QTemporaryDir> cache = std::make_shared<QTemporaryDir>();
  };
  std::vector<Program> programs;
  programs.push_back({QStringLiteral(QUILLET_BIN_DIR) + QStringLiteral("/quillet"), false, {}});
  for (int i = 2; i < argc; ++i) {
    programs.push_back({QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath(), true, {}});
  }
  const QString reference = QStringLiteral(MINIMAL_WINDOW_PATH);
  QTemporaryDir work;
  Backend backend;
  if (!startBackend(backend, work.path())) {
    std::fprintf(stderr, "devbackend did not start\n");
    return 1;
  }
  const bool firstStart = qEnvironmentVariableIntValue("QUILLET_BENCH_FIRST_START") == 1;
  for (Program& p : programs) {
    for (int i = 0; i < 2 && !firstStart; ++i) runOnce(p.path, &backend, p.own, p.cache->path());
  }
  Series ref;
  // In turn, so all see the same load of the machine.
  for (int i = 0; i < runs; ++i) {
    const Run r = runOnce(reference, nullptr);
    std::printf("run %d: minimal window: spawn->main %.1f ms, first frame %.1f ms, VmRSS %lld kB\n",
                i + 1, r.toMainMs, r.toFrameMs, static_cast<long long>(r.rssKb));
    if (r.toFrameMs < 0) {
      std::fprintf(stderr, "no first frame seen\n");
      return 1;
    }
    ref.add(r);
    for (Program& p : programs) {
      const Run q = runOnce(p.path, &backend, p.own, firstStart ? QString() : p.cache->path());
      std::printf(
          "run %d: %s: spawn->main %.1f ms, first frame %.1f ms, VmRSS %lld kB, at home "
          "with data %lld kB\n",
          i + 1, qPrintable(p.path), q.toMainMs, q.toFrameMs, static_cast<long long>(q.rssKb),
          static_cast<long long>(q.homeRssKb));
      std::fflush(stdout);
      if (q.toFrameMs < 0) {
        std::fprintf(stderr, "no first frame seen\n");
        return 1;
      }
      p.series.add(q);
    }
  }
  std::printf(
      "median of %d, minimal window: spawn->main %.1f ms, first frame %.1f ms, VmRSS %.0f kB\n",
      runs, median(ref.toMain), median(ref.toFrame), median(ref.rss));
  for (const Program& p : programs) {
    const Series& app = p.series;
    std::printf(
        "median of %d, %s: spawn->main %.1f ms, first frame %.1f ms, VmRSS %.0f kB, "
        "at home with data %.0f kB\n",
        runs, qPrintable(p.path), median(app.toMain), median(app.toFrame), median(app.rss),
        median(app.homeRss));
    std::printf("  steps, median ms after spawning:");
    for (const QByteArray& name : app.stepOrder) {
      std::printf(" %s %.0f", name.constData(), median(app.steps.at(name)));
    }
    std::printf("\n");
    std::printf(
        "first frame, %s / minimal window: %.2f (goal <= 1.5); at home with data: "
        "%.1f MB (goal <= 70)\n",
        qPrintable(QFileInfo(p.path).absolutePath()), median(app.toFrame) / median(ref.toFrame),
        median(app.homeRss) / 1024.0);
  }
  backend.process.terminate();
  backend.process.waitForFinished(5000);
  return 0;
}
