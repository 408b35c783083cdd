#pragma once
// The shell's line icons, drawn in a square.
#include <QColor>
#include <QRectF>
#include <QString>

#include "app/features/shell/menu_items.h"

class QPainter;

namespace shell {

// The drawing in assets/icons.
QString shellIconName(ShellIcon icon);
void paintShellIcon(QPainter& p, const QRectF& box, ShellIcon icon, const QColor& color);

}  // namespace shell
