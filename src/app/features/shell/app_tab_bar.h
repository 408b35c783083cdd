#pragma once
// The bottom tab bar of the compact layout: five equal cells with an indicator, an icon, an
// optional badge and a one-line label, above a 1-pixel rule.
#include <QList>
#include <QWidget>
#include <functional>

#include "app/features/shell/menu_items.h"

namespace shell {

class TabCell;

class AppTabBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 62;

  explicit AppTabBar(QWidget* parent = nullptr);

  void setIndex(int index);  // 0 to 4
  int index() const { return index_; }
  // `newUpdates` gives the accessibility text of a badge ("7 new updates").
  void setItems(const QList<MenuItem>& items, std::function<QString(int)> newUpdates);
  void setBottomInset(int inset);

  std::function<void(int)> onTap;

  TabCell* cell(int position) const { return cells_.value(position); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<TabCell*> cells_;
  int index_ = 0;
  int inset_ = 0;
};

// The bottom inset under the tab bar: 0 stays 0, up to 34 becomes at most 14, above stays.
int compactBottomInset(int bottom);

}  // namespace shell
