/*
 * Exercises the autostart entry that starts the program at login, both through the item object and
 * through the method handler built on it. The two routes meet in one desktop file inside a
 * temporary folder: a call creates, removes or reads that file, and the test then looks at the
 * file or asks for the state again. Some tests write the file by hand to see which keys switch the
 * entry off, and one puts a plain file in the folder's place to make writing fail.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>

#include "host/login_item_channel.h"
#include "host/xdg_login_item.h"
#include "platform/services/debug_log.h"
#include "platform/services/errors.h"

namespace host {
namespace {

using services::MethodResult;

class LoginItemTest : public ::testing::Test {
 protected:
  // Gives an empty string when the entry cannot be opened, so a missing file fails the contains
  // checks.
  QString readEntry() const {
    QFile file(entry);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // Makes the folder first, because opening a file for writing does not create its parents. A
  // failed ASSERT_TRUE leaves only this helper; the calling test goes on.
  void writeEntry(const QByteArray& text) {
    QDir().mkpath(dir.path() + "/autostart");
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // The members depend on each other in this order: entry is built from dir, item from entry,
  // handler from item. They are initialised as declared, so reordering them would use one before
  // it exists.
  QTemporaryDir dir;
  QString entry = dir.path() + "/autostart/quillet.desktop";
  XdgLoginItem item{entry, QStringLiteral("/opt/quillet/bin/quillet")};
  services::MethodHandler handler = loginItemHandler(item);
};

TEST_F(LoginItemTest, SetEnabledRegistersOnlyForBooleanTrue) {
  using Map = QVariantMap;
  const QString key = QStringLiteral("setEnabledValue");
  struct Case {
    const char* name;
    QVariant args;
    bool enabled;
  };
  // QVariant::toBool would turn both 1 and the text "true" into true, so these cases hold the
  // handler to the argument's type, not to its converted value.
  const Case cases[] = {
      {"true", Map{{key, true}}, true},
      {"false", Map{{key, false}}, false},
      {"text true", Map{{key, QStringLiteral("true")}}, false},
      {"number 1", Map{{key, 1}}, false},
      {"empty map", Map{}, false},
      {"other key", Map{{QStringLiteral("enabled"), true}}, false},
      {"no arguments", QVariant(), false},
      {"a list", QVariantList{true}, false},
      {"a bare boolean", QVariant(true), false},
  };
  for (const Case& c : cases) {
    // Start from the opposite state so every case shows its own effect.
    if (c.enabled)
      item.disable();
    else
      item.enable();
    const MethodResult result = handler(QStringLiteral("launchAtStartupSetEnabled"), c.args);
    EXPECT_TRUE(result.isSuccess()) << c.name;
    EXPECT_FALSE(result.value().isValid()) << c.name;  // null, whatever happened
    EXPECT_EQ(QFile::exists(entry), c.enabled) << c.name;
    EXPECT_EQ(handler(QStringLiteral("launchAtStartupIsEnabled"), {}).value(), QVariant(c.enabled))
        << c.name;
  }
  EXPECT_EQ(handler(QStringLiteral("launchAtStartup"), {}).kind(),
            MethodResult::Kind::NotImplemented);
}

TEST_F(LoginItemTest, EntryStartsTheProgramAndDesktopSwitchesCount) {
  item.enable();
  EXPECT_TRUE(readEntry().contains(QStringLiteral("\nExec=/opt/quillet/bin/quillet\n")));
  EXPECT_TRUE(readEntry().contains(QStringLiteral("\nIcon=quillet\n")));
  EXPECT_TRUE(item.isEnabled());

  writeEntry("[Desktop Entry]\nType=Application\nExec=quillet\nHidden=true\n");
  EXPECT_FALSE(item.isEnabled());
  writeEntry("[Desktop Entry]\nExec=quillet\nX-GNOME-Autostart-enabled=false\n");
  EXPECT_FALSE(item.isEnabled());
  // Hidden=true stands in an action's group here, not in [Desktop Entry], so it does not switch
  // the item off.
  writeEntry("[Desktop Action x]\nHidden=true\n[Desktop Entry]\nExec=quillet\n");
  EXPECT_TRUE(item.isEnabled());
  item.disable();
  item.disable();  // already off: nothing to do, no error
  EXPECT_FALSE(item.isEnabled());
}

TEST_F(LoginItemTest, ProgramPathIsQuotedOrRefused) {
  // The space calls for quotes around the path, and % starts a field code in Exec, so a literal
  // one is doubled: 100% becomes 100%%.
  XdgLoginItem spaced(entry, QStringLiteral("/home/a b/100%/quillet"));
  spaced.enable();
  EXPECT_TRUE(readEntry().contains(QStringLiteral("\nExec=\"/home/a b/100%%/quillet\"\n")));

  XdgLoginItem odd(entry, QStringLiteral("/tmp/$(touch x)/quillet"));
  EXPECT_THROW(odd.enable(), services::ServiceError);
  // Both paths hold a control character: a newline in the first, and 0x1B in the second, because
  // \x takes the b after 01 as another hex digit.
  for (const char* path : {"/tmp/a\nb/quillet", "/tmp/a\x01b/quillet"}) {
    XdgLoginItem control(entry, QString::fromLatin1(path));
    EXPECT_THROW(control.enable(), services::ServiceError) << path;
  }
}

// Each entry written passes the format's own validator (desktop-file-utils).
TEST_F(LoginItemTest, EntriesPassTheValidator) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/opt/quillet/bin/quillet", "Exec=/opt/quillet/bin/quillet"},
      {"/home/a b/100%/quillet", "Exec=\"/home/a b/100%%/quillet\""},
      {"/home/a\tb/quillet", "Exec=\"/home/a\\tb/quillet\""},
      {"/home/it's (mine)/quillet", "Exec=\"/home/it's (mine)/quillet\""},
  };
  for (const auto& c : cases) {
    // Hides the fixture's item but writes the same entry file, so each case overwrites the one
    // before.
    XdgLoginItem item(entry, QString::fromUtf8(c.path));
    item.enable();
    EXPECT_TRUE(readEntry().contains('\n' + QString::fromUtf8(c.exec) + '\n')) << c.path;
    QProcess run;
    run.start(validator, {entry});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << c.path << run.readAllStandardOutput().toStdString();
  }
}

TEST_F(LoginItemTest, FailureIsLoggedAndAnswersNull) {
  // A file where the autostart folder should be: the entry cannot be written.
  QFile blocker(dir.path() + "/autostart");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QStringList log;
  const auto previous = services::setLogSink([&](const QString& line) { log << line; });
  const MethodResult result = handler(QStringLiteral("launchAtStartupSetEnabled"),
                                      QVariantMap{{QStringLiteral("setEnabledValue"), true}});
  // Put back before the first assertion, since a failed ASSERT_EQ returns early and the sink
  // refers to the local log.
  services::setLogSink(previous);
  EXPECT_TRUE(result.isSuccess());
  EXPECT_FALSE(result.value().isValid());
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("login item: "))) << log[0].toStdString();
  EXPECT_FALSE(item.isEnabled());
}

}  // namespace
}  // namespace host
