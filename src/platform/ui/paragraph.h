#pragma once
// One paragraph of plain text in styled spans, laid out with QTextLayout: line height as a
// factor, letter spacing, at most N lines with an ellipsis, alignment, either direction, and
// an optional one-line scale-down to fit. Text is never interpreted as markup.
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

#include "platform/ui/text_style.h"

class QPainter;

namespace ui {

// A run of text; unset fields take the paragraph's base style.
struct TextSpan {
  QString text;
  std::optional<int> weight = std::nullopt;
  std::optional<QColor> color = std::nullopt;
  std::optional<bool> underline = std::nullopt;
  std::optional<qreal> pixelSize = std::nullopt;
  std::optional<qreal> letterSpacing = std::nullopt;
};

struct ParagraphOptions {
  int maxLines = 0;      // 0: no limit
  bool ellipsis = true;  // an ellipsis ends a cut last line; false cuts it plainly
  // The horizontal part is used: leading and trailing follow the direction, left and right
  // with Qt::AlignAbsolute stay where they are.
  Qt::Alignment alignment = Qt::AlignLeading;
  Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;  // auto: from the text
  bool scaleDownToFit = false;  // one line, shrunk as a whole when wider than the width
};

class Paragraph {
 public:
  Paragraph() = default;
  Paragraph(QList<TextSpan> spans, TextStyle base, ParagraphOptions options = {});

  const QList<TextSpan>& spans() const { return spans_; }
  const TextStyle& base() const { return base_; }
  const ParagraphOptions& options() const { return options_; }
  QString text() const;  // the spans joined

  // Lays out for a width (< 0: unbounded; 0: one empty line). Cheap when the width is
  // unchanged, and for text that fits on one line at every width it fits.
  void layout(qreal width);
  // Lets the shaped lines go (a text far from view need not hold them); the natural width
  // stays known. Until the next layout nothing is drawn.
  void release();
  QSizeF size() const { return size_; }          // after layout: the used size (scaled)
  int lineCount() const;                         // lines shown
  bool truncated() const { return truncated_; }  // cut by maxLines
  qreal scale() const { return scale_; }         // below 1 when scaled down to fit
  QString shownText() const;                     // what is drawn, ellipsis included
  // Width of the whole text on one line, unscaled.
  qreal naturalWidth() const;
  qreal heightForWidth(qreal width) const;
  // How many times text was shaped into lines (each build of a layout), for measuring.
  static qint64 builds();

  // Draws at topLeft in the laid-out width; spans without a colour use `color`.
  void draw(QPainter& p, const QPointF& topLeft, const QColor& color) const;

 private:
  struct Built;
  struct Laid;
  std::shared_ptr<Built> build(const QString& text, qreal width) const;
  Laid laidFor(qreal width) const;
  qreal oneLineHeight() const;

  QList<TextSpan> spans_;
  TextStyle base_;
  ParagraphOptions options_;
  // Layouts ask a wrapping text at its natural width (size hint) and at its real width,
  // now and then at a third (a column being settled): those are kept, so switching between
  // them lays out nothing. Text on one line keeps a single layout for every width it fits.
  struct Laid {
    qreal width = -2;
    std::shared_ptr<Built> built;
    QSizeF size;
    qreal scale = 1;
    bool truncated = false;
  };
  static constexpr int kKept = 2;
  mutable Laid laid_[kKept];
  mutable std::optional<qreal> natural_;
  mutable std::shared_ptr<Built> oneLine_;  // set when the whole text fits on one line
  std::shared_ptr<Built> built_;
  bool laidOut_ = false;
  qreal width_ = -2;
  QSizeF size_;
  qreal scale_ = 1;
  bool truncated_ = false;
};

}  // namespace ui
