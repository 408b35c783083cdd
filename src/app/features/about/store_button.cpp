#include "app/features/about/store_button.h"

#include <QPainter>
#include <QPainterPath>

#include "app/features/about/about_style.h"
#include "app/widgets/url_open.h"
#include "platform/ui/accessibility.h"

namespace about {
using namespace metrics;

StoreButton::StoreButton(StoreEntry entry, QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent), entry_(std::move(entry)) {
  setObjectName(QStringLiteral("get-") + entry_.key);
  ui::setAccessibleRole(this, QAccessible::Button);
  setAccessibleName(entry_.label);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(kMinHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A launch that fails is ignored: the screen shows nothing.
  setOnTap([this] { widgets::openExternal(this, QUrl(entry_.url)); });
}

void StoreButton::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(q.ink, kStoreButtonBorderWidth));
  p.setBrush(isPressed() || hasFocus() ? q.press() : QColor(Qt::transparent));
  p.drawRoundedRect(box, kStoreButtonCornerRadius, kStoreButtonCornerRadius);

  label_.setSpans(
      {{entry_.label, ui::TextStyle{.pixelSize = kStoreLabelSize, .weight = 800, .color = q.ink}}});
  label_.setOptions({.maxLines = 1});
  const qreal room = width() - 2 * kStoreButtonPadding - kStoreIconSize - kStoreIconGap;
  const QSizeF size = label_.layout(std::max<qreal>(kStoreLabelMinWidth, room), layoutDirection());
  const qreal total = kStoreIconSize + kStoreIconGap + size.width();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const qreal start = (width() - total) / 2;
  const qreal iconX = rtl ? start + size.width() + kStoreIconGap : start;
  const qreal textX = rtl ? start : start + kStoreIconSize + kStoreIconGap;
  paintIcon(p, QRectF(iconX, (height() - kStoreIconSize) / 2.0, kStoreIconSize, kStoreIconSize),
            q.ink);
  label_.paint(p, QPointF(textX, (height() - size.height()) / 2));
}

// Line drawings of the four devices, so no icon font is needed.
void StoreButton::paintIcon(QPainter& p, const QRectF& b, const QColor& ink) const {
  p.save();
  p.setPen(QPen(ink, kStoreIconStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF c = b.center();
  switch (entry_.icon) {
    case StoreIcon::phone:
      p.drawRoundedRect(QRectF(c.x() - 5.5, b.top() + 1, 11, b.height() - 2), 2.5, 2.5);
      p.drawLine(QPointF(c.x() - 1.5, b.bottom() - 3.5), QPointF(c.x() + 1.5, b.bottom() - 3.5));
      break;
    case StoreIcon::android: {
      QPainterPath head;
      const QRectF dome(b.left() + 2, b.top() + 5, b.width() - 4, 14);
      head.moveTo(dome.left(), dome.center().y());
      head.arcTo(dome, 180, -180);
      head.closeSubpath();
      p.drawPath(head);
      p.drawLine(QPointF(b.left() + 5, b.top() + 2), QPointF(b.left() + 7, b.top() + 6));
      p.drawLine(QPointF(b.right() - 5, b.top() + 2), QPointF(b.right() - 7, b.top() + 6));
      p.setBrush(ink);
      p.drawEllipse(QPointF(c.x() - 3.5, b.top() + 9.5), 0.8, 0.8);
      p.drawEllipse(QPointF(c.x() + 3.5, b.top() + 9.5), 0.8, 0.8);
      break;
    }
    case StoreIcon::laptop:
      p.drawRoundedRect(QRectF(b.left() + 3, b.top() + 4, b.width() - 6, 10), 1.5, 1.5);
      p.drawLine(QPointF(b.left() + 0.5, b.top() + 16.5), QPointF(b.right() - 0.5, b.top() + 16.5));
      break;
    case StoreIcon::desktop:
      p.drawRect(QRectF(b.left() + 1, b.top() + 2, b.width() - 2, 12));
      p.drawLine(QPointF(c.x(), b.top() + 14), QPointF(c.x(), b.top() + 17.5));
      p.drawLine(QPointF(c.x() - 4, b.top() + 18), QPointF(c.x() + 4, b.top() + 18));
      break;
  }
  p.restore();
}

}  // namespace about
