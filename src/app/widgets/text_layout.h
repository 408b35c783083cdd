#pragma once
// The components' text: spans that each carry a whole text style (built from the tokens),
// laid out by ui::Paragraph against a width and direction, with one extra overflow form,
// fading out at the trailing end.
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "platform/ui/paragraph.h"

class QPainter;

namespace widgets {

struct Span {
  QString text;
  ui::TextStyle style;  // size, weight, spacing, underline and colour; the first span's
                        // family and line height serve the whole paragraph
};

enum class Overflow { ellipsis, scaleDown, fade };

struct TextOptions {
  int maxLines = 0;  // 0: no limit; 1: one line
  Overflow overflow = Overflow::ellipsis;
  // Leading, HCenter or Trailing; resolved against the paragraph's direction.
  Qt::Alignment align = Qt::AlignLeading;
};

class TextLayout {
 public:
  TextLayout() = default;
  TextLayout(QList<Span> spans, TextOptions options = {});

  void setSpans(QList<Span> spans);
  void setOptions(TextOptions options);
  const QList<Span>& spans() const { return spans_; }
  QString plainText() const;

  // Lays the text out for `width`; returns its size (the width the text uses).
  QSizeF layout(qreal width, Qt::LayoutDirection direction = Qt::LeftToRight);
  QSizeF size() const { return size_; }
  // Lets the shaped lines go; the next layout() shapes the text again.
  void release();
  qreal naturalWidth() const;  // on one line without limits
  qreal lineAdvance() const;
  int lineCount() const { return paragraph_.lineCount(); }
  // The reading order the text is laid out in (after layout).
  Qt::LayoutDirection textDirection() const { return paragraph_.options().direction; }
  bool overflowed() const { return overflowed_; }
  qreal scale() const { return paragraph_.scale(); }
  QString shownText() const { return paragraph_.shownText(); }

  // Draws in the laid-out width from topLeft (alignment applies within that width).
  void paint(QPainter& p, QPointF topLeft) const;

 private:
  void rebuild();

  QList<Span> spans_;
  TextOptions options_;
  ui::Paragraph paragraph_;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  bool dirty_ = true;
  qreal width_ = -1;
  QSizeF size_;
  bool overflowed_ = false;
};

}  // namespace widgets
