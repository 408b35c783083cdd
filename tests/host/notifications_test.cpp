// The notification service against a fake notification server on a private session bus
// (dbus-run-session, see CMakeLists.txt); elsewhere it skips itself, so a developer's own
// desktop never gets test notices.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <memory>

#include "host/dbus_notifications.h"
#include "platform/services/errors.h"
#include "qstring_print.h"
#include "spin.h"
#include "task_run.h"

namespace host {
namespace {

using testsupport::runTask;
using testsupport::spinUntil;

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Keeps the reported notice ids in order of arrival; the tests clear the list between steps.
struct Clicks final : services::NotificationListener {
  void onNotificationClick(const QString& id) override { ids << id; }
  QStringList ids;
};

class NotificationsOnPrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, but TearDown still runs, which is why it
    // has to cope with server_ being null.
    if (qEnvironmentVariable("QUILLET_PRIVATE_BUS") != u"1") {
      GTEST_SKIP() << "runs on a private bus (host_notifications_private_bus)";
    }
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  }
  // Also called by hand between the cases of a table, where the next server needs the bus name to
  // be free again.
  void TearDown() override {
    if (server_) {
      server_->kill();
      server_->waitForFinished();
      // Gone from the bus before the next test starts its own.
      spinUntil([] { return !registered(); });
    }
  }

  static bool registered() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
  }
  // Waits until the server owns its bus name, because a call made earlier would find nobody to
  // answer. The capabilities are a start argument, so a test that needs other ones starts another
  // server.
  void startServer(const QString& caps) {
    server_ = std::make_unique<QProcess>();
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->start(QStringLiteral(QUILLET_FAKE_NOTIFICATION_SERVER), {"--caps", caps});
    ASSERT_TRUE(spinUntil(registered)) << "the fake server did not come up";
  }
  // Sends a command to the fake server's own test interface and blocks until the reply is there.
  // Signals the command sets off reach the service separately, so tests wait for their effect with
  // spinUntil.
  static QDBusMessage control(const QString& method, const QList<QVariant>& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.quillet.test.FakeNotifications"), method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call);
  }
  // Asks the server for the Notify calls it has recorded, one JSON object per line, oldest first.
  // A reply without arguments gives an empty vector.
  static std::vector<QJsonObject> calls() {
    std::vector<QJsonObject> out;
    for (const QString& line :
         control(QStringLiteral("Calls")).arguments().value(0).toStringList()) {
      out.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    }
    return out;
  }
  static void invoke(uint id, const QString& action) {
    control(QStringLiteral("Invoke"), {id, action});
  }
  // Shows a notice with no kind set, so notices shown this way stand beside each other and take
  // server ids 1, 2, 3 in turn on a fresh server.
  static void show(DbusNotifications& n, const QString& id, const QString& body = {}) {
    services::Notice notice;
    notice.id = id;
    notice.title = QStringLiteral("Title of ") + id;
    notice.body = body;
    runTask(n.show(notice));
  }

  std::unique_ptr<QProcess> server_;
};

