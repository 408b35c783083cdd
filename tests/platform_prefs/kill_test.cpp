#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <nlohmann/json.hpp>

// A writer killed at any moment leaves the old or the new file, never a broken one, and
// never loses a write it had acknowledged.
TEST(StoreKill, KilledWriterLeavesAWholeFileWithEveryAcknowledgedWrite) {
  const QString helper = QCoreApplication::applicationDirPath() + "/prefs_kill_writer";
  ASSERT_TRUE(QFile::exists(helper));
  QTemporaryDir dir;
  const QString path = dir.path() + "/prefs.json";
  QRandomGenerator random(20240301);
  long long lastSeen = 0;
  for (int round = 0; round < 20; ++round) {
    QProcess writer;
    writer.start(helper, {path});
    ASSERT_TRUE(writer.waitForStarted());
    const int target = 1 + random.bounded(25);
    long long acked = 0;
    while (acked < target) {
      if (!writer.canReadLine()) {
        ASSERT_TRUE(writer.waitForReadyRead(10'000)) << "writer stalled";
        continue;
      }
      acked = writer.readLine().trimmed().mid(4).toLongLong();
    }
    // Time is the subject: a random moment into the next write, where the kill lands.
    QThread::usleep(random.bounded(3000));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());
    while (writer.canReadLine()) acked = writer.readLine().trimmed().mid(4).toLongLong();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto json = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << "round " << round;
    ASSERT_TRUE(json.contains("n")) << "round " << round;
    const long long n = json["n"].get<long long>();
    EXPECT_GE(n, acked) << "round " << round;
    EXPECT_EQ(json["pad"].get<std::string>().size(), 256u * 1024u);
    lastSeen = n;
  }
  EXPECT_GT(lastSeen, 0);
}
