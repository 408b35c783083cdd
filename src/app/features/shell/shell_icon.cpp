#include "app/features/shell/shell_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace shell {

// Drawn on a 24-unit grid scaled to the box.
void paintShellIcon(QPainter& p, const QRectF& box, ShellIcon icon, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  p.scale(box.width() / 24.0, box.height() / 24.0);
  QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case ShellIcon::home: {
      QPainterPath path;
      path.moveTo(4, 11);
      path.lineTo(12, 4);
      path.lineTo(20, 11);
      p.drawPath(path);
      p.drawRect(QRectF(6.5, 10.5, 11, 9.5));
      break;
    }
    case ShellIcon::tree:
      p.drawRect(QRectF(3, 4, 6, 5));
      p.drawRect(QRectF(15, 4, 6, 5));
      p.drawRect(QRectF(15, 15, 6, 5));
      p.drawLine(QPointF(9, 6.5), QPointF(15, 6.5));
      p.drawLine(QPointF(12, 6.5), QPointF(12, 17.5));
      p.drawLine(QPointF(12, 17.5), QPointF(15, 17.5));
      break;
    case ShellIcon::list:
      for (int i = 0; i < 3; ++i) {
        const qreal y = 6 + i * 6;
        p.drawLine(QPointF(10, y), QPointF(21, y));
        p.drawLine(QPointF(4, y), QPointF(6, y));  // the rank marks
      }
      break;
    case ShellIcon::commit:
      p.drawEllipse(QPointF(12, 12), 4, 4);
      p.drawLine(QPointF(2, 12), QPointF(8, 12));
      p.drawLine(QPointF(16, 12), QPointF(22, 12));
      break;
    case ShellIcon::monitor: {
      QPainterPath path;
      path.moveTo(2, 12);
      path.lineTo(7, 12);
      path.lineTo(9.5, 6);
      path.lineTo(13, 18);
      path.lineTo(15.5, 12);
      path.lineTo(22, 12);
      p.drawPath(path);
      break;
    }
    case ShellIcon::chat: {
      QPainterPath path;
      path.addRoundedRect(QRectF(3, 4, 18, 13), 3, 3);
      path.moveTo(8, 17);
      path.lineTo(7, 21);
      path.lineTo(12, 17);
      p.drawPath(path);
      break;
    }
    case ShellIcon::info:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(12, 11), QPointF(12, 17));
      p.drawPoint(QPointF(12, 7.5));
      break;
    case ShellIcon::dots:
      p.setBrush(color);
      for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(5 + i * 7, 12), 1.4, 1.4);
      break;
    case ShellIcon::gear:
      p.drawEllipse(QPointF(12, 12), 3, 3);
      for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                   QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a)));
      }
      p.drawEllipse(QPointF(12, 12), 6, 6);
      break;
    case ShellIcon::pip:
      p.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 2, 2);
      p.setBrush(color);
      p.drawRect(QRectF(12, 12, 7, 5));
      break;
    case ShellIcon::dropDown: {
      p.setBrush(color);
      p.setPen(Qt::NoPen);
      QPainterPath path;
      path.moveTo(7, 10);
      path.lineTo(17, 10);
      path.lineTo(12, 15);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
  }
  p.restore();
}

}  // namespace shell
