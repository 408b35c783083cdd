#pragma once
// A row of figures between two hairlines: equal cells, each a meta label over a large value
// that shrinks to fit.
#include <QList>

#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"

namespace widgets {

struct StatItem {
  QString label;
  QString value;
  friend bool operator==(const StatItem&, const StatItem&) = default;
};

class StatStrip : public Themed<QWidget> {
 public:
  explicit StatStrip(QList<StatItem> items, QWidget* parent = nullptr);

  qreal valueSize() const { return items_.size() < 4 ? 30 : 26; }
  // Cell i's box (its leading padding included) and whether it has a separator.
  QRectF cellRect(int i) const;
  bool hasSeparator(int i) const { return i > 0; }
  const TextLayout& valueBlock(int i) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  void rebuildBlocks();
  void layoutFor(qreal width) const;

  QList<StatItem> items_;
  mutable QList<TextLayout> labels_, values_;
  mutable qreal laidWidth_ = -1;
  mutable qreal contentHeight_ = 0;
};

}  // namespace widgets
