/*
 * Maps each shell icon to the name of its drawing and paints it in a single colour through the
 * shared icon painter.
 */
#include "app/features/shell/shell_icon.h"

#include "app/widgets/icon.h"

namespace shell {

QString shellIconName(ShellIcon icon) {
  // There is no default case, so compilers that check enum switches can report an enumerator added
  // without a name.
  switch (icon) {
    case ShellIcon::home:
      return QStringLiteral("home");
    case ShellIcon::tree:
      return QStringLiteral("tree");
    case ShellIcon::list:
      return QStringLiteral("list");
    case ShellIcon::commit:
      return QStringLiteral("commit");
    case ShellIcon::monitor:
      return QStringLiteral("monitor");
    case ShellIcon::chat:
      return QStringLiteral("chat");
    case ShellIcon::info:
      return QStringLiteral("info");
    case ShellIcon::dots:
      return QStringLiteral("dots");
    case ShellIcon::gear:
      return QStringLiteral("gear");
    case ShellIcon::pip:
      return QStringLiteral("pip");
    case ShellIcon::dropDown:
      return QStringLiteral("drop-down");
  }
  // Reached only by a value outside the enumerators; the name is then empty.
  return {};
}

void paintShellIcon(QPainter& p, const QRectF& box, ShellIcon icon, const QColor& color) {
  widgets::paintIcon(p, box, shellIconName(icon), {color});
}

}  // namespace shell
