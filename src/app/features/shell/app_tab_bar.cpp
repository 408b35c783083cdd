/*
 * Paints the bottom bar and its cells by hand and reports taps by position. Each cell draws itself
 * from the item and highlight last given to it, while the bar remembers only the index and the
 * inset. A tap merely calls onTap and moves no highlight, so the owner has to answer with
 * setIndex().
 */
#include "app/features/shell/app_tab_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include "app/core/theme.h"
#include "app/features/shell/shell_button.h"
#include "app/features/shell/shell_icon.h"
#include "app/features/shell/shell_style.h"
#include "app/features/shell/tab_cell.h"

namespace shell {
using namespace metrics;

int compactBottomInset(int bottom) {
  if (bottom <= 0) return 0;
  // An inset of 10 stays 10 and 34 becomes 14, while 35 is past the limit and stays 35.
  if (bottom <= kCompactInsetUpTo) return qMin(bottom, kCompactInsetMax);
  return bottom;
}

TabCell::TabCell(QWidget* parent) : TapTarget(parent) {
  setOverlayRadius(0);
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          qOverload<>(&QWidget::update));
}

void TabCell::setItem(const MenuItem& item, const QString& accessibleText) {
  item_ = item;
  setAccessibleName(accessibleText);
  update();
}

void TabCell::setHighlighted(bool on) {
  highlighted_ = on;
  setSelected(on);
  update();
}

void TabCell::paintEvent(QPaintEvent*) {
  const core::Ql ql = core::Ql::of(this);
  const QColor color = highlighted_ ? ql.ink : ql.muted;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qreal cx = width() / 2.0;
  if (highlighted_)
    p.fillRect(QRectF(cx - kTabMarkWidth / 2, 0, kTabMarkWidth, kTabMarkHeight), ql.ink);
  const QRectF icon(cx - kTabIconSize / 2, kTabIconTop, kTabIconSize, kTabIconSize);
  paintShellIcon(p, icon, highlighted_ ? item_.selectedIcon : item_.icon, color);
  if (item_.badge > 0) {
    p.setFont(shellFont(kTabBadgeSize, 800));
    p.setPen(ql.gold);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF at(
        rtl ? icon.left() - kTabBadgeWidth + kTabBadgeOverlap : icon.right() - kTabBadgeOverlap,
        kTabBadgeTop, kTabBadgeWidth, kTabBadgeHeight);
    // AlignAbsolute stops Qt from mirroring left and right again in a right-to-left layout. The
    // side was already picked above, so the text starts beside the icon and grows away from it.
    p.drawText(at, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter,
               badgeShown());
  }
  // One line, scaled down to fit the cell.
  QFont font = shellFont(kTabLabelSize, highlighted_ ? 700 : 500);
  const qreal w = QFontMetricsF(font).horizontalAdvance(item_.label);
  const qreal room = width() - 2 * kTabLabelPaddingX;
  // A label 80 px wide with 60 px of room gets three quarters of kTabLabelSize, cut to whole
  // pixels and held at kTabLabelMinSize or more. The w > 0 test avoids dividing by zero for an
  // empty label when the room is negative.
  if (w > room && w > 0) font.setPixelSize(qMax(kTabLabelMinSize, int(kTabLabelSize * room / w)));
  p.setFont(font);
  p.setPen(color);
  p.drawText(
      QRectF(kTabLabelPaddingX, kTabLabelTop, width() - 2 * kTabLabelPaddingX, kTabLabelHeight),
      Qt::AlignCenter, item_.label);
  paintOverlay(p);
}

AppTabBar::AppTabBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("app-tab-bar"));
  auto* row = new QHBoxLayout(this);
  // The top margin keeps the cells off the rule, which the bar paints itself and a cell's mark
  // would otherwise cover.
  row->setContentsMargins(0, kTabBarRuleThickness, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < 5; ++i) {
    auto* cell = new TabCell(this);
    cell->setObjectName(QStringLiteral("tab-%1").arg(i));
    cell->setFixedHeight(kBarHeight);
    cell->setOnTap([this, i] {
      // onTap is looked up at the tap, so it may be set after construction, and an empty one is
      // ignored.
      if (onTap) onTap(i);
    });
    cells_.push_back(cell);
    row->addWidget(cell, 1);
  }
  setFixedHeight(kBarHeight + kTabBarRuleThickness);
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          qOverload<>(&QWidget::update));
}

void AppTabBar::setIndex(int index) {
  index_ = index;
  for (int i = 0; i < cells_.size(); ++i) cells_[i]->setHighlighted(i == index);
}

void AppTabBar::setItems(const QList<MenuItem>& items, std::function<QString(int)> newUpdates) {
  // Stops at the shorter list; cells without an item keep what they had.
  for (int i = 0; i < cells_.size() && i < items.size(); ++i) {
    const MenuItem& item = items[i];
    QString text = item.label;
    // Only the accessible name gets the count, as in a label followed by ", 7 new updates".
    if (item.badge > 0 && newUpdates) text += QStringLiteral(", ") + newUpdates(item.badge);
    cells_[i]->setItem(item, text);
  }
}

void AppTabBar::setBottomInset(int inset) {
  inset_ = compactBottomInset(inset);
  // The inset goes into both the margin and the height, so the cells keep their 62 px: an inset of
  // 34 adds 14 to each.
  layout()->setContentsMargins(0, kTabBarRuleThickness, 0, inset_);
  setFixedHeight(kBarHeight + kTabBarRuleThickness + inset_);
}

void AppTabBar::paintEvent(QPaintEvent*) {
  const core::Ql ql = core::Ql::of(this);
  QPainter p(this);
  p.fillRect(rect(), ql.surface);
  p.fillRect(QRect(0, 0, width(), kTabBarRuleThickness), ql.ink);
}

}  // namespace shell

#include "moc_app_tab_bar.cpp"
#include "moc_tab_cell.cpp"
