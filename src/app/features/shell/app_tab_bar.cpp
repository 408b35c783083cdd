#include "app/features/shell/app_tab_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include "app/core/theme.h"
#include "app/features/shell/shell_button.h"
#include "app/features/shell/shell_icon.h"
#include "app/features/shell/tab_cell.h"

namespace shell {

int compactBottomInset(int bottom) {
  if (bottom <= 0) return 0;
  if (bottom <= 34) return qMin(bottom, 14);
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
  if (highlighted_) p.fillRect(QRectF(cx - 17, 0, 34, 3), ql.ink);
  const QRectF icon(cx - 11.5, 12, 23, 23);
  paintShellIcon(p, icon, highlighted_ ? item_.selectedIcon : item_.icon, color);
  if (item_.badge > 0) {
    p.setFont(shellFont(11, 800));
    p.setPen(ql.gold);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF at(rtl ? icon.left() - 20 : icon.right() - 2, 4, 22, 14);
    p.drawText(at, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter,
               badgeShown());
  }
  // One line, scaled down to fit the cell.
  QFont font = shellFont(11.5, highlighted_ ? 700 : 500);
  const qreal w = QFontMetricsF(font).horizontalAdvance(item_.label);
  const qreal room = width() - 6;
  if (w > room && w > 0) font.setPixelSize(qMax(7, int(11.5 * room / w)));
  p.setFont(font);
  p.setPen(color);
  p.drawText(QRectF(3, 38, width() - 6, 18), Qt::AlignCenter, item_.label);
  paintOverlay(p);
}

AppTabBar::AppTabBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("app-tab-bar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 1, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < 5; ++i) {
    auto* cell = new TabCell(this);
    cell->setObjectName(QStringLiteral("tab-%1").arg(i));
    cell->setFixedHeight(kBarHeight);
    cell->setOnTap([this, i] {
      if (onTap) onTap(i);
    });
    cells_.push_back(cell);
    row->addWidget(cell, 1);
  }
  setFixedHeight(kBarHeight + 1);
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          qOverload<>(&QWidget::update));
}

void AppTabBar::setIndex(int index) {
  index_ = index;
  for (int i = 0; i < cells_.size(); ++i) cells_[i]->setHighlighted(i == index);
}

void AppTabBar::setItems(const QList<MenuItem>& items, std::function<QString(int)> newUpdates) {
  for (int i = 0; i < cells_.size() && i < items.size(); ++i) {
    const MenuItem& item = items[i];
    QString text = item.label;
    if (item.badge > 0 && newUpdates) text += QStringLiteral(", ") + newUpdates(item.badge);
    cells_[i]->setItem(item, text);
  }
}

void AppTabBar::setBottomInset(int inset) {
  inset_ = compactBottomInset(inset);
  layout()->setContentsMargins(0, 1, 0, inset_);
  setFixedHeight(kBarHeight + 1 + inset_);
}

void AppTabBar::paintEvent(QPaintEvent*) {
  const core::Ql ql = core::Ql::of(this);
  QPainter p(this);
  p.fillRect(rect(), ql.surface);
  p.fillRect(QRect(0, 0, width(), 1), ql.ink);
}

}  // namespace shell

#include "moc_app_tab_bar.cpp"
#include "moc_tab_cell.cpp"
