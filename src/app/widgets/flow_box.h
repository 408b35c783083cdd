#pragma once
// Child widgets in a row that wraps onto further lines, in reading order (mirrored in
// right to left), with fixed gaps between items and between lines.
#include <QMargins>
#include <QWidget>

#include <optional>

namespace widgets {

class FlowBox : public QWidget {
 public:
  FlowBox(int spacing, int lineSpacing, QWidget* parent = nullptr);
  void addWidget(QWidget* w);
  void setMargins(QMargins m);
  // Each line's leftover width goes between its items (the ends pushed apart), and the items
  // of a line stand on its bottom.
  void setSpread(bool spread);
  QList<QWidget*> items() const { return items_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  int arrange(int width, bool apply) const;
  // Drops the cached answers; tells the parent's layout when the size hint moved.
  void itemsChanged();

  QList<QWidget*> items_;
  int arrangeSpread(int width, bool apply) const;

  int spacing_, lineSpacing_;
  bool spread_ = false;
  QMargins margins_;
  // Layouts ask the same questions many times over: the answers hold until an item changes.
  mutable std::optional<QSize> hint_;
  mutable int hfwWidth_ = -1;
  mutable int hfwHeight_ = 0;
};

}  // namespace widgets
