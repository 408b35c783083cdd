#include "app/widgets/text_layout.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "app/widgets/cz_draw.h"

namespace widgets {
namespace {

// A fading line is opaque up to this fraction of its width, then fades to nothing.
constexpr qreal kFadeStart = 0.75;

ui::TextSpan spanOf(const Span& s, const ui::TextStyle& base) {
  ui::TextSpan t{s.text};
  t.color = s.style.color;
  if (s.style.weight != base.weight) t.weight = s.style.weight;
  if (s.style.underline != base.underline) t.underline = s.style.underline;
  if (s.style.pixelSize != base.pixelSize) t.pixelSize = s.style.pixelSize;
  if (s.style.letterSpacing != base.letterSpacing) t.letterSpacing = s.style.letterSpacing;
  return t;
}

Qt::Alignment absoluteAlignment(Qt::Alignment a, Qt::LayoutDirection d) {
  if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
  const bool trailing = (a & Qt::AlignTrailing) || (a & Qt::AlignRight);
  return ((trailing != (d == Qt::RightToLeft)) ? Qt::AlignRight : Qt::AlignLeft) |
         Qt::AlignAbsolute;
}

QString flattened(QString s, bool oneLine) {
  // Backend text may hold line breaks: one-line text shows them as blanks.
  for (QChar& c : s) {
    if (c == u'\n' || c == u'\r') c = oneLine ? QChar(u' ') : QChar(QChar::LineSeparator);
  }
  return s;
}

// Backend text in another script (a Korean title in the Arabic interface) keeps its own
// reading order; text holding letters of the interface's direction, or none, follows it.
Qt::LayoutDirection baseDirection(const QString& text, Qt::LayoutDirection ui) {
  bool ltr = false, rtl = false;
  for (char32_t c : text.toUcs4()) {
    switch (QChar::direction(c)) {
      case QChar::DirL:
        ltr = true;
        break;
      case QChar::DirR:
      case QChar::DirAL:
        rtl = true;
        break;
      default:
        break;
    }
  }
  if (ui == Qt::RightToLeft && ltr && !rtl) return Qt::LeftToRight;
  if (ui != Qt::RightToLeft && rtl && !ltr) return Qt::RightToLeft;
  return ui;
}

}  // namespace

TextLayout::TextLayout(QList<Span> spans, TextOptions options)
    : spans_(std::move(spans)), options_(options) {}

void TextLayout::setSpans(QList<Span> spans) {
  spans_ = std::move(spans);
  dirty_ = true;
}

void TextLayout::setOptions(TextOptions options) {
  options_ = options;
  dirty_ = true;
}

QString TextLayout::plainText() const {
  QString s;
  for (const Span& span : spans_) s += span.text;
  return s;
}

void TextLayout::rebuild() {
  const ui::TextStyle base = spans_.isEmpty() ? ui::TextStyle() : spans_.front().style;
  QList<ui::TextSpan> spans;
  const bool oneLine = options_.maxLines == 1;
  for (const Span& s : spans_) {
    ui::TextSpan t = spanOf(s, base);
    t.text = flattened(t.text, oneLine);
    spans.append(t);
  }
  ui::ParagraphOptions o;
  o.maxLines = options_.overflow == Overflow::ellipsis ? options_.maxLines : 0;
  // QTextOption leaves leading/trailing unresolved: give it left or right.
  o.alignment = absoluteAlignment(options_.align, direction_);
  o.direction = baseDirection(plainText(), direction_);
  o.scaleDownToFit = options_.overflow == Overflow::scaleDown;
  ui::TextStyle paragraphBase = base;
  paragraphBase.color.reset();  // each span brings its own colour
  paragraph_ = ui::Paragraph(spans, paragraphBase, o);
  dirty_ = false;
  width_ = -1;
}

void TextLayout::release() {
  paragraph_.release();
  width_ = -1;
}

qreal TextLayout::naturalWidth() const {
  if (dirty_) const_cast<TextLayout*>(this)->rebuild();
  return paragraph_.naturalWidth();
}

qreal TextLayout::lineAdvance() const {
  const ui::TextStyle base = spans_.isEmpty() ? ui::TextStyle() : spans_.front().style;
  qreal px = base.pixelSize;
  for (const Span& s : spans_) px = std::max(px, s.style.pixelSize);
  return base.lineHeight > 0 ? px * base.lineHeight : base.lineAdvance();
}

QSizeF TextLayout::layout(qreal width, Qt::LayoutDirection direction) {
  if (direction != direction_) {
    direction_ = direction;
    dirty_ = true;
  }
  if (dirty_) rebuild();
  if (width == width_) return size_;
  width_ = std::max<qreal>(0, width);
  if (options_.overflow == Overflow::fade) {
    paragraph_.layout(-1);  // one line, unbounded; painting fades what does not fit
    const QSizeF s = paragraph_.size();
    overflowed_ = s.width() > width_ + 0.01;
    size_ = QSizeF(std::min(s.width(), width_), s.height());
    return size_;
  }
  paragraph_.layout(width_);
  size_ = paragraph_.size();
  overflowed_ = paragraph_.truncated() || paragraph_.scale() < 1;
  return size_;
}

void TextLayout::paint(QPainter& p, QPointF topLeft) const {
  const bool rtl = direction_ == Qt::RightToLeft;
  const Qt::Alignment a = options_.align;
  const bool trailing = (a & Qt::AlignTrailing) || (a & Qt::AlignRight);
  // Scaled or unbounded one-line text is placed by hand within the width.
  auto offset = [&](qreal used) {
    if (a & Qt::AlignHCenter) return (width_ - used) / 2;
    return (trailing != rtl) ? width_ - used : 0.0;
  };
  if (options_.overflow == Overflow::scaleDown) {
    paragraph_.draw(p, topLeft + QPointF(offset(paragraph_.size().width()), 0), Qt::black);
    return;
  }
  if (options_.overflow != Overflow::fade) {
    paragraph_.draw(p, topLeft, Qt::black);
    return;
  }
  const QSizeF full = paragraph_.size();
  if (!overflowed_) {
    paragraph_.draw(p, topLeft + QPointF(offset(full.width()), 0), Qt::black);
    return;
  }
  // Too long: draw into a layer clipped to the width, fading out at the trailing end.
  const qreal dpr = paintRatio(p);
  const QSizeF box(width_, full.height());
  QImage layer((box * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHints(p.renderHints());
    paragraph_.draw(lp, QPointF(rtl ? width_ - full.width() : 0, 0), Qt::black);
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient g(rtl ? QPointF(box.width(), 0) : QPointF(0, 0),
                      rtl ? QPointF(0, 0) : QPointF(box.width(), 0));
    g.setColorAt(0, Qt::black);
    g.setColorAt(kFadeStart, Qt::black);
    g.setColorAt(1, Qt::transparent);
    lp.fillRect(QRectF(QPointF(), box), g);
  }
  p.drawImage(topLeft, layer);
}

}  // namespace widgets
