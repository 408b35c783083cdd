/*
 * Keeps one menu item and a highlight flag for a tappable widget that does its own painting.
 */
#pragma once
// One cell of the tab bar.
#include "app/features/shell/menu_items.h"
#include "platform/ui/tap_target.h"

namespace shell {

class TabCell : public ui::TapTarget {
  Q_OBJECT
 public:
  explicit TabCell(QWidget* parent = nullptr);
  void setItem(const MenuItem& item, const QString& accessibleText);
  void setHighlighted(bool on);
  bool isHighlighted() const { return highlighted_; }
  const MenuItem& item() const { return item_; }
  // A badge of zero or below gives a null string; a badge of 3 gives badgeText(3).
  QString badgeShown() const { return item_.badge > 0 ? badgeText(item_.badge) : QString(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  MenuItem item_{0, ShellIcon::home, ShellIcon::home, {}};
  bool highlighted_ = false;
};

}  // namespace shell
