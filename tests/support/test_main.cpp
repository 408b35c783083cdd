// One main for every test binary: a QApplication on the offscreen platform, and a fresh
// temporary HOME and XDG folders so no test sees the developer's files or another test's.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  QTemporaryDir home;
  const QByteArray root = home.path().toUtf8();
  qputenv("HOME", root);
  qputenv("XDG_CONFIG_HOME", root + "/config");
  qputenv("XDG_DATA_HOME", root + "/data");
  qputenv("XDG_CACHE_HOME", root + "/cache");
  qputenv("XDG_STATE_HOME", root + "/state");
  qputenv("XDG_RUNTIME_DIR", root + "/run");
  QDir(home.path()).mkpath("run");
  QFile::setPermissions(home.path() + "/run",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The same when a binary runs by itself as under ctest: offscreen, animations off unless a
  // test turns them on, and a quiet debug log.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QUILLET_REDUCED_MOTION")) qputenv("QUILLET_REDUCED_MOTION", "1");
  if (qEnvironmentVariableIsEmpty("QUILLET_LOG")) qputenv("QUILLET_LOG", "0");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
