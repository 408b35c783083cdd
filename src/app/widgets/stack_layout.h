#pragma once
// A column of widgets, one under another at the column's width, for long lists whose items
// change one at a time. Each item keeps where it was placed; a change to one item (its
// height, or an item put in or taken out) moves only the items after it, and the items'
// heights come from their own kept sizes, so a list of hundreds of cards lays out for one
// card's change at about the cost of that card.
#include <QLayout>
#include <QList>
#include <vector>

namespace widgets {

class StackLayout : public QLayout {
 public:
  explicit StackLayout(QWidget* parent = nullptr) : QLayout(parent) {}
  ~StackLayout() override;

  // Puts `w` at `index` (at the end when out of range).
  void insertWidget(int index, QWidget* w);

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  void invalidate() override;
  void setGeometry(const QRect& rect) override;

  // How many items the last placement moved or resized (for tests and benchmarks).
  int lastMoved() const { return lastMoved_; }

 private:
  struct Item {
    QLayoutItem* item;
    QRect placed;  // the rectangle last given to the item; null until placed
  };
  // What the items said since the last change, read in one walk: Qt invalidates the stack
  // each time the page is laid out, and a walk that asks every item of a long list costs
  // more than a card's change.
  struct Measure {
    bool empty = true;
    bool hfw = false;
    QSize hint, min;
    int maxHeight = 0;
  };
  void measure() const;
  // The items' heights at the inner width `inner`, kept for the last two widths asked.
  const std::vector<int>& heightsAt(int inner) const;

  QList<Item> items_;
  mutable std::vector<Measure> measured_;
  mutable bool measuredValid_ = false;
  mutable int heightsWidth_[2] = {-1, -1};
  mutable std::vector<int> heights_[2];
  mutable int heightsSum_[2] = {};
  mutable QSize hint_, minimum_;
  int lastMoved_ = 0;
};

}  // namespace widgets
