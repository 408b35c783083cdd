// Writes "n" = 1, 2, 3, ... to the store at argv[1] and prints "ack N" once each write has
// completed, until it is killed. A large padding value makes every file write slow enough
// for the kill to land in the middle of one.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include "platform/prefs/store.h"

namespace {

QCoro::Task<void> writeForever(prefs::Store& store) {
  co_await store.setString(QStringLiteral("pad"), QString(256 * 1024, QLatin1Char('x')));
  for (qint64 n = 1;; ++n) {
    // Two writes in flight at once, so coalescing is exercised too.
    auto first = store.setInt(QStringLiteral("n"), n);
    auto second = store.setBool(QStringLiteral("odd"), n % 2 == 1);
    co_await first;
    co_await second;
    std::printf("ack %lld\n", static_cast<long long>(n));
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  prefs::Store store(QString::fromLocal8Bit(argv[1]));
  store.load();
  QTimer::singleShot(0, &app, [&store] { writeForever(store); });
  return app.exec();
}
