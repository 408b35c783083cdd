#pragma once
// One paragraph of styled spans in which some spans are links: a link is found under the
// pointer through the text layout (pointing cursor, tap on release) and the first one is
// reached by keyboard (Enter, Space). Wraps at the width it is given.
#include <QTextLayout>
#include <functional>
#include <optional>

#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"

namespace widgets {

struct LinkedSpan {
  Span span;
  std::function<void()> onTap;      // none: plain text
  std::optional<QColor> underline;  // when the style underlines: none, the text colour
};

class SpanParagraph : public Themed<QWidget> {
 public:
  using Build = std::function<QList<LinkedSpan>(const core::Ql&)>;
  explicit SpanParagraph(Build build, QWidget* parent = nullptr);

  QString text() const;
  int linkCount() const;
  // The index of the span whose link lies under `point` (widget coordinates); -1 for none.
  int linkAt(QPointF point) const;
  // The middle of the first line piece of span `index` (for a pointer to aim at).
  QPointF spanCenter(int index) const;
  const QList<LinkedSpan>& spans() const { return spans_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void changeEvent(QEvent*) override;
  void themeChanged() override;

 private:
  qreal lay(qreal width) const;
  qreal advance() const;
  int spanAtCursor(int cursor) const;

  Build build_;
  QList<LinkedSpan> spans_;
  QList<int> starts_;  // where each span starts in the shown text
  mutable QTextLayout layout_;
  mutable qreal laidWidth_ = -1;
};

}  // namespace widgets