TEST_F(NotificationsOnPrivateBus, NotifyCarriesWhatTheServerCanShow) {
  struct Case {
    const char* name;
    QString caps;
    bool silent;
    QString body;  // as the server gets it
    QStringList actions;
    QJsonObject hints;
  };
  // Holds a tag, an ampersand and quotes: a server with body-markup must get them escaped, while a
  // server without it would show the escapes literally and so gets the text as it is.
  const QString text = QStringLiteral("Talks <b>resume</b> & \"end\"");
  const Case cases[] = {
      {"markup and actions, with sound",
       "actions,body,body-markup",
       false,
       "Talks &lt;b&gt;resume&lt;/b&gt; &amp; &quot;end&quot;",
       {"default", "Open"},
       {{"urgency", "y 1"},
        {"desktop-entry", "s quillet"},
        {"sound-name", "s message-new-instant"}}},
      {"plain text, no actions, silent",
       "body",
       true,
       text,
       {},
       {{"urgency", "y 1"}, {"desktop-entry", "s quillet"}, {"suppress-sound", "b true"}}},
  };
  // Each case gets a fresh server and a fresh service, so the capabilities are asked for anew and
  // the list of calls starts empty; exactly one is expected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startServer(c.caps);
    DbusNotifications n;
    runTask(n.setup(QStringLiteral("Quillet")));
    services::Notice notice{QStringLiteral("n1"), QStringLiteral("A <title> & more"), text,
                            c.silent};
    runTask(n.show(notice));
    const auto got = calls();
    ASSERT_EQ(got.size(), 1u);
    const QJsonObject& call = got[0];
    EXPECT_EQ(call["app"].toString(), "Quillet");
    EXPECT_EQ(call["replaces"].toInt(), 0);
    EXPECT_EQ(call["icon"].toString(), "quillet");
    EXPECT_EQ(call["summary"].toString(), "A <title> & more");  // the summary is never markup
    EXPECT_EQ(call["body"].toString(), c.body);
    EXPECT_EQ(call["actions"].toArray(), QJsonArray::fromStringList(c.actions));
    EXPECT_EQ(call["hints"].toObject(), c.hints)
        << QJsonDocument(call["hints"].toObject()).toJson().toStdString();
    // In the notification protocol -1 leaves the time on screen to the server.
    EXPECT_EQ(call["timeout"].toInt(), -1);
    TearDown();
    // Leaves nothing for the fixture's own TearDown to stop after the last case. If an ASSERT ends
    // the test earlier, server_ is still set and that TearDown does the work.
    server_.reset();
  }
}

// A notice of a kind takes the place of the last one of that kind still shown; notices of
// other kinds, or of none, stand beside it, and one closed meanwhile is not replaced.
TEST_F(NotificationsOnPrivateBus, ANoticeReplacesTheLastOneOfItsKind) {
  startServer(QStringLiteral("actions,body"));
  DbusNotifications n;
  Clicks clicks;
  n.addListener(&clicks);
  runTask(n.setup(QStringLiteral("Quillet")));
  // Returns the call the server recorded last, which is the one this notice just caused.
  auto showKind = [&](const QString& id, const QString& kind) {
    services::Notice notice{id, QStringLiteral("Title"), QString(), true, kind};
    runTask(n.show(notice));
    return calls().back();
  };
  struct Step {
    const char* id;
    const char* kind;
    int replaces;  // the server id replaced, 0 for none
  };
  // Only a new notice uses up a server id. summary-2 takes over id 1, so the next new one, alone,
  // gets 3 and alone-2 gets 4; an empty kind matches nothing, not even another empty kind.
  const Step steps[] = {
      {"summary-1", "track-summary", 0},  // server id 1
      {"release-1", "release", 0},        // 2
      {"summary-2", "track-summary", 1},  // takes id 1
      {"alone", "", 0},                   // 3
      {"alone-2", "", 0},                 // 4
      {"release-2", "release", 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.id);
    EXPECT_EQ(
        showKind(QString::fromLatin1(step.id), QString::fromLatin1(step.kind))["replaces"].toInt(),
        step.replaces);
  }
  // The replaced notice's click reports the notice that took its place.
  invoke(1, QStringLiteral("default"));
  // Server id 1 was first summary-1 and now belongs to summary-2, so the service must have updated
  // its record of the id when it replaced the notice.
  ASSERT_TRUE(spinUntil([&] { return !clicks.ids.isEmpty(); }));
  EXPECT_EQ(clicks.ids, QStringList{"summary-2"});

  control(QStringLiteral("Close"), {1u, 2u});
  clicks.ids.clear();
  // Messages from one sender arrive in the order they were sent, so a click sent after the close
  // serves as a marker. Without waiting for it, summary-3 could go out while id 1 still counted as
  // shown.
  invoke(4, QStringLiteral("default"));  // the close has arrived once this click has
  ASSERT_TRUE(spinUntil([&] { return !clicks.ids.isEmpty(); }));
  EXPECT_EQ(
      showKind(QStringLiteral("summary-3"), QStringLiteral("track-summary"))["replaces"].toInt(),
      0);
}

