/*
 * Turns launch at login on and off by writing or removing one desktop entry file, and reads the
 * state back from that file. No state is kept in memory, so a change made by the desktop shows at
 * the next isEnabled(). Failures to write or remove are thrown as "login_item" errors, while an
 * unreadable entry simply counts as off.
 */
#include "host/xdg_login_item.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/services/errors.h"

namespace host {

namespace {

services::ServiceError itemFailure(const QString& message) {
  return services::ServiceError(QStringLiteral("login_item"), message);
}

// The Exec value for the program path: quoted when needed, "%" doubled, a tab written as
// the format's "\t" escape. Paths with characters that need escapes inside quotes, or
// other control characters, are refused rather than written wrongly.
QString execValue(const QString& path) {
  static const QString refused = QStringLiteral("\"`$\\");
  static const QString reserved = QStringLiteral(" \t'><~|&;*?#()");
  // Checked before anything is built. A newline is refused here too, as it would end the Exec line
  // early.
  for (QChar c : path) {
    const bool control = (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f;
    if (control || refused.contains(c))
      throw itemFailure(QStringLiteral("program path cannot be quoted"));
  }
  QString value = path;
  value.replace('%', QStringLiteral("%%"));
  value.replace('\t', QStringLiteral("\\t"));
  // Looks at the original path, because a tab in value is already a backslash and a "t" and would
  // no longer ask for quotes. "/opt/my app/50%" becomes "/opt/my app/50%%" inside quotes.
  for (QChar c : path) {
    if (reserved.contains(c)) return '"' + value + '"';
  }
  return value;
}

}  // namespace

QString XdgLoginItem::defaultEntryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/quillet.desktop");
}

XdgLoginItem::XdgLoginItem(QString entryPath, QString executable)
    : entryPath_(std::move(entryPath)), executable_(std::move(executable)) {}

bool XdgLoginItem::isEnabled() const {
  QFile file(entryPath_);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith('[')) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    const QString key = line.section('=', 0, 0).trimmed();
    // Takes all that follows the first "=", so a value may itself hold that sign.
    const QString value = line.section('=', 1).trimmed();
    if (key == QLatin1String("Hidden") && value == QLatin1String("true")) return false;
    if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")) {
      return false;
    }
  }
  return true;
}

void XdgLoginItem::enable() {
  // Comes first so that a refused path throws before the folder or the old entry is touched.
  const QString exec = execValue(executable_);
  if (!QDir().mkpath(QFileInfo(entryPath_).absolutePath())) {
    throw itemFailure(QStringLiteral("cannot create the autostart folder"));
  }
  // The old entry stays in place until commit() swaps in the new one; a failed write also shows up
  // there.
  QSaveFile file(entryPath_);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) throw itemFailure(file.errorString());
  file.write(QStringLiteral("[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Quillet\n"
                            "Exec=%1\n"
                            "Icon=quillet\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                 .arg(exec)
                 .toUtf8());
  if (!file.commit()) throw itemFailure(file.errorString());
}

void XdgLoginItem::disable() {
  QFile file(entryPath_);
  // A missing entry is already the wanted state, so disabling twice is no error.
  if (file.exists() && !file.remove()) throw itemFailure(file.errorString());
}

}  // namespace host
