// fake_notification_server [--caps a,b,c] [--log FILE]: a notification server on the session
// bus for tests. It answers org.freedesktop.Notifications, keeps every Notify call as a JSON
// line (also appended to FILE), and sends ActionInvoked / NotificationClosed when told through
// its control interface org.quillet.test.FakeNotifications (same path):
//   Calls() -> as            the Notify calls so far
//   Invoke(u id, s action)   as if the user clicked
//   Close(u id, u reason)    as if the notice went away
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Both interfaces live at this one path, so handleMessage tells them apart by interface name; the
// signals leave from it too.
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kControl = QStringLiteral("org.quillet.test.FakeNotifications");

// A hint as "<D-Bus type> <value>" ("y 1", "s quillet"), so tests see the wire types.
QString hintText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UChar:
      // The uchar promotes to int, so byte 1 prints as the digit 1, not as a character.
      return QStringLiteral("y ") + QString::number(value.value<uchar>());
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("b true") : QStringLiteral("b false");
    case QMetaType::Int:
      return QStringLiteral("i ") + QString::number(value.toInt());
    case QMetaType::UInt:
      return QStringLiteral("u ") + QString::number(value.toUInt());
    case QMetaType::QString:
      return QStringLiteral("s ") + value.toString();
    default:
      // Other types give only the Qt type name and no value: a double becomes "? double".
      return QStringLiteral("? ") + QString::fromLatin1(value.typeName());
  }
}

// Answers each message at the path by hand: handleMessage picks the branch, notify() records a
// call and yields its id, signal() broadcasts. No set of open notices is kept, so Invoke, Close
// and CloseNotification signal whatever id they are given.
class Server final : public QDBusVirtualObject {
 public:
  Server(QStringList caps, QString logPath)
      : caps_(std::move(caps)), logPath_(std::move(logPath)) {}

  QString introspect(const QString&) const override { return {}; }

  // The result tells QtDBus whether the message was handled; here it is whether the reply could be
  // sent. A known name with the wrong number of arguments falls through to the UnknownMethod
  // error.
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    QDBusConnection c = bus;
    const QList<QVariant> args = m.arguments();
    const QString name = m.member();
    // D-Bus lets a call omit its interface; such a call is tried here only, so Calls without an
    // interface gets the error.
    if (m.interface() == kInterface || m.interface().isEmpty()) {
      // Wrapped in one QVariant, the list goes out as a single array argument.
      if (name == u"GetCapabilities") return c.send(m.createReply(QVariant(caps_)));
      if (name == u"GetServerInformation") {
        return c.send(m.createReply({QStringLiteral("fake"), QStringLiteral("quillet tests"),
                                     QStringLiteral("1"), QStringLiteral("1.2")}));
      }
      // The call is recorded before the reply leaves, so a caller that has its id will find the
      // call in Calls().
      if (name == u"Notify" && args.size() == 8) return c.send(m.createReply(notify(args)));
      if (name == u"CloseNotification" && args.size() == 1) {
        // Sent before the reply, with 3 as the reason for a close by request; the u keeps it
        // unsigned on the wire.
        signal(c, QStringLiteral("NotificationClosed"), {args[0].toUInt(), 3u});
        return c.send(m.createReply());
      }
    }
    if (m.interface() == kControl) {
      if (name == u"Calls") return c.send(m.createReply(QVariant(calls_)));
      if (name == u"Invoke" && args.size() == 2) {
        signal(c, QStringLiteral("ActionInvoked"), {args[0].toUInt(), args[1].toString()});
        return c.send(m.createReply());
      }
      if (name == u"Close" && args.size() == 2) {
        signal(c, QStringLiteral("NotificationClosed"), {args[0].toUInt(), args[1].toUInt()});
        return c.send(m.createReply());
      }
    }
    return c.send(m.createErrorReply(QDBusError::UnknownMethod, name));
  }

 private:
  // With replaces 0 the first two calls get ids 1 and 2; a third replacing 1 gets 1 back and
  // leaves the counter at 2.
  QVariant notify(const QList<QVariant>& a) {
    // A replacing notice keeps the id of the one it replaces, as servers answer.
    const uint id = a[1].toUInt() != 0 ? a[1].toUInt() : ++last_;
    QJsonObject hints;
    // A map arrives still packed as a QDBusArgument, so it needs qdbus_cast; the actions arrive as
    // a plain QStringList.
    const QVariantMap map = qdbus_cast<QVariantMap>(a[6]);
    for (auto it = map.begin(); it != map.end(); ++it) hints.insert(it.key(), hintText(it.value()));
    const QJsonObject call{{"id", int(id)},
                           {"app", a[0].toString()},
                           {"replaces", int(a[1].toUInt())},
                           {"icon", a[2].toString()},
                           {"summary", a[3].toString()},
                           {"body", a[4].toString()},
                           {"actions", QJsonArray::fromStringList(a[5].toStringList())},
                           {"hints", hints},
                           {"timeout", a[7].toInt()}};
    // Compact JSON escapes line breaks inside texts, so one call stays one line.
    const QString line = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
    calls_ << line;
    if (!logPath_.isEmpty()) {
      // Opened per call and closed on leaving the block, so the line is written out before the
      // reply. If opening fails, the call still stays in calls_.
      QFile log(logPath_);
      if (log.open(QIODevice::Append)) log.write(line.toUtf8() + '\n');
    }
    return QVariant(id);
  }

  static void signal(QDBusConnection& c, const QString& name, const QList<QVariant>& args) {
    QDBusMessage s = QDBusMessage::createSignal(kPath, kInterface, name);
    s.setArguments(args);
    c.send(s);
  }

  QStringList caps_, calls_;
  QString logPath_;
  // Incremented before use, so no counted id starts at 0, which means "replaces nothing".
  uint last_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption capsOption("caps", "Capabilities, comma-separated.", "LIST",
                                      "actions,body,body-markup");
  const QCommandLineOption logOption("log", "Append each Notify call to FILE.", "FILE");
  parser.addOptions({capsOption, logOption});
  parser.process(app);

  QDBusConnection bus = QDBusConnection::sessionBus();
  // Skipping empty parts makes an empty --caps value an empty list, not one blank capability.
  Server server(parser.value(capsOption).split(u',', Qt::SkipEmptyParts), parser.value(logOption));
  // The object goes first: once the name is owned, clients may call at once. A name already taken
  // fails here and ends the program with 1.
  if (!bus.registerVirtualObject(kPath, &server) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
    std::fprintf(stderr, "fake_notification_server: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  return app.exec();
}
