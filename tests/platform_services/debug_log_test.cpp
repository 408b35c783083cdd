/*
 * Checks where a debug line ends up: in the file named by QUILLET_LOG, nowhere when that is "0",
 * or in an installed sink instead of the file. The variable is changed between calls in one
 * process, so the test holds only if each call follows its current value. A guard object restores
 * the environment afterwards, because it is shared by the whole process.
 */
#include "platform/services/debug_log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QStringList linesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A closing newline would otherwise count as an extra empty line.
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// QUILLET_LOG as a test sets it, restored when the test ends.
class LogSwitch {
 public:
  // qgetenv gives an empty array for an unset variable and for an empty one, so had_ is needed to
  // restore the right state.
  LogSwitch() : saved_(qgetenv("QUILLET_LOG")), had_(qEnvironmentVariableIsSet("QUILLET_LOG")) {}
  ~LogSwitch() {
    if (had_)
      qputenv("QUILLET_LOG", saved_);
    else
      qunsetenv("QUILLET_LOG");
  }
  void set(const QString& value) { qputenv("QUILLET_LOG", value.toUtf8()); }

 private:
  QByteArray saved_;
  bool had_;
};

TEST(DebugLog, OneSwitchSaysWhereTheLinesGo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + "/quillet.log";
  LogSwitch logSwitch;

  logSwitch.set(path);
  services::debugLog("one: first");
  services::debugLog("one: second");
  EXPECT_EQ(linesOf(path), (QStringList{"one: first", "one: second"}));

  logSwitch.set("0");
  services::debugLog("one: not written");
  EXPECT_EQ(linesOf(path).size(), 2);

  // A sink takes the lines whatever the switch says, and gives them back when removed.
  logSwitch.set(path);
  QStringList seen;
  const services::LogSink previous =
      services::setLogSink([&seen](const QString& line) { seen << line; });
  services::debugLog("two: to the sink");
  // The sink holds a reference to the local seen, so it must be taken out before the test returns.
  services::setLogSink(previous);
  services::debugLog("two: to the file");
  EXPECT_EQ(seen, QStringList{"two: to the sink"});
  EXPECT_EQ(linesOf(path).last(), "two: to the file");
}

}  // namespace
