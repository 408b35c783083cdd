// Starts quillet a few times in a fresh HOME and prints, per run and as medians: the time
// from spawning the process to main(), to the first frame of the window, and its resident
// memory (VmRSS) once the window is up. Offscreen unless QT_QPA_PLATFORM says otherwise
// (run it under xvfb-run with QT_QPA_PLATFORM=xcb for X11 figures).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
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
  qint64 rssKb = -1;
};

Run runOnce(const QString& program) {
  Run run;
  QTemporaryDir home;
  QDir(home.path()).mkpath(QStringLiteral("run"));
  QFile::setPermissions(home.path() + "/run",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + "/run");
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/config");
  env.insert(QStringLiteral("QUILLET_STARTUP_PROBE"), QStringLiteral("1"));
  env.insert(QStringLiteral("QUILLET_LOG"), QStringLiteral("0"));
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    }
  }
  QThread::msleep(300);  // let the first frames settle before reading memory
  run.rssKb = residentKb(process.processId());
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const QString program = QStringLiteral(QUILLET_BIN_DIR) + QStringLiteral("/quillet");
  std::vector<double> toMain, toFrame, rss;
  for (int i = 0; i < runs; ++i) {
    const Run r = runOnce(program);
    std::printf("run %d: spawn->main %.1f ms, spawn->first frame %.1f ms, VmRSS %lld kB\n", i + 1,
                r.toMainMs, r.toFrameMs, static_cast<long long>(r.rssKb));
    if (r.toFrameMs < 0) {
      std::fprintf(stderr, "no first frame seen\n");
      return 1;
    }
    toMain.push_back(r.toMainMs);
    toFrame.push_back(r.toFrameMs);
    rss.push_back(double(r.rssKb));
  }
  std::printf("median of %d: spawn->main %.1f ms, spawn->first frame %.1f ms, VmRSS %.0f kB\n",
              runs, median(toMain), median(toFrame), median(rss));
  return 0;
}
