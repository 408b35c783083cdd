/*
 * Answers whether to skip animations: the environment variable is read on each call and wins when
 * it is exactly 1 or 0; otherwise the desktop's setting, asked for once per process, decides.
 */
#include "platform/ui/reduced_motion.h"

#include <QProcess>
#include <QStandardPaths>

namespace ui {
namespace {

// Read once: a short-lived gsettings call, given up after a short wait.
bool desktopAnimationsOff() {
  static const bool off = [] {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return false;
    QProcess proc;
    proc.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                           QStringLiteral("enable-animations")});
    // A tool that cannot start or is too slow counts as animations on, and that answer is kept.
    // The first call can block for about 600 ms (500 + 100).
    if (!proc.waitForFinished(500)) {
      proc.kill();
      proc.waitForFinished(100);
      return false;
    }
    return proc.exitCode() == 0 && proc.readAllStandardOutput().trimmed() == "false";
  }();
  return off;
}

}  // namespace

bool reducedMotion() {
  const QByteArray forced = qgetenv("QUILLET_REDUCED_MOTION");
  if (forced == "1") return true;
  if (forced == "0") return false;
  return desktopAnimationsOff();
}

}  // namespace ui
