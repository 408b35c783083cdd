#pragma once
// One entry of the top menu: an optional icon, a label, an optional badge and drop-down
// arrow, and the current-entry underline. Paints from the theme tokens.
#include <QFont>
#include <optional>

#include "app/features/shell/menu_items.h"
#include "platform/ui/tap_target.h"

namespace shell {

QFont shellFont(qreal pixelSize, int weight);

class ShellButton : public ui::TapTarget {
  Q_OBJECT
 public:
  enum class Tone { ink, muted };

  explicit ShellButton(QWidget* parent = nullptr);

  void setIcon(std::optional<ShellIcon> icon);
  void setText(const QString& text);
  QString text() const { return text_; }
  void setBadge(int badge);
  QString badgeShown() const;  // "" without a badge
  void setWeight(int weight);
  int weight() const { return weight_; }
  void setTone(Tone tone);
  void setUnderlined(bool on);
  bool isUnderlined() const { return underlined_; }
  void setDropDown(bool on);
  void setFixedRowHeight(int height);
  void setScale(qreal scale);  // shrinks the whole entry to fit the bar

  QSize sizeHint() const override;
  // The bar shrinks the entries itself (setScale), so the layout may squeeze them.
  QSize minimumSizeHint() const override { return QSize(0, rowHeight_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  qreal contentWidth() const;

  std::optional<ShellIcon> icon_;
  QString text_;
  int badge_ = 0;
  int weight_ = 500;
  Tone tone_ = Tone::ink;
  bool underlined_ = false;
  bool dropDown_ = false;
  int rowHeight_ = 48;
  qreal scale_ = 1;
};

}  // namespace shell
