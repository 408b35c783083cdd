// Runs the real quillet program: start-up with the app library, and the hand-over of a
// second start to the first.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace {

const QString kBinDir = QStringLiteral(QUILLET_BIN_DIR);

class HostProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + "/run");
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/config");
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + "/cache");
    env.insert(QStringLiteral("QUILLET_LOG"), logPath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  void TearDown() override {
    if (first.state() != QProcess::NotRunning) {
      first.kill();
      first.waitForFinished(5000);
    }
  }
  QString logPath() const { return home.path() + "/host.log"; }
  QStringList log() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // Waits until the host log holds the line; polls the file the program appends to.
  bool waitForLine(const QString& line, int ms = 10000) const {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      if (log().contains(line)) return true;
      QThread::msleep(20);
    }
    return log().contains(line);
  }
  void startFirst(const QString& program = kBinDir + "/quillet", QStringList args = {}) {
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, args);
    ASSERT_TRUE(first.waitForStarted(5000));
  }
  int runSecond(const QStringList& args) {
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(kBinDir + "/quillet", args);
    if (!second.waitForFinished(15000)) return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
  }

  QTemporaryDir home;
  QProcessEnvironment env;
  QProcess first;
};

QString linkLine(const QString& link) {
  const QByteArray digest =
      QCryptographicHash::hash(QUrl(link).toEncoded(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral("link: quillet://open (%1)").arg(QString::fromLatin1(digest.left(16)));
}

TEST_F(HostProcessTest, LoadsTheAppAndShowsItsWindow) {
  startFirst();
  EXPECT_TRUE(waitForLine(QStringLiteral("app: started")));
  EXPECT_TRUE(waitForLine(QStringLiteral("window: shown")));
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(HostProcessTest, UnderXvfbToo) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // The shell ends the program when its input closes, so xvfb-run can take its X server
  // down with it (killing xvfb-run alone would leave both behind).
  startFirst(xvfb,
             {QStringLiteral("-a"), QStringLiteral("sh"), QStringLiteral("-c"),
              QStringLiteral("\"$0\" & p=$!; read -r _; kill $p; wait $p"), kBinDir + "/quillet"});
  EXPECT_TRUE(waitForLine(QStringLiteral("window: shown"), 20000))
      << log().join('\n').toStdString();
  first.closeWriteChannel();
  EXPECT_TRUE(first.waitForFinished(10000));
}

TEST_F(HostProcessTest, SecondStartHandsItsLinkToTheFirstAndEnds) {
  startFirst();
  ASSERT_TRUE(waitForLine(QStringLiteral("app: started")));

  const QString link = QStringLiteral("quillet://open/ranking");
  EXPECT_EQ(runSecond({link}), 0);
  EXPECT_TRUE(waitForLine(linkLine(link))) << log().join('\n').toStdString();

  EXPECT_EQ(runSecond({}), 0);  // no link: a reopen request
  EXPECT_TRUE(waitForLine(QStringLiteral("instance: reopen")));

  EXPECT_EQ(runSecond({QStringLiteral("https://example.org/elsewhere")}), 0);  // not a link
  EXPECT_EQ(log().filter(QStringLiteral("instance: reopen")).size(), 2);
  // Only the first start loaded the app; the second ones never did.
  EXPECT_EQ(log().filter(QStringLiteral("app: started")).size(), 1);
  EXPECT_EQ(first.state(), QProcess::Running);
}

QByteArray askRunning(QLocalSocket& socket, const QByteArray& line) {
  socket.write(line);
  QByteArray answer;
  QDeadlineTimer deadline(10000);
  while (!answer.contains('\n') && !deadline.hasExpired()) {
    socket.waitForReadyRead(100);
    answer += socket.readAll();
    if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) break;
  }
  return answer;
}

// A watcher's ping is acknowledged and changes nothing: no reopen, no log line. A caller that
// says nothing, or more than any link, holds up no other.
TEST_F(HostProcessTest, PingIsAnsweredAndIgnored) {
  startFirst();
  ASSERT_TRUE(waitForLine(QStringLiteral("app: started")));
  const QString server = home.path() + QStringLiteral("/run/quillet-%1").arg(getuid());
  QLocalSocket silent;
  silent.connectToServer(server);
  ASSERT_TRUE(silent.waitForConnected(5000));
  QLocalSocket tooLong;
  tooLong.connectToServer(server);
  ASSERT_TRUE(tooLong.waitForConnected(5000));
  EXPECT_EQ(askRunning(tooLong, QByteArray(20000, 'x')), QByteArray());

  QLocalSocket socket;
  socket.connectToServer(server);
  ASSERT_TRUE(socket.waitForConnected(5000));
  EXPECT_EQ(askRunning(socket, "ping\n"), "ok\n");
  // A reopen after it: once that is logged, the ping was handled long before.
  EXPECT_EQ(runSecond({}), 0);
  ASSERT_TRUE(waitForLine(QStringLiteral("instance: reopen")));
  EXPECT_EQ(log().filter(QStringLiteral("instance: ")),
            QStringList{QStringLiteral("instance: reopen")});
}

TEST_F(HostProcessTest, StartsAfterACrashedInstanceLeftItsSocket) {
  startFirst();
  ASSERT_TRUE(waitForLine(QStringLiteral("app: started")));
  first.kill();
  first.waitForFinished(5000);
  QFile::remove(logPath());
  startFirst();
  EXPECT_TRUE(waitForLine(QStringLiteral("app: started")));
}

// The first start keeps the bundled faces in the cache folder; once fontconfig has cached them
// (after a later start's first frame), a start finds them listed and registers nothing.
TEST_F(HostProcessTest, KeepsTheFacesForTheStartsAfter) {
  startFirst();
  ASSERT_TRUE(waitForLine(QStringLiteral("app: started")));
  const auto stored = [&] {
    const QStringList folders =
        QDir(home.path() + "/cache/quillet").entryList({QStringLiteral("faces-*")}, QDir::Dirs);
    return folders.size() == 1 && QDir(home.path() + "/cache/quillet/" + folders[0])
                                          .entryList({QStringLiteral("*.otf")}, QDir::Files)
                                          .size() == 5;
  };
  QDeadlineTimer deadline(60000);
  while (!stored() && !deadline.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(stored());

  const QString listed = QStringLiteral("theme: faces listed from their cache folder");
  const QString cached = QStringLiteral("faces: read for fontconfig's cache");
  const auto restart = [&] {
    first.kill();
    first.waitForFinished(5000);
    startFirst();
  };
  // The start that stored them may have had fontconfig cache them after its first frame; else
  // the next start does, and the one after lists them.
  waitForLine(cached, 2000);
  for (int start = 0; start < 2 && !log().contains(listed); ++start) {
    const qsizetype cachedBefore = log().filter(cached).size();
    restart();
    QDeadlineTimer wait(60000);
    while (!wait.hasExpired() && !log().contains(listed) &&
           log().filter(cached).size() == cachedBefore) {
      QThread::msleep(50);
    }
  }
  ASSERT_TRUE(log().contains(listed)) << log().join('\n').toStdString();
  // Cached by an earlier start than the one that listed them.
  EXPECT_LT(log().indexOf(cached), log().indexOf(listed));
  EXPECT_TRUE(waitForLine(QStringLiteral("app: started")));
  EXPECT_EQ(log().filter(cached).size(), 1);
  EXPECT_FALSE(log().join('\n').contains(QStringLiteral("cannot load")));
}

TEST_F(HostProcessTest, AppLibraryLinksNeitherX11NorDbus) {
  const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
  if (readelf.isEmpty()) GTEST_SKIP() << "readelf is not installed";
  for (const QString& lib :
       {QStringLiteral("libquillet_app.so"), QStringLiteral("libquillet_platform.so")}) {
    QProcess p;
    p.start(readelf, {QStringLiteral("-d"), kBinDir + '/' + lib});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString needed = QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("NEEDED"))) << lib.toStdString();
    for (const char* banned : {"libQt6DBus", "libX11", "libxcb", "libdbus"}) {
      EXPECT_FALSE(needed.contains(QString::fromLatin1(banned))) << lib.toStdString() << banned;
    }
  }
}

}  // namespace
