/*
 * Draws one store entry as an outlined button and opens its address when tapped. The constructor
 * fixes the name, accessibility and size rules; each paint then lays the label out again, measures
 * it, and centres icon and label as one group, mirrored for right-to-left text.
 */
#include "app/features/about/store_button.h"

#include <QPainter>

#include "app/features/about/about_style.h"
#include "app/widgets/icon.h"
#include "app/widgets/url_open.h"
#include "platform/ui/accessibility.h"

namespace about {
using namespace metrics;

namespace {
// The device's line drawing in assets/icons.
QString storeIconName(StoreIcon icon) {
  switch (icon) {
    case StoreIcon::phone:
      return QStringLiteral("phone");
    case StoreIcon::android:
      return QStringLiteral("android");
    case StoreIcon::laptop:
      return QStringLiteral("laptop");
    case StoreIcon::desktop:
      return QStringLiteral("desktop");
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new icon is left out above.
  return {};
}

}  // namespace

StoreButton::StoreButton(StoreEntry entry, QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent), entry_(std::move(entry)) {
  // Reads entry_, not the parameter, which has already been moved from.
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
  // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline on whole
  // pixels and inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(q.ink, kStoreButtonBorderWidth));
  p.setBrush(isPressed() || hasFocus() ? q.press() : QColor(Qt::transparent));
  p.drawRoundedRect(box, kStoreButtonCornerRadius, kStoreButtonCornerRadius);

  label_.setSpans(
      {{entry_.label, ui::TextStyle{.pixelSize = kStoreLabelSize, .weight = 800, .color = q.ink}}});
  label_.setOptions({.maxLines = 1});
  // At a width of 160 the label gets 160 - 24 - 20 - 8 = 108. In a very narrow button this turns
  // negative, and the minimum label width is used instead.
  const qreal room = width() - 2 * kStoreButtonPadding - kStoreIconSize - kStoreIconGap;
  const QSizeF size = label_.layout(std::max<qreal>(kStoreLabelMinWidth, room), layoutDirection());
  const qreal total = kStoreIconSize + kStoreIconGap + size.width();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // A label 60 wide in a button of 160 makes a group of 88 starting at 36: icon at 36 and text at
  // 64, or text at 36 and icon at 104 from right to left.
  const qreal start = (width() - total) / 2;
  const qreal iconX = rtl ? start + size.width() + kStoreIconGap : start;
  const qreal textX = rtl ? start : start + kStoreIconSize + kStoreIconGap;
  widgets::paintIcon(
      p, QRectF(iconX, (height() - kStoreIconSize) / 2.0, kStoreIconSize, kStoreIconSize),
      storeIconName(entry_.icon), q, widgets::IconRole::ink);
  label_.paint(p, QPointF(textX, (height() - size.height()) / 2));
}

}  // namespace about
