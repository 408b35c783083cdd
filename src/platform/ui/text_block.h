#pragma once
// A widget showing one Paragraph: plain text in styled spans, line height, letter spacing,
// max lines with an ellipsis, alignment, the widget's layout direction, height for width.
// Accessibility sees static text, or a heading when flagged.
#include <QWidget>

#include "platform/ui/paragraph.h"

namespace ui {

class TextBlock : public QWidget {
  Q_OBJECT
 public:
  explicit TextBlock(QWidget* parent = nullptr);
  TextBlock(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

  void setText(const QString& text);  // one span in the base style
  void setSpans(QList<TextSpan> spans);
  void setStyle(const TextStyle& style);
  void setOptions(const ParagraphOptions& options);
  void setMaxLines(int maxLines);
  void setAlignment(Qt::Alignment alignment);
  void setScaleDownToFit(bool on);
  // The colour of spans and styles without one (default: palette WindowText).
  void setColor(const QColor& color);
  void setHeading(bool heading);

  QString text() const { return paragraph_.text(); }
  const QList<TextSpan>& spans() const { return paragraph_.spans(); }
  const TextStyle& style() const { return paragraph_.base(); }
  const ParagraphOptions& options() const { return paragraph_.options(); }
  bool isHeading() const { return heading_; }
  // The paragraph laid out for the current width.
  const Paragraph& paragraph() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void rebuild(QList<TextSpan> spans, TextStyle style, ParagraphOptions options);
  ParagraphOptions effectiveOptions(ParagraphOptions options) const;

  mutable Paragraph paragraph_;
  ParagraphOptions requested_;
  std::optional<QColor> color_;
  bool heading_ = false;
};

}  // namespace ui