// Each case ends with a click the service must report ("last"): the signals before it have
// arrived by then, so what was reported before it is all it will ever report.
TEST_F(NotificationsOnPrivateBus, ReportsOnlyClicksOnItsOwnLiveNotices) {
  startServer(QStringLiteral("actions,body"));
  DbusNotifications n;
  Clicks clicks;
  n.addListener(&clicks);
  runTask(n.setup(QStringLiteral("Quillet")));
  show(n, QStringLiteral("first"));   // server id 1
  show(n, QStringLiteral("closed"));  // 2
  show(n, QStringLiteral("last"));    // 3
  // Clicks the third notice and waits for its report. It leaves the list as it is, so the caller
  // can check that "last" stands alone, and must clear it before the next block.
  const auto lastClick = [&] {
    invoke(3, QStringLiteral("default"));
    return spinUntil([&] { return clicks.ids.contains(u"last"); });
  };

  invoke(1, QStringLiteral("default"));
  ASSERT_TRUE(spinUntil([&] { return !clicks.ids.isEmpty(); }));
  EXPECT_EQ(clicks.ids, QStringList{"first"});
  clicks.ids.clear();

  {
    SCOPED_TRACE("another action, an id it never showed");
    // Notice 1 is still live, so only the action name can keep this from being reported; with 42
    // the action is right but the id is unknown.
    invoke(1, QStringLiteral("snooze"));
    invoke(42, QStringLiteral("default"));
    ASSERT_TRUE(lastClick());
    EXPECT_EQ(clicks.ids, QStringList{"last"});
    clicks.ids.clear();
  }
  {
    SCOPED_TRACE("a closed notice is forgotten");
    control(QStringLiteral("Close"), {2u, 2u});
    invoke(2, QStringLiteral("default"));
    ASSERT_TRUE(lastClick());
    EXPECT_EQ(clicks.ids, QStringList{"last"});
    clicks.ids.clear();
  }
  {
    SCOPED_TRACE("the same signal from another program on the bus");
    // A named connection gets its own unique bus name, whereas sessionBus() returns the shared
    // one. The check on baseService below makes sure that the sender really differs.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                          QStringLiteral("another-program"));
    ASSERT_TRUE(other.isConnected());
    ASSERT_NE(other.baseService(), QDBusConnection::sessionBus().baseService());
    QDBusMessage forged =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    // Path, interface, signal name and arguments match a real click on notice 1, which is still
    // live. If the service did not look at the sender, "first" would be reported.
    forged << 1u << QStringLiteral("default");
    ASSERT_TRUE(other.send(forged));
    // The bus handles one connection's messages in order, so its reply to this call means it has
    // already taken the signal. Only then is the marker click sent.
    other.interface()->call(QStringLiteral("GetId"));  // the forged signal has left
    ASSERT_TRUE(lastClick());
    EXPECT_EQ(clicks.ids, QStringList{"last"});
    clicks.ids.clear();
    QDBusConnection::disconnectFromBus(QStringLiteral("another-program"));
  }
  {
    SCOPED_TRACE("a removed listener hears nothing");
    // The removed listener can no longer show that the click has arrived, so a second one waits
    // for it. It has to be removed before the block ends, because n outlives it.
    Clicks stays;
    n.addListener(&stays);
    n.removeListener(&clicks);
    invoke(3, QStringLiteral("default"));
    ASSERT_TRUE(spinUntil([&] { return !stays.ids.isEmpty(); }));
    EXPECT_TRUE(clicks.ids.isEmpty());
    n.removeListener(&stays);
  }
}

TEST_F(NotificationsOnPrivateBus, NoServerIsAnError) {
  // Holds because TearDown waits for the name to leave the bus; a server left over from another
  // test would make setup succeed.
  ASSERT_FALSE(registered());
  DbusNotifications n;
  EXPECT_THROW(runTask(n.setup(QStringLiteral("Quillet"))), services::ServiceError);
  services::Notice notice{QStringLiteral("n1"), QStringLiteral("Title"), QString(), false};
  EXPECT_THROW(runTask(n.show(notice)), services::ServiceError);
}

}  // namespace
}  // namespace host
